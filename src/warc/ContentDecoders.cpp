#include "warc/ContentDecoders.h"

#include <brotli/decode.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace linkrake {
namespace {

constexpr std::size_t kInput = std::size_t{1} << 16;
constexpr std::size_t kMaxChunkLine = 4096;

bool EqualsLower(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] + 32) : text[i];
    if (c != lower[i]) return false;
  }
  return true;
}

// The coded bytes through an input buffer, for decoders that take them a block at a time.
class BufferedDecoder : public DecodingSource {
 public:
  explicit BufferedDecoder(IByteSource& coded)
      : DecodingSource(coded), input_(std::make_unique<unsigned char[]>(kInput)) {}

 protected:
  // Makes input available; false when the coded source has nothing more (or failed).
  bool Refill() {
    if (avail_ != 0) return true;
    if (inputEnd_) return false;
    const std::size_t got = coded_.Read(reinterpret_cast<char*>(input_.get()), kInput);
    if (coded_.Failed()) {
      CodedFailed();
      inputEnd_ = true;
      return false;
    }
    if (got < kInput) inputEnd_ = true;
    next_ = input_.get();
    avail_ = got;
    return got != 0;
  }

  std::unique_ptr<unsigned char[]> input_;
  const unsigned char* next_ = nullptr;
  std::size_t avail_ = 0;
  bool inputEnd_ = false;
  bool done_ = false;
};

class ChunkedDecoder : public BufferedDecoder {
 public:
  using BufferedDecoder::BufferedDecoder;

  std::size_t Read(char* into, std::size_t size) override {
    std::size_t given = 0;
    while (given < size && !done_ && !Failed()) {
      if (chunkLeft_ > 0) {
        if (!Refill()) {
          if (!Failed()) EndedEarly("the chunked body ends inside a chunk");
          break;
        }
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>({chunkLeft_, avail_, size - given}));
        std::memcpy(into + given, next_, n);
        next_ += n;
        avail_ -= n;
        chunkLeft_ -= n;
        given += n;
        continue;
      }
      std::string line;
      if (!ReadLine(line)) break;
      if (afterChunk_) {
        // The line break that ends a chunk's data.
        afterChunk_ = false;
        if (!line.empty()) Fail("a chunk is longer than its size says");
        continue;
      }
      if (inTrailer_) {
        if (line.empty()) done_ = true;
        continue;
      }
      std::uint64_t chunk = 0;
      std::size_t digits = 0;
      for (char c : line) {
        int value = -1;
        if (c >= '0' && c <= '9') value = c - '0';
        if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
        if (value < 0) break;
        if (++digits > 15) break;
        chunk = chunk * 16 + static_cast<std::uint64_t>(value);
      }
      const std::string_view rest = std::string_view(line).substr(digits);
      if (digits == 0 || digits > 15 ||
          (!rest.empty() && rest.front() != ';' && rest.front() != ' ' && rest.front() != '\t')) {
        Fail("not a chunk size: the body is not chunked as its header says");
        break;
      }
      if (chunk == 0) {
        inTrailer_ = true;
      } else {
        chunkLeft_ = chunk;
        afterChunk_ = true;
      }
    }
    return given;
  }

 private:
  // One line of the coding (a size, a chunk's end, a trailer field) without its line break.
  bool ReadLine(std::string& line) {
    for (;;) {
      if (!Refill()) {
        if (!Failed()) EndedEarly("the chunked body ends before its last chunk");
        return false;
      }
      const void* lf = std::memchr(next_, '\n', avail_);
      const std::size_t n =
          lf ? static_cast<std::size_t>(static_cast<const unsigned char*>(lf) - next_) : avail_;
      line.append(reinterpret_cast<const char*>(next_), n);
      next_ += n;
      avail_ -= n;
      if (line.size() > kMaxChunkLine) {
        Fail("a line of the chunked coding is too long");
        return false;
      }
      if (lf) {
        ++next_;
        --avail_;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
      }
    }
  }

  std::uint64_t chunkLeft_ = 0;
  bool afterChunk_ = false;
  bool inTrailer_ = false;
};

// gzip, and deflate both as HTTP means it (zlib's format) and as some servers send it (raw).
class ZlibDecoder : public BufferedDecoder {
 public:
  ZlibDecoder(IByteSource& coded, bool gzip) : BufferedDecoder(coded), gzip_(gzip) {}
  ~ZlibDecoder() override {
    if (ready_) inflateEnd(&stream_);
  }

  std::size_t Read(char* into, std::size_t size) override {
    std::size_t given = 0;
    while (given < size && !done_ && !Failed()) {
      // With all the input taken, zlib may still hold output: it is asked until it has none.
      if (avail_ == 0 && (Refill(), Failed())) break;
      if (!ready_) {
        if (avail_ == 0) {
          EndedEarly("the compressed body is empty");
          break;
        }
        if (!Start()) break;
      }
      const std::size_t want = std::min<std::size_t>(size - given, UINT_MAX);
      stream_.next_in = const_cast<unsigned char*>(next_);
      stream_.avail_in = static_cast<uInt>(std::min<std::size_t>(avail_, UINT_MAX));
      stream_.next_out = reinterpret_cast<unsigned char*>(into + given);
      stream_.avail_out = static_cast<uInt>(want);
      const int status = inflate(&stream_, Z_NO_FLUSH);
      const std::size_t used = static_cast<std::size_t>(stream_.next_in - next_);
      next_ += used;
      avail_ -= used;
      const std::size_t out = want - stream_.avail_out;
      given += out;
      if (status == Z_STREAM_END) {
        done_ = true;
      } else if (status == Z_DATA_ERROR || status == Z_NEED_DICT || status == Z_MEM_ERROR) {
        Fail(std::string("not valid compressed data (") +
             (stream_.msg != nullptr ? stream_.msg : "invalid data") + ")");
      } else if (out == 0 && used == 0 && avail_ == 0 && inputEnd_) {
        EndedEarly("the compressed body ends too early");
      }
    }
    return given;
  }

