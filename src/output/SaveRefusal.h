#pragma once
// Saves the program refuses on its own account, not because the system said no.
#include <system_error>
#include <type_traits>

namespace linkrake {

enum class SaveRefusal {
  // A symbolic link in a sticky, world-writable folder (such as /tmp) whose owner is neither
  // the user nor the folder's owner: another user may have planted it to aim the save at a
  // file of the user's.
  ForeignLinkInSharedFolder = 1,
  // The file found at the name was swapped for another one between looking and writing.
  FileSwapped,
};

const std::error_category& SaveRefusalCategory();
std::error_code make_error_code(SaveRefusal refusal);

}  // namespace linkrake

template <>
struct std::is_error_code_enum<linkrake::SaveRefusal> : std::true_type {};
