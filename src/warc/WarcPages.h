#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "extract/ByteSources.h"
#include "warc/ContentDecoders.h"
#include "warc/WarcReader.h"

namespace linkrake {

// How many records of one WARC-Type were searched and passed over.
struct WarcRecordCount {
  std::string type;
  std::size_t searched = 0;
  std::size_t skipped = 0;
};

// The pages of a WARC file, one after the other: the records worth searching, each as the
// payload a browser would have shown (HTTP headers taken off, chunked transfer coding and
// gzip, deflate, brotli or zstd content coding undone) with the address it came from.
//
// By default: response records with an HTTP status of 200 to 299 and resource records of
// http, https and ftp addresses, of a text media type (text/*, XHTML, XML, or none given);
// with allRecords every response and such resource record. Never requests, metadata,
// warcinfo, conversions or revisits. A payload whose coding cannot be undone is given as it
// was stored; one cut short by the crawler (WARC-Truncated) as far as it goes.
class WarcPages {
 public:
  // Payloads up to this size are handed on in memory; larger ones are streamed.
  static constexpr std::size_t kInMemory = std::size_t{8} << 20;

  WarcPages(IByteSource& file, bool allRecords, std::size_t inMemory = kInMemory);
  ~WarcPages();
  WarcPages(const WarcPages&) = delete;
  WarcPages& operator=(const WarcPages&) = delete;

  // Moves to the next page; false at the end of the archive or when it is damaged (Failed).
  bool Next();

  // The page's address: the record's WARC-Target-URI without angle brackets.
  const std::string& Address() const { return address_; }
  const WarcHeader& Header() const { return header_; }
  // The payload, in memory, or else as a stream that gives it once.
  bool InMemory() const { return stream_ == nullptr; }
  std::string_view Bytes() const { return bytes_; }
  IByteSource& Stream() { return *stream_; }

  // Whether the archive is damaged, why, and at which record.
  bool Failed() const { return reader_.Failed(); }
  std::string FailureReason() const { return reader_.FailureReason(); }
  std::uint64_t FailureOffset() const { return reader_.FailureOffset(); }

  const std::vector<WarcRecordCount>& Counts() const { return counts_; }

 private:
  enum class Choice { Search, Skip, Failed };
  Choice Take();
  Choice TakeResponse();
  // The rest of the block after `prefix` (its first bytes, already read), as it is.
  Choice TakeAsStored(std::string_view prefix);
  // The rest of the block after `prefix`, its codings (outermost first) undone.
  Choice TakeDecoded(std::string_view prefix, const std::vector<std::string>& codings);
  // Builds the decoders over stored_; false when a coding is not known.
  bool BuildDecoders(const std::vector<std::string>& codings);
  void Count(std::string_view type, bool searched);

  WarcReader reader_;
  bool allRecords_;
  std::size_t inMemory_;
  WarcHeader header_;
  std::string address_;
  std::string head_;    // the first bytes of a block
  std::string stored_;  // a coded payload as stored
  std::string page_;    // a payload held in memory
  std::string_view bytes_;
  IByteSource* stream_ = nullptr;
  std::unique_ptr<IByteSource> prefixed_;
  std::unique_ptr<MemoryByteSource> storedSource_;
  std::vector<std::unique_ptr<DecodingSource>> decoders_;
  std::vector<WarcRecordCount> counts_;
};

}  // namespace linkrake
