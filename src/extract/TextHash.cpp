#include "extract/TextHash.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace linkrake {
namespace {

bool ReadRandom(void* into, std::size_t size) {
  auto* at = static_cast<char*>(into);
  while (size != 0) {
    const ssize_t got = ::getrandom(at, size, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    at += got;
    size -= static_cast<std::size_t>(got);
  }
  if (size == 0) return true;
  // A kernel without getrandom (or a filter that refuses it) still has the device.
  const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  while (size != 0) {
    const ssize_t got = ::read(fd, at, size);
    if (got <= 0) {
      if (got < 0 && errno == EINTR) continue;
      break;
    }
    at += got;
    size -= static_cast<std::size_t>(got);
  }
  ::close(fd);
  return size == 0;
}

HashKey DrawKey() {
  HashKey key;
  if (!ReadRandom(&key, sizeof key)) {
    // No randomness to be had: the clock, the process and where things lie in memory still
    // differ from run to run, which is more than a page written in advance can know.
    const auto now =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    key.k0 ^= now * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(::getpid());
    key.k1 ^=
        reinterpret_cast<std::uintptr_t>(&key) * 0xBF58476D1CE4E5B9ull ^
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  }
  return key;
}

}  // namespace

const HashKey& ProcessHashKey() {
  static const HashKey key = DrawKey();
  return key;
}

}  // namespace linkrake
