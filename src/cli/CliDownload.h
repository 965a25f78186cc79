#pragma once
#include <string>

#include "sources/CUrlReader.h"

namespace linkrake {

struct CliPage {
  std::string address;  // as completed by the base rule
  DownloadResult result;
};

// Completes the address by the base rule and downloads the page with the URL reader.
CliPage DownloadPage(std::string address, const UrlReaderLimits& limits = {});

// Whether an HTTP or HTTPS download ended with a status of 400 or more.
bool IsHttpErrorPage(const DownloadResult& result);
// "HTTP 404 Not Found": the status and its reason phrase, as it may be shown.
std::string HttpStatusText(const DownloadResult& result);

}  // namespace linkrake
