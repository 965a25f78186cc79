#pragma once
#include <cstddef>
#include <string_view>
#include <utility>

#include "extract/LinkKinds.h"
#include "extract/LinkList.h"
#include "extract/Messages.h"
#include "extract/Passes.h"

namespace linkrake {

// Cuts the links out of one line, one pass for each kind of link in kLinkKinds (targets of
// <a href="...">, text that begins with "http://", text that begins with "ftp://"). Plain
// byte searches, case-sensitive; no markup is parsed.
class CLinkScanner {
 public:
  static constexpr int kMaxLinksPerPass = 1000;

  CLinkScanner(LinkList& list, IMessageSink& messages) : list_(list), messages_(messages) {}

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

  LinkList& list_;
  IMessageSink& messages_;
};

}  // namespace linkrake
