#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "extract/ByteSources.h"

namespace linkrake {

// Inflates a run of gzip members (a .warc.gz holds one a record) on every core, ahead of the
// reader, in a thread of its own. The compressed input is read a window at a time; the window
// is cut at places that look like the start of a member and each piece is inflated whole,
// member by member, by libdeflate on its own thread. A piece counts only once the member
// before it is seen to end exactly where the piece begins, so a look-alike inside compressed
// data costs time, never bytes. A member whose output would pass a bound, or whose compressed
// bytes do not fit in a window, is streamed through ISA-L's igzip instead: a single-member
// stream is inflated on that thread while the reader scans.
//
// It never words a damage: at the first member it cannot inflate cleanly (bad data, the input
// ending inside it, bytes that are not gzip, a read that fails) it stops and hands the rest of
// the input, from that member's start, back to its owner, who inflates it with zlib as before
// and so reports exactly what it always reported. Only a damaged member too large to keep is
// told here (DamageReason).
class ParallelGunzip {
 public:
  struct Options {
    unsigned threads = 0;                              // 0: one a core
    std::size_t window = std::size_t{128} << 10;       // compressed bytes inflated at once
    std::size_t memberBound = std::size_t{4} << 20;    // larger members stream
    std::size_t queued = std::size_t{2} << 20;         // inflated bytes kept ahead of the reader
    std::size_t windowOutput = std::size_t{2} << 20;   // inflated bytes of a window, about
    std::size_t keepForReplay = std::size_t{8} << 20;  // compressed bytes of a streamed member
    std::size_t streamChunk = std::size_t{1} << 20;  // a streamed member's bytes handed on at once
    // Input shorter than this is inflated on the reader's thread, sooner than threads start.
    std::size_t smallestInput = std::size_t{64} << 10;
  };

  // `prefix`: the input's first bytes, already read from `compressed` by the owner.
  ParallelGunzip(IByteSource& compressed, std::string prefix, Options options);
  ~ParallelGunzip();
  ParallelGunzip(const ParallelGunzip&) = delete;
  ParallelGunzip& operator=(const ParallelGunzip&) = delete;

  // Inflated bytes; fewer than asked only at the end, or where the owner must take over.
  std::size_t Read(char* into, std::size_t size);
  // The members begun in the bytes read so far, not taken yet: (position in the inflated
  // bytes, offset in the compressed input).
  std::deque<std::pair<std::uint64_t, std::uint64_t>>& Members() { return members_; }
  std::uint64_t MembersDone() const { return membersEnded_; }

  // After Read came short: whether the owner must inflate the rest itself.
  bool HandedOver() const { return handOver_; }
  // The rest of the compressed input from the member the owner takes over with (only after
  // HandedOver): its offset in the input, and how many of its inflated bytes were read already.
  std::unique_ptr<IByteSource> TakeRest();
  std::uint64_t RestOffset() const { return restOffset_; }
  std::uint64_t RestSkip() const { return restSkip_; }
  // A damaged member too large to hand over: why ("" when none), whether the input ended in it.
  const std::string& DamageReason() const { return damage_; }
  bool DamageIsCutShort() const { return cutShort_; }

 private:
  // Bytes grown without clearing them first, and kept for the next batch.
  class Bytes {
   public:
    Bytes() = default;
    Bytes(Bytes&& other) noexcept { *this = std::move(other); }
    Bytes& operator=(Bytes&& other) noexcept {
      data_ = std::move(other.data_);
      size_ = std::exchange(other.size_, 0);
      capacity_ = std::exchange(other.capacity_, 0);
      return *this;
    }
    char* data() { return data_.get(); }
    const char* data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    void resize(std::size_t size);

   private:
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
  };
  struct Batch {
    Bytes bytes;
    std::vector<std::pair<std::size_t, std::uint64_t>> members;  // (offset in bytes, file offset)
    std::uint64_t membersEnded = 0;
  };
  struct Piece;

 public:
  struct OutBuffer;

 private:
  void Run();
  // The helpers' loop: piece i of each window the coordinator hands out.
  void Help(unsigned i);
  Bytes FreshBytes();
  // Reads the input until the buffer holds `want` bytes; false at its end or on a failure.
  bool Fill(std::size_t want);
  bool Push(Batch batch);
  // Inflates the window from pos_, as far as its output bound; false when a member at pos_
  // cannot be inflated whole.
  bool InflateWindow();
  // Streams the member at pos_ through igzip; false when it stops the work.
  bool StreamMember();
  void Finish(bool handOver, std::uint64_t skip);

  IByteSource& compressed_;
  Options options_;
  unsigned threads_;
  // The window: compressed bytes from the file offset base_.
  std::vector<unsigned char> buffer_;
  std::size_t pos_ = 0;  // the next member's start in the buffer
  std::uint64_t base_ = 0;
  bool inputEnd_ = false;
  bool readFailed_ = false;
  std::vector<void*> decompressors_;
  // Kept from window to window, so that their memory is reused rather than taken anew.
  std::vector<Piece> pieces_;
  std::unique_ptr<OutBuffer> ownBuffer_;
  std::vector<std::thread> helpers_;
  std::mutex helpMutex_;
  std::condition_variable helpChanged_;
  std::uint64_t round_ = 0;  // windows handed to the helpers
  unsigned piecesLeft_ = 0;  // pieces of this round not done
  bool helpersStop_ = false;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Batch> queue_;
  std::vector<Bytes> spare_;  // batch bytes read, for the next batches
  std::size_t queuedBytes_ = 0;
  bool finished_ = false;
  bool stop_ = false;
  // Set by the thread before finished_.
  bool handOverAtEnd_ = false;
  std::uint64_t restOffset_ = 0;
  std::uint64_t restSkip_ = 0;
  std::string restBytes_;
  std::string damage_;
  bool cutShort_ = false;

  // The reader's side.
  Batch current_;
  std::size_t currentAt_ = 0;
  std::uint64_t given_ = 0;
  std::uint64_t membersEnded_ = 0;
  bool handOver_ = false;
  std::deque<std::pair<std::uint64_t, std::uint64_t>> members_;
  std::thread thread_;
};

}  // namespace linkrake
