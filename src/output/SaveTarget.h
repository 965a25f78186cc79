#pragma once
// Which file a save writes and in which format, from what the save dialog reported.
#include <string>
#include <string_view>

#include "output/SaveFormat.h"

namespace linkrake {

struct SaveTarget {
  std::string path;
  SaveFormat format;
};

// A name typed without extension gets one from the filter; the download list is only
// written for filter 3 with such a name, so "links.txt" under filter 3 stays plain text.
// Indices other than 2 and 3 (including ones no dialog offers) mean plain text.
SaveTarget ChooseSaveTarget(std::string_view path, std::string_view extension, int filterIndex);

}  // namespace linkrake
