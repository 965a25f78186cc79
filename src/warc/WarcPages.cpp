#include "warc/WarcPages.h"

#include <algorithm>
#include <cstring>

namespace linkrake {
namespace {

constexpr std::size_t kHead = std::size_t{1} << 16;  // room for a response's HTTP headers
constexpr std::size_t kStep = std::size_t{1} << 20;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
  return lower;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

bool StartsWithLower(std::string_view text, std::string_view lowerPrefix) {
  if (text.size() < lowerPrefix.size()) return false;
  for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
    if (Lower(text[i]) != lowerPrefix[i]) return false;
  }
  return true;
}

// Pages are text: any text/ type, XHTML and XML; a record that names no type may be one too.
bool IsTextMedia(std::string_view contentType) {
  const std::string type = LowerCase(Trim(contentType.substr(0, contentType.find(';'))));
  return type.empty() || type.starts_with("text/") || type == "application/xhtml+xml" ||
         type == "application/xml";
}

// The items of a comma-separated list, in lower case, "identity" left out.
void AppendCodings(std::string_view list, std::vector<std::string>& codings) {
  while (!list.empty()) {
    const std::size_t comma = std::min(list.find(','), list.size());
    const std::string item = LowerCase(Trim(list.substr(0, comma)));
    if (!item.empty() && item != "identity") codings.push_back(item);
    list.remove_prefix(std::min(comma + 1, list.size()));
  }
}

// The first bytes of a payload already read, then the rest of the record's block.
class PrefixedBlock : public IByteSource {
 public:
  PrefixedBlock(std::string_view prefix, IByteSource& rest) : prefix_(prefix), rest_(rest) {}
  std::size_t Read(char* into, std::size_t size) override {
    const std::size_t n = prefix_.Read(into, size);
    return n + (n < size ? rest_.Read(into + n, size - n) : 0);
  }
  bool Failed() const override { return rest_.Failed(); }
  std::string FailureReason() const override { return rest_.FailureReason(); }

