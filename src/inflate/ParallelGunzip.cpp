#include "inflate/ParallelGunzip.h"

#include <isa-l/igzip_lib.h>
#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <unordered_map>

namespace linkrake {
namespace {

// The least a gzip member takes: a 10-byte header, an empty deflate block, an 8-byte trailer.
constexpr std::size_t kSmallestMember = 20;

// Where a member may begin: gzip's signature, deflate, and no reserved flag. A member whose
// header has its own checksum is left to zlib, which checks it.
bool LooksLikeMember(const unsigned char* at, std::size_t left) {
  return left >= kSmallestMember && at[0] == 0x1f && at[1] == 0x8b && at[2] == 8 &&
         (at[3] & 0xe2) == 0;
}

std::size_t NextLookAlike(const unsigned char* data, std::size_t from, std::size_t end) {
  while (from < end) {
    const void* hit = std::memchr(data + from, 0x1f, end - from);
    if (hit == nullptr) return end;
    const auto at = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - data);
    if (LooksLikeMember(data + at, end - at)) return at;
    from = at + 1;
  }
  return end;
}

std::uint32_t Little32(const unsigned char* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

}  // namespace

// Output grown without clearing it first.
struct ParallelGunzip::OutBuffer {
  std::unique_ptr<unsigned char[]> data;
  std::size_t size = 0;
  std::size_t capacity = 0;
  void Room(std::size_t more) {
    if (size + more <= capacity) return;
    const std::size_t grown = std::max(size + more, capacity + capacity / 2);
    auto bigger = std::make_unique_for_overwrite<unsigned char[]>(grown);
    if (size != 0) std::memcpy(bigger.get(), data.get(), size);
    data = std::move(bigger);
    capacity = grown;
  }
};

namespace {

using OutBuffer = ParallelGunzip::OutBuffer;

enum class Outcome { Done, Failed, TooLarge };

// Inflates the member at `in` whole into `out`; `used` is its compressed length.
Outcome InflateMember(libdeflate_decompressor* inflater, const unsigned char* in, std::size_t left,
                      OutBuffer& out, std::size_t bound, std::size_t& used) {
  if (!LooksLikeMember(in, left)) return Outcome::Failed;
  // The member most likely ends where the next look-alike begins, and its last four bytes
  // then give its inflated size: room enough at the first try. Where that size cannot be right
  // (a look-alike inside compressed data, or none), deflate's usual ratio gives the room.
  const std::size_t next = NextLookAlike(in, kSmallestMember, left);
  const std::size_t told = Little32(in + next - 4);
  std::size_t room = next < left && told <= next * 64 ? told + 1 : next * 8;
  room = std::clamp<std::size_t>(room, 4096, bound);
  for (;;) {
    out.Room(room);
    std::size_t got = 0;
    const libdeflate_result result = libdeflate_gzip_decompress_ex(
        inflater, in, left, out.data.get() + out.size, room, &used, &got);
    if (result == LIBDEFLATE_SUCCESS) {
      out.size += got;
      return Outcome::Done;
    }
    if (result != LIBDEFLATE_INSUFFICIENT_SPACE) return Outcome::Failed;
    if (room >= bound) return Outcome::TooLarge;
    room = std::min(room * 2, bound);
  }
}

// The rest of the input for the owner: the bytes still held, then the input itself.
class RestSource : public IByteSource {
 public:
  RestSource(std::string held, IByteSource& input) : held_(std::move(held)), input_(input) {}
  std::size_t Read(char* into, std::size_t size) override {
    const std::size_t n = std::min(size, held_.size() - at_);
    std::memcpy(into, held_.data() + at_, n);
    at_ += n;
    if (n == size) return n;
    return n + input_.Read(into + n, size - n);
  }
  bool Failed() const override { return input_.Failed(); }
  std::string FailureReason() const override { return input_.FailureReason(); }

 private:
  std::string held_;
  std::size_t at_ = 0;
  IByteSource& input_;
};

}  // namespace

struct ParallelGunzip::Piece {
  struct Member {
    std::size_t start = 0, end = 0;  // in the window
    std::size_t outAt = 0, outSize = 0;
  };
  std::size_t from = 0, to = 0;
  std::size_t stoppedAt = SIZE_MAX;  // the member it could not inflate
  std::vector<Member> members;
  OutBuffer out;