 private:
  bool Start() {
    int bits = 15 + 32;  // gzip or zlib, told by the header
    if (!gzip_) {
      // deflate: zlib's format when its two header bytes say so, raw deflate otherwise.
      const bool zlibHeader =
          avail_ >= 2 && (next_[0] & 0x0f) == 8 && ((next_[0] << 8) | next_[1]) % 31 == 0;
      bits = zlibHeader ? 15 : -15;
    }
    ready_ = inflateInit2(&stream_, bits) == Z_OK;
    if (!ready_) Fail("not enough memory to decompress");
    return ready_;
  }

  bool gzip_;
  z_stream stream_{};
  bool ready_ = false;
};

class BrotliDecoder : public BufferedDecoder {
 public:
  explicit BrotliDecoder(IByteSource& coded)
      : BufferedDecoder(coded), state_(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr)) {
    if (state_ == nullptr) Fail("not enough memory to decompress");
  }
  ~BrotliDecoder() override {
    if (state_ != nullptr) BrotliDecoderDestroyInstance(state_);
  }

  std::size_t Read(char* into, std::size_t size) override {
    std::size_t given = 0;
    while (given < size && !done_ && !Failed()) {
      if (needInput_ && !Refill()) {
        if (!Failed()) EndedEarly("the compressed body ends too early");
        break;
      }
      std::size_t availOut = size - given;
      auto* nextOut = reinterpret_cast<std::uint8_t*>(into + given);
      const BrotliDecoderResult result =
          BrotliDecoderDecompressStream(state_, &avail_, &next_, &availOut, &nextOut, nullptr);
      given = size - availOut;
      needInput_ = result == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT;
      if (result == BROTLI_DECODER_RESULT_SUCCESS) {
        done_ = true;
      } else if (result == BROTLI_DECODER_RESULT_ERROR) {
        Fail(std::string("not valid brotli data (") +
             BrotliDecoderErrorString(BrotliDecoderGetErrorCode(state_)) + ")");
      }
    }
    return given;
  }

 private:
  BrotliDecoderState* state_;
  bool needInput_ = true;
};

class ZstdDecoder : public BufferedDecoder {
 public:
  explicit ZstdDecoder(IByteSource& coded) : BufferedDecoder(coded), stream_(ZSTD_createDStream()) {
    if (stream_ == nullptr) Fail("not enough memory to decompress");
  }
  ~ZstdDecoder() override {
    if (stream_ != nullptr) ZSTD_freeDStream(stream_);
  }

  std::size_t Read(char* into, std::size_t size) override {
    std::size_t given = 0;
    while (given < size && !done_ && !Failed()) {
      // With all the input taken, zstd may still hold output: it is asked until it has none.
      if (avail_ == 0 && (Refill(), Failed())) break;
      ZSTD_inBuffer in{next_, avail_, 0};
      ZSTD_outBuffer out{into + given, size - given, 0};
      const std::size_t hint = ZSTD_decompressStream(stream_, &out, &in);
      next_ += in.pos;
      avail_ -= in.pos;
      given += out.pos;
      if (ZSTD_isError(hint)) {
        Fail(std::string("not valid zstd data (") + ZSTD_getErrorName(hint) + ")");
      } else if (out.pos == 0 && in.pos == 0 && avail_ == 0 && inputEnd_) {
        // The coded bytes ended: after a whole frame that is the end, else the data is cut.
        if (inFrame_) {
          EndedEarly("the compressed body ends too early");
        } else {
          done_ = true;
        }
      } else {
        // 0: a frame ended; another may follow.
        inFrame_ = hint != 0;
      }
    }
    return given;
  }

 private:
  ZSTD_DStream* stream_;
  bool inFrame_ = true;
};

}  // namespace

std::unique_ptr<DecodingSource> MakeChunkedDecoder(IByteSource& coded) {
  return std::make_unique<ChunkedDecoder>(coded);
}

std::unique_ptr<DecodingSource> MakeContentDecoder(std::string_view coding, IByteSource& coded) {
  if (EqualsLower(coding, "gzip") || EqualsLower(coding, "x-gzip")) {
    return std::make_unique<ZlibDecoder>(coded, true);
  }
  if (EqualsLower(coding, "deflate")) return std::make_unique<ZlibDecoder>(coded, false);
  if (EqualsLower(coding, "br")) return std::make_unique<BrotliDecoder>(coded);
  if (EqualsLower(coding, "zstd")) return std::make_unique<ZstdDecoder>(coded);
  return nullptr;
}

}  // namespace linkrake
