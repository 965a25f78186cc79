#include "sources/CUrlReader.h"

#include <algorithm>
#include <new>
#include <utility>

#include "text/AsciiCase.h"

namespace linkrake {

namespace {

using Clock = std::chrono::steady_clock;

// Only the schemes a page can come from; file:, dict:, gopher: and the rest stay closed,
// for the address and for every redirect.
constexpr const char* kAllowedProtocols = "http,https,ftp";

// What the callbacks learn during one perform.
struct Transfer {
  std::string body;
  std::size_t limit = 0;
  std::chrono::milliseconds maxTime{0};
  const DownloadProgressHook* progress = nullptr;
  Clock::time_point started = Clock::now();
  CURL* handle = nullptr;
  bool overLimit = false;
  bool outOfMemory = false;
  bool tooLong = false;
  bool cancelled = false;
  long status = 0;
  std::string statusText;
  // The final response has begun: its headers are complete or its first byte arrived.
  // Until then a failure means the address did not open.
  bool opened = false;
  bool locationSeen = false;
  char errorBuffer[CURL_ERROR_SIZE] = {};
};

// "HTTP/1.1 404 Not Found\r\n" gives 404 and "Not Found".
void ReadStatusLine(std::string_view line, long& status, std::string& text) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
    line.remove_suffix(1);
  }
  const auto codeStart = line.find(' ');
  if (codeStart == std::string_view::npos) {
    return;
  }
  std::string_view rest = line.substr(codeStart + 1);
  const auto codeEnd = rest.find(' ');
  const std::string_view code = rest.substr(0, codeEnd);
  status = 0;
  for (char digit : code) {
    if (digit < '0' || digit > '9' || status > 9999) {
      status = 0;
      break;
    }
    status = status * 10 + (digit - '0');
  }
  text = codeEnd == std::string_view::npos ? std::string() : std::string(rest.substr(codeEnd + 1));
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::string_view line(data, size * count);
  if (StartsWithIgnoringAsciiCase(line, "HTTP/")) {
    transfer.locationSeen = false;
    ReadStatusLine(line, transfer.status, transfer.statusText);
  } else if (StartsWithIgnoringAsciiCase(line, "Location:")) {
    transfer.locationSeen = true;
  } else if (line == "\r\n" || line == "\n") {
    long status = 0;
    curl_easy_getinfo(transfer.handle, CURLINFO_RESPONSE_CODE, &status);
    // A redirect that libcurl follows, or an interim 1xx, is not yet the page.
    const bool followed = status >= 300 && status < 400 && transfer.locationSeen;
    if (status >= 200 && !followed) {
      transfer.opened = true;
    }
  }
  return size * count;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t length = size * count;
  transfer.opened = true;
  // Counted here because libcurl's own size limit misses bodies of unannounced length
  // and whatever a compressed body grows to.
  if (length > transfer.limit - transfer.body.size()) {
    transfer.overLimit = true;
    return 0;
  }
  try {
    transfer.body.append(data, length);
  } catch (...) {
    transfer.outOfMemory = true;
    return 0;
  }
  return length;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& transfer = *static_cast<Transfer*>(user);
  if (transfer.progress && *transfer.progress) {
    curl_off_t expected = -1;
    curl_easy_getinfo(transfer.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
    const DownloadProgress progress{transfer.body.size(),
                                    expected > 0 ? static_cast<std::uint64_t>(expected) : 0};
    if (!(*transfer.progress)(progress)) {
      transfer.cancelled = true;
      return 1;
    }
  }
  if (Clock::now() - transfer.started >= transfer.maxTime) {
    transfer.tooLong = true;
    return 1;
  }
  return 0;
}

std::string Describe(std::chrono::milliseconds span) {
  if (span.count() >= 60'000 && span.count() % 60'000 == 0) {
    return std::to_string(span.count() / 60'000) + " min";
  }
  if (span.count() % 1000 == 0) {
    return std::to_string(span.count() / 1000) + " s";
  }
  return std::to_string(span.count()) + " ms";
}

// Sets options one after another and keeps the first refusal.
class OptionSetter {
 public:
  explicit OptionSetter(CURL* handle) : handle_(handle) {}

  template <class Value>
  OptionSetter& operator()(CURLoption option, Value value) {
    if (code_ == CURLE_OK) {
      code_ = curl_easy_setopt(handle_, option, value);
    }
    return *this;
  }

  CURLcode Code() const { return code_; }

 private:
  CURL* handle_;
  CURLcode code_ = CURLE_OK;
};

DownloadResult Failed(std::string_view failure, std::string reason) {
  DownloadResult result;
  result.failure = failure;
  result.reason = std::move(reason);
  return result;
}

DownloadResult FailureOf(CURLcode code, Transfer& transfer, const UrlReaderLimits& limits);

// libcurl keeps a response's header lines in a buffer of CURL_MAX_HTTP_HEADER bytes and reports
// a longer one as running out of memory (newer releases as too large). Our own buffer's
// shortage is told apart by the body callback; libcurl's own, in the few bytes of a header, is
// far less likely than a server that sends a header without end.
bool HeaderTooLarge(CURLcode code) {
#if LIBCURL_VERSION_NUM >= 0x080600
  if (code == CURLE_TOO_LARGE) return true;
#endif
  return code == CURLE_OUT_OF_MEMORY;
}

// libcurl's low-speed bound and its other time-outs share one code. The low-speed bound is
// watched only once the request is under way; before that the time-outs are those of the
// connection (or an FTP server's reply), which libcurl words itself.
bool TooSlow(CURLcode code, const Transfer& transfer) {
  if (code != CURLE_OPERATION_TIMEDOUT) return false;
  curl_off_t pretransfer = 0;
  curl_easy_getinfo(transfer.handle, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
  return pretransfer > 0;
}

DownloadResult Outcome(CURLcode code, Transfer& transfer, const UrlReaderLimits& limits,
                       const std::string& address) {
  DownloadResult result;
  if (code == CURLE_OK) {
    result.ok = true;
    result.page = std::move(transfer.body);
  } else {
    result = FailureOf(code, transfer, limits);
  }
  // Without a redirect the address stays as given: libcurl's own spelling of it (a '/' added
  // after a bare host) would change the base that relative links are completed with.
  long redirects = 0;
  curl_easy_getinfo(transfer.handle, CURLINFO_REDIRECT_COUNT, &redirects);
  char* finalUrl = nullptr;
  if (redirects > 0 &&
      curl_easy_getinfo(transfer.handle, CURLINFO_EFFECTIVE_URL, &finalUrl) == CURLE_OK &&
      finalUrl) {
    result.finalUrl = finalUrl;
  } else {
    result.finalUrl = address;
  }
  long status = 0;
  curl_easy_getinfo(transfer.handle, CURLINFO_RESPONSE_CODE, &status);
  result.status = status;
  if (status != 0 && status == transfer.status) {
    result.statusText = transfer.statusText;
  }
  return result;
}

DownloadResult FailureOf(CURLcode code, Transfer& transfer, const UrlReaderLimits& limits) {
  if (transfer.overLimit || code == CURLE_FILESIZE_EXCEEDED) {
    return Failed(
        CUrlReader::kUnableToReadData,
        "The page is larger than the limit of " + std::to_string(limits.maxPageBytes) + " bytes.");
  }
  if (transfer.outOfMemory) {
    return Failed(CUrlReader::kUnableToAllocateMemory, "Not enough memory for the page.");
  }
  const std::string_view failure =
      transfer.opened ? CUrlReader::kUnableToReadData : CUrlReader::kUnableToOpenUrl;
  if (HeaderTooLarge(code)) {
    return Failed(failure, "A header of the server's response is larger than the limit of " +
                               std::to_string(CURL_MAX_HTTP_HEADER) + " bytes.");
  }
  if (transfer.cancelled) {
    DownloadResult result = Failed(failure, "The download was cancelled.");
    result.cancelled = true;
    return result;
  }
  if (transfer.tooLong ||
      (code == CURLE_OPERATION_TIMEDOUT && Clock::now() - transfer.started >= limits.maxTime)) {
    return Failed(failure, "The download took longer than " + Describe(limits.maxTime) + ".");
  }
  if (TooSlow(code, transfer)) {
    return Failed(failure, "The download was slower than " +
                               std::to_string(limits.minBytesPerSecond) + " bytes a second over " +
                               Describe(limits.slowSpan) + ".");
  }
  std::string reason = transfer.errorBuffer[0] != '\0' ? std::string(transfer.errorBuffer)
                                                       : std::string(curl_easy_strerror(code));
  return Failed(failure, std::move(reason));
}

}  // namespace

CUrlReader::CUrlReader(UrlReaderLimits limits) : limits_(limits) { OpenSession(); }

CUrlReader::~CUrlReader() = default;

bool CUrlReader::OpenSession() {
  m_hSession.reset(curl_easy_init());
  if (!m_hSession) {
    sessionFailure_ = "libcurl could not start a session.";
    return false;
  }
  OptionSetter set(m_hSession.get());
  // The proxy is left to libcurl, which takes it from http_proxy, https_proxy and no_proxy.
  set(CURLOPT_USERAGENT, kAgent.data());
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
  set(CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, kMaxRedirects);
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  set(CURLOPT_PROXY_SSL_VERIFYPEER, 1L);
  set(CURLOPT_PROXY_SSL_VERIFYHOST, 2L);
  set(CURLOPT_ACCEPT_ENCODING, "");
  set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits_.connectTimeout.count()));
  const long slowSeconds = std::max<long>(1, static_cast<long>(limits_.slowSpan.count()));
  set(CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(limits_.minBytesPerSecond));
  set(CURLOPT_LOW_SPEED_TIME, slowSeconds);
  // An FTP server's replies come before any data, where the low-speed bound does not look.
  set(CURLOPT_SERVER_RESPONSE_TIMEOUT, slowSeconds);
  set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits_.maxPageBytes));
  set(CURLOPT_NOPROGRESS, 0L);
  // A backstop: the progress callback ends a download that runs too long before this does.
  set(CURLOPT_TIMEOUT_MS, static_cast<long>(limits_.maxTime.count() + 1000));
  if (set.Code() != CURLE_OK) {
    // A session without its safety options must not fetch anything.
    sessionFailure_ =
        std::string("libcurl refused a session option: ") + curl_easy_strerror(set.Code());
    m_hSession.reset();
    return false;
  }
  sessionFailure_.clear();
  return true;
}

