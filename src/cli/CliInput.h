#pragma once
#include <string>
#include <string_view>

#include "extract/SearchEngine.h"
#include "extract/SearchInput.h"

namespace linkrake {

// What the tool calls standard input in its messages.
inline constexpr std::string_view kStandardInputName = "standard input";

struct CliInputOpen {
  SearchInput input;  // open when error is empty
  std::string error;  // the system's reason the file cannot be read
};

// Opens the file at path for one search. A folder opens on Linux but cannot be read: it is
// refused here with the reason a read would give, before any search starts.
CliInputOpen OpenCliInput(const std::string& path);

// "NAME: reason" for an input whose search did not end with a list.
std::string InputFailureMessage(std::string_view name, SearchStatus status);

// The reason of the last failed system call, or a plain one when it left none.
std::string LastErrorReason();

}  // namespace linkrake