  void Inflate(libdeflate_decompressor* inflater, const unsigned char* window, std::size_t size,
               std::size_t bound, std::size_t outputBound, bool moreInput) {
    std::size_t at = from;
    // Data that inflates a hundredfold would otherwise fill memory: a piece stops at its share
    // of the window's output, and the rest of the window waits for the next round.
    while (at < to && out.size < outputBound) {
      // A member no other follows in the window is most likely cut by its end: it waits for
      // the next window rather than being inflated in vain.
      if (moreInput && NextLookAlike(window, at + kSmallestMember, size) == size) return;
      std::size_t used = 0;
      const std::size_t outAt = out.size;
      if (InflateMember(inflater, window + at, size - at, out, bound, used) != Outcome::Done) {
        stoppedAt = at;
        return;
      }
      members.push_back({at, at + used, outAt, out.size - outAt});
      at += used;
    }
  }
};

ParallelGunzip::ParallelGunzip(IByteSource& compressed, std::string prefix, Options options)
    : compressed_(compressed), options_(options) {
  threads_ =
      options_.threads != 0 ? options_.threads : std::max(1u, std::thread::hardware_concurrency());
  threads_ = std::min(threads_, 16u);
  buffer_.assign(prefix.begin(), prefix.end());
  for (unsigned i = 0; i < threads_; ++i) decompressors_.push_back(libdeflate_alloc_decompressor());
  pieces_.resize(threads_);
  ownBuffer_ = std::make_unique<OutBuffer>();
  for (unsigned i = 1; i < threads_; ++i) helpers_.emplace_back([this, i] { Help(i); });
  thread_ = std::thread([this] { Run(); });
}

ParallelGunzip::~ParallelGunzip() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
  {
    std::lock_guard lock(helpMutex_);
    helpersStop_ = true;
  }
  helpChanged_.notify_all();
  for (auto& helper : helpers_) helper.join();
  for (void* inflater : decompressors_) {
    if (inflater != nullptr)
      libdeflate_free_decompressor(static_cast<libdeflate_decompressor*>(inflater));
  }
}

void ParallelGunzip::Help(unsigned i) {
  std::uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock lock(helpMutex_);
      helpChanged_.wait(lock, [&] { return helpersStop_ || round_ != seen; });
      if (helpersStop_) return;
      seen = round_;
    }
    if (pieces_[i].from < pieces_[i].to) {
      pieces_[i].Inflate(static_cast<libdeflate_decompressor*>(decompressors_[i]), buffer_.data(),
                         buffer_.size(), options_.memberBound, options_.windowOutput / threads_,
                         !inputEnd_);
    }
    {
      std::lock_guard lock(helpMutex_);
      --piecesLeft_;
    }
    helpChanged_.notify_all();
  }
}

void ParallelGunzip::Bytes::resize(std::size_t size) {
  if (size > capacity_) {
    auto bigger = std::make_unique_for_overwrite<char[]>(size);
    if (size_ != 0) std::memcpy(bigger.get(), data_.get(), size_);
    data_ = std::move(bigger);
    capacity_ = size;
  }
  size_ = size;
}

ParallelGunzip::Bytes ParallelGunzip::FreshBytes() {
  std::lock_guard lock(mutex_);
  if (spare_.empty()) return {};
  Bytes bytes = std::move(spare_.back());
  spare_.pop_back();
  return bytes;
}

bool ParallelGunzip::Fill(std::size_t want) {
  while (buffer_.size() - pos_ < want && !inputEnd_) {
    const std::size_t had = buffer_.size();
    const std::size_t ask = std::max<std::size_t>(want - (had - pos_), 1 << 16);
    buffer_.resize(had + ask);
    const std::size_t got = compressed_.Read(reinterpret_cast<char*>(buffer_.data() + had), ask);
    if (compressed_.Failed()) {
      // The owner meets the failure itself, after the bytes before it, as it always did.
      buffer_.resize(had);
      readFailed_ = inputEnd_ = true;
      break;
    }
    buffer_.resize(had + got);
    if (got < ask) inputEnd_ = true;
  }
  return buffer_.size() - pos_ >= want;
}

bool ParallelGunzip::Push(Batch batch) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return stop_ || queuedBytes_ < options_.queued; });
  if (stop_) return false;
  queuedBytes_ += batch.bytes.size();
  queue_.push_back(std::move(batch));
  lock.unlock();
  changed_.notify_all();
  return true;
}

void ParallelGunzip::Finish(bool handOver, std::uint64_t skip) {
  std::lock_guard lock(mutex_);
  handOverAtEnd_ = handOver;
  if (handOver) {
    restOffset_ = base_ + pos_;
    restSkip_ = skip;
    restBytes_.assign(reinterpret_cast<const char*>(buffer_.data() + pos_), buffer_.size() - pos_);
  }
  finished_ = true;
  changed_.notify_all();
}

