/*
 * Splits the bytes of a WARC archive into records. Next reads a record's version line and header
 * fields through a 256 KiB buffer, and Read then hands out its block, never more than the
 * Content-Length leaves. The following Next skips whatever is left of that block and checks the
 * two line breaks after it. Fill keeps bufferPos_ current so that each record's start can be
 * turned into a file offset through WarcBytes. The first failure is kept with the offset of its
 * record; after it, Next returns false and Read gives nothing more.
 */
#include "warc/WarcReader.h"

#include <algorithm>
#include <cstring>

namespace linkrake {
namespace {

constexpr std::size_t kBuffer = std::size_t{1} << 18;
// A line that reaches this many buffered bytes without a line feed is refused as too long.
constexpr std::size_t kMaxHeaderLine = std::size_t{1} << 16;
// The header's lines are summed against this limit without their line breaks.
constexpr std::size_t kMaxHeader = std::size_t{1} << 20;

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
    const char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A short, printable quote of a line for a message.
std::string Quote(std::string_view line) {
  std::string text = "\"";
  for (char c : line.substr(0, 40)) {
    // Control bytes and DEL become '?'; bytes of 0x80 and above pass through unchanged.
    text += static_cast<unsigned char>(c) >= 0x20 && c != 0x7f ? c : '?';
  }
  return text + (line.size() > 40 ? "...\"" : "\"");
}

}  // namespace

std::string_view WarcHeader::Field(std::string_view name) const {
  for (const auto& [key, value] : fields) {
    if (EqualsIgnoringCase(key, name)) return value;
  }
  return {};
}

bool WarcHeader::Has(std::string_view name) const {
  return std::any_of(fields.begin(), fields.end(),
                     [&](const auto& field) { return EqualsIgnoringCase(field.first, name); });
}

WarcReader::WarcReader(IByteSource& file)
    : bytes_(file), buffer_(std::make_unique<char[]>(kBuffer)) {}

void WarcReader::Fail(std::string reason) {
  if (!failure_.empty()) return;
  failure_ = std::move(reason);
  // The failure is tied to the record being read, so the message can name where that record began.
  failureOffset_ = recordOffset_;
  // With no block left, any later Read is clipped to zero bytes.
  blockLeft_ = 0;
  inRecord_ = false;
}

bool WarcReader::Fill(std::size_t want) {
  // Makes at least `want` unread bytes lie in the buffer, first moving the unread ones to its
  // front.
  if (end_ - begin_ >= want) return true;
  if (begin_ != 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    // bufferPos_ remains the stream position of buffer_[0], so bufferPos_ + begin_ is the position
    // of the next unread byte.
    bufferPos_ += begin_;
    end_ -= begin_;
    begin_ = 0;
  }
  while (end_ < want) {
    const std::size_t got = bytes_.Read(buffer_.get() + end_, kBuffer - end_);
    end_ += got;
    if (end_ >= want) break;
    // The bytes before damaged data are still whole records: the damage is told only once
    // the record it lies in needs it, so that the message names that record.
    if (bytes_.Failed()) {
      Fail(bytes_.FailureReason());
      return false;
    }
    // A read of nothing with no failure is the end of the data: Fill returns false and leaves the
    // failure unset.
    if (got == 0) return false;
  }
  return true;
}

bool WarcReader::ReadLine(std::string& line, bool& tooLong) {
  tooLong = false;
  std::size_t searched = 0;
  for (;;) {
    // `searched` skips the bytes already scanned without finding a line feed, so no byte is
    // scanned twice as Fill adds more.
    const char* from = buffer_.get() + begin_ + searched;
    const void* lf = std::memchr(from, '\n', end_ - begin_ - searched);
    if (lf != nullptr) {
      const std::size_t length =
          static_cast<std::size_t>(static_cast<const char*>(lf) - from) + searched;
      line.assign(buffer_.get() + begin_, length);
      // Both CR LF and a bare LF end a line, and the line break itself is consumed.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      begin_ += length + 1;
      return true;
    }
    searched = end_ - begin_;
    if (searched >= kMaxHeaderLine) {
      tooLong = true;
      return false;
    }
    if (!Fill(searched + 1)) {
      // The last line of a file without a line break is no whole line either.
      return false;
    }
  }
}

bool WarcReader::Skip(std::uint64_t count) {
  while (count > 0) {
    if (begin_ == end_ && !Fill(1)) return false;
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, end_ - begin_));
    begin_ += n;
    count -= n;
  }
  return true;
}

std::size_t WarcReader::Read(char* into, std::size_t size) {
  std::size_t given = 0;
  // A read never goes past the block: `size` is clipped to what remains of the Content-Length.
  size = static_cast<std::size_t>(std::min<std::uint64_t>(size, blockLeft_));
  while (given < size) {
    if (begin_ == end_ && !Fill(1)) {
      if (failure_.empty()) {
        // For example, with a block of 1000, 400 bytes given earlier and 100 in this call, the
        // message says 500 bytes into a block of 1000.
        Fail("the record is cut short: the file ends " +
             std::to_string(blockLength_ - blockLeft_ + given) + " bytes into a block of " +
             std::to_string(blockLength_) + " (Content-Length)");
      }
      return given;
    }
    const std::size_t n = std::min(size - given, end_ - begin_);
    std::memcpy(into + given, buffer_.get() + begin_, n);
    begin_ += n;
    given += n;
  }
  // blockLeft_ is lowered only here; after a cut block, Fail has already set it to 0.
  blockLeft_ -= given;
  return given;
}

