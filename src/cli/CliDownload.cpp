#include "cli/CliDownload.h"

#include <utility>

#include "cli/CurlOnDemand.h"
#include "extract/BaseRule.h"
#include "text/ShownText.h"

namespace linkrake {

CliPage DownloadPage(std::string address, const UrlReaderLimits& limits) {
  ApplyBaseRule(address);
  // Without libcurl the reader fails to open the address, with the reason libcurl would give.
  LoadCurlOnDemand();
  CUrlReader reader(limits);
  DownloadResult result = reader.Download(address);
  return {std::move(address), std::move(result)};
}

bool IsHttpErrorPage(const DownloadResult& result) {
  // An FTP server's reply codes mean other things; its failures end the download anyway.
  const bool http =
      result.finalUrl.starts_with("http://") || result.finalUrl.starts_with("https://");
  return http && result.status >= 400;
}

std::string HttpStatusText(const DownloadResult& result) {
  std::string text = "HTTP " + std::to_string(result.status);
  // The reason phrase is the server's: it may hold anything but a line break.
  if (!result.statusText.empty()) {
    text += ' ';
    text += ShownText(result.statusText);
  }
  return text;
}

}  // namespace linkrake
