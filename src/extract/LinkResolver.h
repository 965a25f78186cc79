#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace linkrake {

// Resolves a link's target against the address of the page it stands on, as a browser does
// (RFC 3986, section 5.2): dot segments, "?q", "#f", "//host/x" and "/path" each mean what they
// mean there. The bytes of both come out as they went in: a blank, a "|", a byte above 127 or
// a "%" that begins no escape is neither encoded nor refused. Only blanks and control bytes
// around the target go, as a browser drops them.
//
// uriparser does the resolving, not libcurl's URL interface: libcurl percent-encodes blanks and
// bytes above 127 in what it resolves, and resolves "#f" and an empty target against the
// folder rather than the page. uriparser follows the RFC to the letter but reads only what its
// grammar allows, so the bytes it would refuse are escaped for it and restored afterwards.
//
// One resolver serves one thread; it keeps the last base it read, since a page's targets all
// stand on the same one.
class LinkResolver {
 public:
  LinkResolver();
  ~LinkResolver();
  LinkResolver(const LinkResolver&) = delete;
  LinkResolver& operator=(const LinkResolver&) = delete;

  // The resolved target in `out`, true; false, `out` undefined, when the base is no absolute
  // address (as "see http://site") or the target is no reference even with its bytes escaped
  // (as "//host:port/"). The caller then joins the two as it would without resolving.
  bool Resolve(std::string_view base, std::string_view target, std::string& out);

 private:
  struct Parsed;
  // The base as read without escapes and with them: each read once, when first needed.
  const Parsed* BaseAs(std::string_view base, bool escaped);

  std::string baseText_;
  std::unique_ptr<Parsed> plainBase_;
  std::unique_ptr<Parsed> escapedBase_;
  bool plainTried_ = false;
  bool escapedTried_ = false;
  std::string scratch_;  // the target as uriparser reads it
};

}  // namespace linkrake