bool WarcReader::Next(WarcHeader& header) {
  if (!failure_.empty()) return false;
  if (inRecord_) {
    if (!Skip(blockLeft_)) {
      if (failure_.empty()) {
        Fail("the record is cut short: the file ends inside a block of " +
             std::to_string(blockLength_) + " bytes (Content-Length)");
      }
      return false;
    }
    blockLeft_ = 0;
    inRecord_ = false;
    // Every block is followed by two line breaks (bare line feeds from some writers); anything
    // else means the Content-Length does not fit the block.
    const bool whole = Fill(2);
    if (!failure_.empty()) return false;
    // Up to four bytes are looked at, to tell LF LF apart from CR LF CR LF.
    const std::string_view next(buffer_.get() + begin_, std::min<std::size_t>(end_ - begin_, 4));
    if (whole && next.starts_with("\n\n")) {
      begin_ += 2;
    } else if (Fill(4) && std::memcmp(buffer_.get() + begin_, "\r\n\r\n", 4) == 0) {
      begin_ += 4;
    } else if (!failure_.empty()) {
      return false;
    } else if (end_ - begin_ < 4 &&
               std::string_view("\r\n\r\n")
                   .starts_with(std::string_view(buffer_.get() + begin_, end_ - begin_))) {
      Fail("the record is cut short: the two line breaks after its block are missing");
      return false;
    } else {
      Fail("its block does not end where its Content-Length of " + std::to_string(blockLength_) +
           " says: no two line breaks follow");
      return false;
    }
  }
  // The end of the file where a record may begin is the end of the archive.
  if (!Fill(1)) {
    if (failure_.empty()) return false;
    // A failure where a record would begin is reported at that record's file offset.
    recordOffset_ = bytes_.FileOffsetOf(bufferPos_ + begin_);
    failureOffset_ = recordOffset_;
    return false;
  }
  const std::uint64_t start = bufferPos_ + begin_;
  header = WarcHeader{};
  bool tooLong = false;
  std::string line;
  const bool gotLine = ReadLine(line, tooLong);
  // The offset is looked up once the first line has been read. `start` only moves forward from
  // record to record, as FileOffsetOf requires.
  recordOffset_ = bytes_.FileOffsetOf(start);
  header.offset = recordOffset_;
  if (!failure_.empty()) {
    failureOffset_ = recordOffset_;
    return false;
  }
  if (!gotLine || !line.starts_with("WARC/")) {
    // At position 0, either case is reported as not a WARC file, quoting the line read (empty when
    // none was).
    Fail(start == 0 && !line.starts_with("WARC/")
             ? "not a WARC file: it begins with " + Quote(line)
             : "not the start of a WARC record: " + Quote(line));
    return false;
  }
  header.version = line;
  std::size_t headerSize = line.size();
  bool haveLength = false;
  for (;;) {
    if (!ReadLine(line, tooLong)) {
      if (failure_.empty()) {
        Fail(tooLong ? "a header line is longer than 64 KiB"
                     : "the record is cut short: the file ends inside its header");
      }
      return false;
    }
    if (line.empty()) break;
    headerSize += line.size();
    if (headerSize > kMaxHeader) {
      Fail("its header is longer than 1 MiB");
      return false;
    }
    // A line beginning with a space or tab continues the last field. As the very first field line,
    // it is parsed as a field of its own instead.
    if ((line[0] == ' ' || line[0] == '\t') && !header.fields.empty()) {
      // A folded line continues the field before it.
      header.fields.back().second += ' ';
      header.fields.back().second += Trim(line);
      continue;
    }
    const std::size_t colon = line.find(':');
    // A field name must not be empty, so a line that begins with a colon is refused.
    if (colon == std::string::npos || colon == 0) {
      Fail("a header line that is not a field: " + Quote(line));
      return false;
    }
    header.fields.emplace_back(std::string(Trim(std::string_view(line).substr(0, colon))),
                               std::string(Trim(std::string_view(line).substr(colon + 1))));
    // Each Content-Length field overrides any earlier one, so the last one wins.
    if (EqualsIgnoringCase(header.fields.back().first, "Content-Length")) {
      const std::string_view value = header.fields.back().second;
      std::uint64_t length = 0;
      // At most 19 digits keeps the value below 10^19, which fits in 64 bits.
      bool number = !value.empty() && value.size() <= 19;
      for (char c : value) {
        if (c < '0' || c > '9') number = false;
        if (number) length = length * 10 + static_cast<std::uint64_t>(c - '0');
      }
      if (!number) {
        Fail("its Content-Length is not a number: " + Quote(value));
        return false;
      }
      header.contentLength = length;
      haveLength = true;
    }
  }
  if (!haveLength) {
    Fail("it has no Content-Length");
    return false;
  }
  // blockLength_ is kept for messages, while blockLeft_ counts down in Read and Skip.
  blockLength_ = blockLeft_ = header.contentLength;
  inRecord_ = true;
  return true;
}

}  // namespace linkrake
