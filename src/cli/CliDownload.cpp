#include "cli/CliDownload.h"

#include <utility>

#include "cli/CurlOnDemand.h"
#include "extract/BaseRule.h"

namespace linkrake {

CliPage DownloadPage(std::string address, const UrlReaderLimits& limits) {
  ApplyBaseRule(address);
  // Without libcurl the reader fails to open the address, with the reason libcurl would give.
  LoadCurlOnDemand();
  CUrlReader reader(limits);
  DownloadResult result = reader.Download(address);
  return {std::move(address), std::move(result)};
}

}  // namespace linkrake
