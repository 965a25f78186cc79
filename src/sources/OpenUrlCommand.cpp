#include "sources/OpenUrlCommand.h"

#include "sources/TempFileWriter.h"
#include "text/ShownText.h"

namespace linkrake {

OpenUrlSettings& CurrentOpenUrlSettings() {
  static OpenUrlSettings settings;
  return settings;
}

std::string DownloadFailureMessage(const DownloadResult& result) {
  if (result.reason.empty()) {
    return result.failure;
  }
  // The reason may quote libcurl, and through it the server or the address.
  return result.failure + "\n(" + ShownText(result.reason) + ")";
}

PageFetch FetchPageIntoFile(CUrlReader& reader, const std::string& address, const std::string& path,
                            const DownloadProgressHook& progress) {
  const DownloadResult download = reader.Download(address, progress);
  if (!download.ok) {
    return {PageFetchOutcome::DownloadFailed, DownloadFailureMessage(download), download.cancelled,
            download.finalUrl};
  }
  const FileWriteResult written = WriteTempFile(path, download.page);
  if (!written.ok) {
    return {PageFetchOutcome::FileFailed, kTempFileFailedMessage, false, download.finalUrl};
  }
  return {PageFetchOutcome::Written, {}, false, download.finalUrl};
}

}  // namespace linkrake
