#include "cli/CliInput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace linkrake {

std::string LastErrorReason() { return errno != 0 ? std::strerror(errno) : "Input/output error"; }

CliInputOpen OpenCliInput(const std::string& path) {
  CliInputOpen opened;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    opened.error = std::strerror(errno);
    return opened;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    opened.error = std::strerror(S_ISDIR(status.st_mode) ? EISDIR : errno);
    ::close(fd);
    return opened;
  }
  opened.input = SearchInput::FromDescriptor(fd);
  return opened;
}

std::string InputFailureMessage(std::string_view name, SearchStatus status) {
  std::string message(name);
  message += ": ";
  // The engine's own text for a failed read is the window's; here it says what happened.
  if (status == SearchStatus::ReadFailed) {
    message += "read error, the input could not be read to its end";
  } else {
    message += FailureMessage(status);
  }
  return message;
}

}  // namespace linkrake
