#include "sources/PrivateTempFolder.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace linkrake {

std::unique_ptr<PrivateTempFolder> PrivateTempFolder::Make(const std::string& parent) {
  if (parent.empty()) return nullptr;
  std::string pattern = parent;
  if (pattern.back() != '/') pattern += '/';
  pattern += "linkrake-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // mkdtemp makes the folder with mode 0700 under a name nobody else could have taken.
  if (!::mkdtemp(buffer.data())) return nullptr;
  return std::unique_ptr<PrivateTempFolder>(new PrivateTempFolder(buffer.data()));
}

PrivateTempFolder::~PrivateTempFolder() {
  // Only this user can write here, so what is inside is ours; links are removed, not followed.
  std::error_code ignored;
  std::filesystem::remove_all(m_strPath, ignored);
}

}  // namespace linkrake