void ParallelGunzip::Run() {
  for (;;) {
    // Keep the window's unread bytes at its front.
    if (pos_ != 0) {
      buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(pos_));
      base_ += pos_;
      pos_ = 0;
    }
    Fill(options_.window);
    if (buffer_.empty() && inputEnd_) {
      // Nothing more: a clean end, unless the input failed or held nothing at all, which the
      // owner words.
      Finish(readFailed_ || base_ == 0, 0);
      return;
    }
    {
      std::lock_guard lock(mutex_);
      if (stop_) return;
    }
    const std::size_t before = pos_;
    if (InflateWindow()) continue;
    if (pos_ > before && !inputEnd_) continue;  // the member at pos_ may only be cut by the window
    // The member at the front of a full window, or at the end of the input: stream it, or let
    // the owner see what is wrong with it.
    if (inputEnd_ && !LooksLikeMember(buffer_.data() + pos_, buffer_.size() - pos_)) {
      Finish(true, 0);
      return;
    }
    if (!StreamMember()) return;
  }
}

bool ParallelGunzip::InflateWindow() {
  const unsigned char* window = buffer_.data();
  const std::size_t size = buffer_.size();
  // Pieces cut at look-alikes, one a thread.
  std::vector<Piece>& pieces = pieces_;
  std::size_t from = pos_;
  for (unsigned i = 0; i < threads_; ++i) {
    const std::size_t target = pos_ + (size - pos_) * (i + 1) / threads_;
    const std::size_t to = i + 1 == threads_ || from >= size
                               ? size
                               : NextLookAlike(window, std::max(target, from + 1), size);
    pieces[i].from = std::min(from, size);
    pieces[i].to = to;
    pieces[i].members.clear();
    pieces[i].stoppedAt = SIZE_MAX;
    pieces[i].out.size = 0;
    from = to;
  }
  {
    std::unique_lock lock(helpMutex_);
    piecesLeft_ = threads_ - 1;
    ++round_;
  }
  helpChanged_.notify_all();
  pieces[0].Inflate(static_cast<libdeflate_decompressor*>(decompressors_[0]), window, size,
                    options_.memberBound, options_.windowOutput / threads_, !inputEnd_);
  {
    std::unique_lock lock(helpMutex_);
    helpChanged_.wait(lock, [&] { return piecesLeft_ == 0; });
  }
  // The chain of members from pos_: each piece's members count from the first one the chain
  // reaches; a gap is inflated here.
  std::unordered_map<std::size_t, std::pair<std::size_t, std::size_t>> byStart;
  for (std::size_t p = 0; p < pieces.size(); ++p) {
    for (std::size_t m = 0; m < pieces[p].members.size(); ++m) {
      byStart.emplace(pieces[p].members[m].start, std::make_pair(p, m));
    }
  }
  Batch batch;
  batch.bytes = FreshBytes();
  OutBuffer& own = *ownBuffer_;
  own.size = 0;
  std::vector<std::pair<const Piece::Member*, const OutBuffer*>> chain;
  std::deque<Piece::Member> ownMembers;  // stays where it is as it grows
  bool whole = true;
  std::size_t at = pos_;
  std::size_t chained = 0;
  while (at < size && chained < options_.windowOutput) {
    const auto found = byStart.find(at);
    if (found != byStart.end()) {
      const Piece& piece = pieces[found->second.first];
      const Piece::Member& member = piece.members[found->second.second];
      chain.emplace_back(&member, &piece.out);
      chained += member.outSize;
      at = member.end;
      continue;
    }
    std::size_t used = 0;
    const std::size_t outAt = own.size;
    // Not again where a piece failed, nor where no other member follows in the window (it
    // is cut by the window's end, or larger than a window: streamed then).
    const bool tried = std::any_of(pieces.begin(), pieces.end(),
                                   [&](const Piece& piece) { return piece.stoppedAt == at; }) ||
                       (!inputEnd_ && NextLookAlike(window, at + kSmallestMember, size) == size);
    if (tried ||
        InflateMember(static_cast<libdeflate_decompressor*>(decompressors_[0]), window + at,
                      size - at, own, options_.memberBound, used) != Outcome::Done) {
      whole = false;
      break;
    }
    ownMembers.push_back({at, at + used, outAt, own.size - outAt});
    chain.emplace_back(&ownMembers.back(), &own);
    chained += ownMembers.back().outSize;
    at += used;
  }
  std::size_t total = 0;
  for (const auto& link : chain) total += link.first->outSize;
  batch.bytes.resize(total);
  std::size_t written = 0;
  for (const auto& [member, out] : chain) {
    batch.members.emplace_back(written, base_ + member->start);
    std::memcpy(batch.bytes.data() + written, out->data.get() + member->outAt, member->outSize);
    written += member->outSize;
  }
  batch.membersEnded = chain.size();
  pos_ = at;
  if (!chain.empty() && !Push(std::move(batch))) return false;
  return whole;
}

