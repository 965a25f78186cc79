#pragma once
// Whether a saved link may stay clickable: what scheme a browser would see in it.
#include <string_view>

namespace linkrake {

// False when `text`, read as a browser reads an address (leading blanks and control bytes
// skipped, tabs, CRs and line feeds inside ignored), begins with a scheme other than http,
// https or ftp in any letter case: a "javascript:", "data:" or "vbscript:" link that would
// run in the reader's browser. A text without a scheme (a relative link) is a web link.
bool IsWebLink(std::string_view text);

// True when `text` begins with "http://", "https://" or "ftp://" in any letter case: an
// address a browser may be asked to open.
bool IsBrowserAddress(std::string_view text);

}  // namespace linkrake
