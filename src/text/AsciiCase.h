#pragma once
// Letter case where the program ignores it (names in the settings store, the schemes of links,
// the names of HTTP headers): only A-Z and a-z are folded, every other byte (UTF-8 sequences
// included) must match exactly, whatever the locale.
#include <string>
#include <string_view>

namespace linkrake {

constexpr char FoldAsciiCase(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string FoldAsciiCase(std::string_view text);

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix);

}  // namespace linkrake
