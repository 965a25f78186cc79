#pragma once

#include <string>
#include <string_view>

namespace linkrake::test {

enum class Wrapping { Gzip, Zlib };

// The bytes a server sends for "Content-Encoding: gzip" (Gzip) or "deflate" (Zlib); the first
// is also one member of a file as the gzip program writes it.
std::string Compress(std::string_view data, Wrapping wrapping);

}  // namespace linkrake::test