bool CUrlReader::OpenUrl(const std::string& address) {
  curl_slist* headers = nullptr;
  for (const char* header : {"Cache-Control: no-cache", "Pragma: no-cache"}) {
    curl_slist* longer = curl_slist_append(headers, header);
    if (!longer) {
      curl_slist_free_all(headers);
      return false;
    }
    headers = longer;
  }
  m_hUrl.reset(headers);
  OptionSetter set(m_hSession.get());
  set(CURLOPT_HTTPHEADER, m_hUrl.get())(CURLOPT_URL, address.c_str());
  return set.Code() == CURLE_OK;
}

void CUrlReader::CloseHandles() {
  m_hSession.reset();
  m_hUrl.reset();
}

DownloadResult CUrlReader::Download(std::string address, const DownloadProgressHook& progress) {
  struct Closer {
    CUrlReader& reader;
    ~Closer() { reader.CloseHandles(); }
  } closer{*this};

  if (!m_hSession && !OpenSession()) {
    return Failed(kUnableToOpenUrl, sessionFailure_);
  }
  if (address.find('\0') != std::string::npos) {
    return Failed(kUnableToOpenUrl, "The address contains a NUL byte.");
  }
  if (!OpenUrl(address)) {
    return Failed(kUnableToOpenUrl, "libcurl did not take the address.");
  }

  Transfer transfer;
  transfer.limit = limits_.maxPageBytes;
  transfer.maxTime = limits_.maxTime;
  transfer.progress = &progress;
  transfer.handle = m_hSession.get();
  OptionSetter set(m_hSession.get());
  set(CURLOPT_ERRORBUFFER, transfer.errorBuffer);
  set(CURLOPT_HEADERFUNCTION, &OnHeader);
  set(CURLOPT_HEADERDATA, &transfer);
  set(CURLOPT_WRITEFUNCTION, &OnBody);
  set(CURLOPT_WRITEDATA, &transfer);
  set(CURLOPT_XFERINFOFUNCTION, &OnProgress);
  set(CURLOPT_XFERINFODATA, &transfer);
  if (set.Code() != CURLE_OK) {
    return Failed(kUnableToOpenUrl, curl_easy_strerror(set.Code()));
  }
  transfer.started = Clock::now();
  return Outcome(curl_easy_perform(m_hSession.get()), transfer, limits_, address);
}

}  // namespace linkrake
