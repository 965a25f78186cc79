#pragma once
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>

#include "extract/LinkList.h"
#include "output/SaveFormat.h"

namespace linkrake {

// Prints the results in the format with LF line ends, or each link ended by a NUL when
// nullEnds. Returns whether everything reached the stream.
bool PrintResults(const LinkList& list, SaveFormat format, std::string_view base, bool nullEnds,
                  std::ostream& out);

// Writes the whole list, as Save as writes it (or each link ended by a NUL when nullEnds), to
// the file at path (no extension added).
// Returns "PATH: reason" when it cannot be written; empty when the file was written.
std::string SaveResultsFile(const LinkList& list, SaveFormat format, std::string_view base,
                            bool nullEnds, const std::string& path);

}  // namespace linkrake
