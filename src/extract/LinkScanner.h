#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "extract/LinkKinds.h"
#include "extract/LinkList.h"
#include "extract/LinkResolver.h"
#include "extract/Messages.h"
#include "extract/Passes.h"

namespace linkrake {

// Cuts the links out of one line, one pass for each kind of link in kLinkKinds (targets of
// <a href="...">, text that begins with "http://", text that begins with "ftp://"). Plain
// byte searches, case-sensitive; no markup is parsed.
class CLinkScanner {
 public:
  static constexpr int kMaxLinksPerPass = 1000;

  // With a resolver, a relative anchor target is resolved against the base as a browser
  // would, in place of the base, a "/" and the target put together.
  CLinkScanner(LinkList& list, IMessageSink& messages, LinkResolver* resolver = nullptr)
      : list_(list), messages_(messages), resolver_(resolver) {}

  // base is the completed base location; it names a scheme.
  // The passes run in the order of kLinkKinds.
  void ScanLine(std::string_view line, Passes passes, std::string_view base);

 private:
  template <std::size_t... K>
  void RunPasses(std::string_view line, Passes passes, std::string_view base,
                 std::index_sequence<K...>);
  template <std::size_t K>
  void TargetPass(std::string_view line, std::string_view base);
  template <std::size_t K>
  void AddressPass(std::string_view line);
  // Adds a + b + c less its trailing "'" and tells whether the pass has reached its cap.
  bool Add(std::string_view a, std::string_view b, std::string_view c, int& count);
  // Adds the target, less its trailing "'", resolved against the base; or joined to it when it
  // cannot be resolved.
  bool AddResolved(std::string_view base, std::string_view target, bool slashed, int& count);
  // Adds the link as it is and tells whether the pass has reached its cap.
  bool Insert(std::string_view a, std::string_view b, std::string_view c, int& count);

  LinkList& list_;
  IMessageSink& messages_;
  LinkResolver* resolver_;
  std::string resolved_;
};

}  // namespace linkrake
