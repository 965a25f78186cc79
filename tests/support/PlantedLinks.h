#pragma once
// Folders shared like /tmp (sticky, world-writable) inside a test's own folder, and symbolic
// links in them that belong to another user, as that user would plant them. Giving a link or a
// folder to another user takes root; without it the helpers say no and the test skips.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace linkrake::test {

constexpr uid_t kNobody = 65534;

// `folder` shared like /tmp and owned by `owner`.
inline bool MakeSharedFolder(const std::string& folder, uid_t owner = 0) {
  return ::mkdir(folder.c_str(), 0777) == 0 && ::chown(folder.c_str(), owner, owner) == 0 &&
         ::chmod(folder.c_str(), 01777) == 0;
}

// A link at `link` whose text is `text`, owned by `owner`.
inline bool PlantLink(const std::string& text, const std::string& link, uid_t owner = kNobody) {
  return ::symlink(text.c_str(), link.c_str()) == 0 && ::lchown(link.c_str(), owner, owner) == 0;
}

// Who owns a planted link and its shared folder, and where it leads.
struct PlantedLink {
  const char* label;
  uid_t linkOwner;
  uid_t folderOwner;
  bool targetExists;  // a link to a file, or a dangling one that a save would create
  bool followed;      // the kernel's rule: the link belongs to the saver or to the folder's owner
};

// For a saver who is root: every case of the rule.
inline std::vector<PlantedLink> PlantedLinkCases() {
  return {
      {"another user's link to a file", kNobody, 0, true, false},
      {"another user's dangling link", kNobody, 0, false, false},
      {"the saver's own link", 0, 0, true, true},
      {"a link of the folder's owner", kNobody, kNobody, true, true},
  };
}

}  // namespace linkrake::test
