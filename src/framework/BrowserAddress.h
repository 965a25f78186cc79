#pragma once
// A link as it goes to the browser. Links come from pages as bytes: a blank, a "|", a "{" or a
// Latin-1 "é" in them is no part of an address, and the desktop refuses the address or opens
// something else. Each such byte is percent-encoded once, as its own byte ("caf\xE9" becomes
// "caf%E9", the UTF-8 "é" "%C3%A9"); what an address may hold stays, a valid "%XX" included,
// so an encoded address is not encoded again (QUrl would rewrite "%e9" and "%41"). A host name
// in UTF-8 goes in its ASCII form ("xn--...").
#include <string>
#include <string_view>

namespace linkrake {

std::string BrowserAddress(std::string_view link);

}  // namespace linkrake
