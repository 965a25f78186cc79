#pragma once
// Writes a whole file so that a failure never leaves a half-written or emptied target.
#include <functional>
#include <string_view>
#include <system_error>

#include "posix/FileDescriptor.h"

namespace linkrake {

// Writes all of `bytes` to the open descriptor `fd`; an empty error code means done.
// The seam through which a test makes a write fail part-way.
using ByteWriter = std::function<std::error_code(int fd, std::string_view bytes)>;

// Where the new content waits until it is complete. By default in an unnamed file in the
// target's folder, where the file system has them; else, and with NamedOnly, under a hidden
// name beside the target.
enum class NewFileKind { UnnamedWherePossible, NamedOnly };

// Puts `content` in the file at `path`, creating it when it does not exist.
// A regular file is replaced only once a new file in its folder is completely written and
// flushed; on any failure the new file is removed and the old one is left as it was. The new
// file has no name until it is complete, so a program killed meanwhile leaves nothing behind;
// where the file system cannot do that, its hidden name is recorded for RemoveUnfinishedSave
// (UnfinishedSave.h), which a handler of the signal that ends the program calls.
// An existing file keeps its permission bits (and, where allowed, its owner); a file the user
// may not write is not replaced. A file the user may write where its folder refuses the new
// file (no right to make files there, or a sticky folder that keeps others from replacing the
// file) is written in place: emptied, then written, so a failure there is reported but the old
// content is gone. A symbolic link is written through: its final target gets the content and
// the link stays a link, except that a link in a sticky, world-writable folder (such as /tmp)
// owned by neither the user nor the folder's owner is refused (SaveRefusal.h), as the kernel
// refuses to follow it. A device or pipe is written in place (there is nothing to replace),
// without waiting for a reader.
std::error_code ReplaceFileContent(std::string_view path, std::string_view content,
                                   const ByteWriter& writer = WriteAllBytes,
                                   NewFileKind kind = NewFileKind::UnnamedWherePossible);

}  // namespace linkrake