bool ParallelGunzip::StreamMember() {
  inflate_state state;
  isal_inflate_init(&state);
  state.crc_flag = ISAL_GZIP;
  // The member's compressed bytes stay held, as long as they are few enough, so that the owner
  // can inflate it again to tell what is wrong with it.
  bool held = true;
  std::size_t consumed = pos_;
  std::uint64_t given = 0;
  std::uint64_t memberOffset = base_ + pos_;
  Batch batch;
  batch.bytes = FreshBytes();
  batch.bytes.resize(options_.streamChunk);
  std::size_t filled = 0;
  bool first = true;
  auto giveBatch = [&](bool ended) {
    batch.bytes.resize(filled);
    if (first) batch.members.emplace_back(0, memberOffset);
    first = false;
    batch.membersEnded = ended ? 1 : 0;
    given += filled;
    const bool ok = Push(std::move(batch));
    batch = Batch{};
    batch.bytes = FreshBytes();
    batch.bytes.resize(options_.streamChunk);
    filled = 0;
    return ok;
  };
  auto damaged = [&](std::string reason, bool cutShort) {
    if (held) {
      Finish(true, given);
    } else {
      std::lock_guard lock(mutex_);
      damage_ = std::move(reason);
      cutShort_ = cutShort;
      finished_ = true;
      changed_.notify_all();
    }
    return false;
  };
  for (;;) {
    state.next_in = buffer_.data() + consumed;
    state.avail_in = static_cast<std::uint32_t>(buffer_.size() - consumed);
    state.next_out = reinterpret_cast<std::uint8_t*>(batch.bytes.data() + filled);
    state.avail_out = static_cast<std::uint32_t>(options_.streamChunk - filled);
    const std::uint32_t inBefore = state.avail_in;
    const std::size_t filledBefore = filled;
    const int status = isal_inflate(&state);
    consumed = static_cast<std::size_t>(state.next_in - buffer_.data());
    filled = options_.streamChunk - state.avail_out;
    const bool stuck = state.avail_in == inBefore && filled == filledBefore;
    if (status < 0) {
      static const char* const kWhy[] = {"",
                                         "invalid block type",
                                         "invalid code",
                                         "invalid distance too far back",
                                         "incorrect header check",
                                         "unknown compression method",
                                         "incorrect data check"};
      const int index = -status;
      return damaged(index < 7 ? kWhy[index] : "invalid data", false);
    }
    if (state.block_state == ISAL_BLOCK_FINISH) {
      if (!giveBatch(true)) return false;
      pos_ = consumed;
      return true;
    }
    if (filled == options_.streamChunk && !giveBatch(false)) return false;
    if ((state.avail_in == 0 && state.avail_out != 0) || stuck) {
      // More input: kept after the member's start while it may be needed again.
      if (held && buffer_.size() - pos_ + options_.window > options_.keepForReplay) {
        held = false;
      }
      if (!held) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(consumed));
        base_ += consumed;
        consumed = pos_ = 0;
      }
      const std::size_t had = buffer_.size();
      if (inputEnd_) return damaged("unexpected end of gzip data", true);
      Fill(buffer_.size() - pos_ + options_.window);
      if (readFailed_ && !held) {
        std::lock_guard lock(mutex_);
        damage_ = compressed_.FailureReason();
        finished_ = true;
        changed_.notify_all();
        return false;
      }
      if (buffer_.size() == had) return damaged("unexpected end of gzip data", true);
    }
  }
}

std::size_t ParallelGunzip::Read(char* into, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    if (currentAt_ == current_.bytes.size()) {
      membersEnded_ += current_.membersEnded;
      current_.membersEnded = 0;
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return !queue_.empty() || finished_; });
      if (queue_.empty()) {
        handOver_ = handOverAtEnd_;
        break;
      }
      if (current_.bytes.capacity() != 0 && spare_.size() < 2) {
        spare_.push_back(std::move(current_.bytes));
      }
      current_ = std::move(queue_.front());
      queue_.pop_front();
      queuedBytes_ -= current_.bytes.size();
      lock.unlock();
      changed_.notify_all();
      currentAt_ = 0;
      for (const auto& [at, offset] : current_.members) members_.emplace_back(given_ + at, offset);
    }
    const std::size_t n = std::min(size - done, current_.bytes.size() - currentAt_);
    std::memcpy(into + done, current_.bytes.data() + currentAt_, n);
    currentAt_ += n;
    done += n;
    given_ += n;
  }
  return done;
}

std::unique_ptr<IByteSource> ParallelGunzip::TakeRest() {
  if (thread_.joinable()) thread_.join();
  return std::make_unique<RestSource>(std::move(restBytes_), compressed_);
}

}  // namespace linkrake
