#pragma once

#include <curl/curl.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace linkrake {

// What one download brought back. A failure never stands in the page's place:
// `ok` tells them apart, so a page that happens to read "Unable to read data" is still a page.
struct DownloadResult {
  bool ok = false;
  std::string page;        // every byte of the body (NUL bytes too) when ok
  std::string failure;     // one of the reader's three failure texts when not ok
  std::string reason;      // what went wrong, readable by a person; empty when ok
  bool cancelled = false;  // the progress hook asked to stop
  // Where the page finally came from after the redirects (the address itself when there
  // were none); empty when the address never got to libcurl.
  std::string finalUrl;
  // The last response's status line: code and reason phrase ("404", "Not Found"); 0 and
  // empty when no response came. An FTP server's reply code has no phrase.
  long status = 0;
  std::string statusText;
};

// How far a download has come, handed to the progress hook.
struct DownloadProgress {
  std::uint64_t received = 0;  // bytes of the page so far
  std::uint64_t expected = 0;  // the length the server announced; 0 when it did not
};

// Called now and then while a download runs, on the thread that runs it, at least about once
// a second even while nothing arrives; returning false stops the download at once.
using DownloadProgressHook = std::function<bool(const DownloadProgress&)>;

// Bounds that keep a download from hanging or eating memory. The defaults suit a person
// waiting at the window; tests shorten them.
struct UrlReaderLimits {
  std::chrono::milliseconds connectTimeout{30'000};  // resolving, connecting, TLS handshake
  std::size_t maxPageBytes = std::size_t{64} << 20;  // decoded body size that fails the read
  // A download slower than this over a whole span fails: a server that trickles a byte now
  // and then, or sends nothing at all, must not hold a person, or a script, for ever. libcurl
  // measures the speed once the request is sent, in whole seconds; an FTP server gets the same
  // span for each reply.
  std::size_t minBytesPerSecond = 1024;
  std::chrono::seconds slowSpan{30};
  // The longest a whole download may take, connecting included.
  std::chrono::milliseconds maxTime{300'000};
};

// Fetches one page by its address over HTTP, HTTPS or FTP through libcurl: synchronous, with
// the user's proxy settings from the environment, never from a cache, redirects followed.
// Every libcurl handle and buffer is released before Download returns, whatever the outcome.
class CUrlReader {
 public:
  static constexpr std::string_view kAgent = "Microsoft Internet Explorer";
  static constexpr std::string_view kUnableToOpenUrl = "Unable to open URL";
  static constexpr std::string_view kUnableToAllocateMemory = "Unable to allocate memory";
  static constexpr std::string_view kUnableToReadData = "Unable to read data";
  static constexpr long kMaxRedirects = 10;

  explicit CUrlReader(UrlReaderLimits limits = {});
  virtual ~CUrlReader();

  CUrlReader(const CUrlReader&) = delete;
  CUrlReader& operator=(const CUrlReader&) = delete;

  // The address goes to libcurl as given: the caller completes it first.
  // A reader may download again; each call opens what the previous one closed.
  // `progress`, when given, can stop the download (see DownloadProgressHook).
  DownloadResult Download(std::string address, const DownloadProgressHook& progress = {});

 private:
  struct EasyCleanup {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
  };
  struct ListFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
  };

  bool OpenSession();
  bool OpenUrl(const std::string& address);
  void CloseHandles();

  UrlReaderLimits limits_;
  std::unique_ptr<CURL, EasyCleanup> m_hSession;  // options shared by every address
  std::unique_ptr<curl_slist, ListFree> m_hUrl;   // request headers of the opened address
  std::string sessionFailure_;                    // why OpenSession failed, if it did
};

}  // namespace linkrake