 private:
  MemoryByteSource prefix_;
  IByteSource& rest_;
};

// The parts of an HTTP response's head that choose and decode its payload.
struct HttpHead {
  bool complete = false;   // the headers end within the bytes given
  std::size_t bodyAt = 0;  // where the body begins
  int status = 0;
  std::string contentType;
  std::vector<std::string> transferCodings;
  std::vector<std::string> contentCodings;
};

HttpHead ParseHttpHead(std::string_view head) {
  HttpHead http;
  const std::size_t crlf = head.find("\r\n\r\n");
  const std::size_t lf = head.find("\n\n");
  if (crlf == std::string_view::npos && lf == std::string_view::npos) return http;
  http.complete = true;
  http.bodyAt = crlf < lf ? crlf + 4 : lf + 2;
  std::string_view lines = head.substr(0, http.bodyAt);
  bool first = true;
  while (!lines.empty()) {
    const std::size_t end = std::min(lines.find('\n'), lines.size());
    const std::string_view line = Trim(lines.substr(0, end));
    lines.remove_prefix(std::min(end + 1, lines.size()));
    if (first) {
      first = false;
      const std::size_t space = line.find(' ');
      if (space != std::string_view::npos && line.size() >= space + 4) {
        int status = 0;
        for (char c : line.substr(space + 1, 3)) {
          status = c >= '0' && c <= '9' && status >= 0 ? status * 10 + (c - '0') : -1;
        }
        http.status = std::max(status, 0);
      }
      continue;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string name = LowerCase(Trim(line.substr(0, colon)));
    const std::string_view value = Trim(line.substr(colon + 1));
    if (name == "content-type" && http.contentType.empty()) http.contentType = value;
    if (name == "transfer-encoding") AppendCodings(value, http.transferCodings);
    if (name == "content-encoding") AppendCodings(value, http.contentCodings);
  }
  return http;
}

// Reads the source to its end into text; false when it holds more than `limit` bytes.
bool ReadUpTo(IByteSource& source, std::string& text, std::size_t limit) {
  for (;;) {
    const std::size_t want = std::min(kStep, limit + 1 - text.size());
    const std::size_t at = text.size();
    text.resize(at + want);
    const std::size_t got = source.Read(text.data() + at, want);
    text.resize(at + got);
    if (got < want) return true;
    if (text.size() > limit) return false;
  }
}

}  // namespace

WarcPages::WarcPages(IByteSource& file, bool allRecords, std::size_t inMemory)
    : reader_(file), allRecords_(allRecords), inMemory_(inMemory) {}

WarcPages::~WarcPages() = default;

void WarcPages::Count(std::string_view type, bool searched) {
  auto it = std::find_if(counts_.begin(), counts_.end(),
                         [&](const WarcRecordCount& count) { return count.type == type; });
  if (it == counts_.end()) it = counts_.insert(counts_.end(), {std::string(type), 0, 0});
  ++(searched ? it->searched : it->skipped);
}

bool WarcPages::Next() {
  for (;;) {
    stream_ = nullptr;
    prefixed_.reset();
    decoders_.clear();
    bytes_ = {};
    if (!reader_.Next(header_)) return false;
    const std::string type = LowerCase(header_.Field("WARC-Type"));
    const Choice choice = Take();
    if (choice == Choice::Failed) return false;
    Count(type.empty() ? "untyped" : type, choice == Choice::Search);
    if (choice == Choice::Search) return true;
  }
}

WarcPages::Choice WarcPages::Take() {
  const std::string type = LowerCase(header_.Field("WARC-Type"));
  if (type != "response" && type != "resource") return Choice::Skip;
  std::string_view target = Trim(header_.Field("WARC-Target-URI"));
  // WARC 1.0 as its examples (and wget) write it: the address in angle brackets.
  if (target.size() >= 2 && target.front() == '<' && target.back() == '>') {
    target = target.substr(1, target.size() - 2);
  }
  address_ = target;
  if (type == "response") return TakeResponse();
  if (!StartsWithLower(target, "http:") && !StartsWithLower(target, "https:") &&
      !StartsWithLower(target, "ftp:")) {
    return Choice::Skip;
  }
  if (!allRecords_ && !IsTextMedia(header_.Field("Content-Type"))) return Choice::Skip;
  return TakeAsStored({});
}

WarcPages::Choice WarcPages::TakeResponse() {
  head_.clear();
  const std::size_t headSize =
      static_cast<std::size_t>(std::min<std::uint64_t>(kHead, header_.contentLength));
  head_.resize(headSize);
  head_.resize(reader_.Read(head_.data(), headSize));
  if (reader_.Failed()) return Choice::Failed;
  const bool http = StartsWithLower(header_.Field("Content-Type"), "application/http") ||
                    head_.starts_with("HTTP/");
  if (!http) {
    // Not an HTTP exchange (a DNS answer, a file by FTP): no status to go by.
    return allRecords_ ? TakeAsStored(head_) : Choice::Skip;
  }
  const HttpHead parsed = ParseHttpHead(head_);
  // Headers without an end hold no payload.
  if (!parsed.complete) return Choice::Skip;
  if (!allRecords_ &&
      (parsed.status < 200 || parsed.status > 299 || !IsTextMedia(parsed.contentType))) {
    return Choice::Skip;
  }
  const std::string_view body = std::string_view(head_).substr(parsed.bodyAt);
  // Outermost first: the transfer codings the last applied, then the content codings.
  std::vector<std::string> codings(parsed.transferCodings.rbegin(), parsed.transferCodings.rend());
  codings.insert(codings.end(), parsed.contentCodings.rbegin(), parsed.contentCodings.rend());
  return codings.empty() ? TakeAsStored(body) : TakeDecoded(body, codings);
}

WarcPages::Choice WarcPages::TakeAsStored(std::string_view prefix) {
  page_.assign(prefix);
  while (page_.size() < inMemory_ && reader_.BlockLeft() > 0) {
    const std::size_t at = page_.size();
    const std::size_t want = static_cast<std::size_t>(
        std::min<std::uint64_t>(std::min(kStep, inMemory_ - at), reader_.BlockLeft()));
    page_.resize(at + want);
    page_.resize(at + reader_.Read(page_.data() + at, want));
    if (reader_.Failed()) return Choice::Failed;
  }
  if (reader_.BlockLeft() == 0) {
    bytes_ = page_;
  } else {
    // Too large to hold: what is read already, then the rest straight from the archive.
    prefixed_ = std::make_unique<PrefixedBlock>(page_, reader_);
    stream_ = prefixed_.get();
  }
  return Choice::Search;
}

bool WarcPages::BuildDecoders(const std::vector<std::string>& codings) {
  decoders_.clear();
  storedSource_ = std::make_unique<MemoryByteSource>(stored_);
  IByteSource* coded = storedSource_.get();
  for (const std::string& coding : codings) {
    auto decoder =
        coding == "chunked" ? MakeChunkedDecoder(*coded) : MakeContentDecoder(coding, *coded);
    if (!decoder) return false;
    coded = decoder.get();
    decoders_.push_back(std::move(decoder));
  }
  return true;
}

WarcPages::Choice WarcPages::TakeDecoded(std::string_view prefix,
                                         const std::vector<std::string>& codings) {
  // The coded payload is held whole: should it not decode, it is searched as it was stored.
  stored_.assign(prefix);
  while (reader_.BlockLeft() > 0) {
    const std::size_t at = stored_.size();
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(kStep, reader_.BlockLeft()));
    stored_.resize(at + want);
    stored_.resize(at + reader_.Read(stored_.data() + at, want));
    if (reader_.Failed()) return Choice::Failed;
  }
  bytes_ = stored_;
  if (!BuildDecoders(codings)) return Choice::Search;
  // A crawler that cut the record (WARC-Truncated) leaves a payload valid as far as it goes.
  const bool truncated = header_.Has("WARC-Truncated");
  auto decoded = [&] {
    const DecodingSource& last = *decoders_.back();
    return !last.Failed() || (truncated && last.CutShort());
  };
  page_.clear();
  if (ReadUpTo(*decoders_.back(), page_, inMemory_)) {
    if (decoded()) bytes_ = page_;
    return Choice::Search;
  }
  // Larger than what is held in memory: decoded once to see that it decodes, then again as
  // it is searched.
  page_.clear();
  std::string scratch;
  while (!ReadUpTo(*decoders_.back(), scratch, kStep)) scratch.clear();
  if (!decoded()) return Choice::Search;
  BuildDecoders(codings);
  stream_ = decoders_.back().get();
  return Choice::Search;
}

}  // namespace linkrake
