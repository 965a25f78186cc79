/*
 * Turns the save dialog's path, typed extension and filter index into the file to write and its
 * format, adding an extension only when none was typed.
 */
#include "output/SaveTarget.h"

#include "output/SaveFilters.h"

namespace linkrake {

SaveTarget ChooseSaveTarget(std::string_view path, std::string_view extension, int filterIndex) {
  SaveTarget target{std::string(path),
                    filterIndex == kHtmlFilterIndex ? SaveFormat::Html : SaveFormat::PlainText};
  if (!extension.empty()) {
    return target;
  }
  if (filterIndex == kHtmlFilterIndex) {
    target.path += ".html";
  } else {
    target.path += ".txt";
    // Only reached without a typed extension, so this name now ends in ".txt".
    if (filterIndex == kDownloadListFilterIndex) {
      target.format = SaveFormat::DownloadList;
    }
  }
  return target;
}

}  // namespace linkrake
