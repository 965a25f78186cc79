#pragma once
#include <string.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

#include "extract/ByteSources.h"
#include "extract/LinkCandidates.h"

namespace linkrake {

// Reads a file as lines the way a text-mode stream with a 10,000-byte line buffer does:
// LF ends a line, a CR right before it belongs to the line break, a lone CR is an ordinary
// byte, a 0x1A byte ends the input, and a NUL ends the text of its line. A line longer than
// 9,999 bytes comes as several lines of up to 9,999 bytes each. After the last line break the
// rest of the file is one more line (empty when the file ends with a line break).
//
// The file is read in large blocks into one buffer that is reused; lines are views into it.
class LineReader {
 public:
  static constexpr std::size_t kMaxLine = 9999;
  static constexpr std::size_t kBlock = std::size_t{1} << 20;

  explicit LineReader(IByteSource& source)
      : source_(&source), buffer_(std::make_unique_for_overwrite<char[]>(kBlock + kMaxLine + 2)) {}
  explicit LineReader(std::FILE* file)
      : ownSource_(std::make_unique<FileByteSource>(file)),
        source_(ownSource_.get()),
        buffer_(std::make_unique_for_overwrite<char[]>(kBlock + kMaxLine + 2)) {}

  // Calls onLine(text, mayHoldLink) for every line in order; mayHoldLink is false only for a
  // line that cannot hold a link pattern. Returns false when reading failed; the lines read
  // before the failure have been handed on.
  template <class OnLine>
  bool ForEachLine(OnLine&& onLine) {
    return Read<false>(onLine, [](std::uint64_t) {});
  }

  // The same lines, but only those that may hold a link, as onLine(text): when nobody watches
  // the progress, the lines between them need not even be found. Links are rare in most text,
  // so reading then costs little more than looking for the two bytes every link pattern has.
  // onBlock(bytes), when given, is told after each block how many bytes have been read.
  template <class OnLine, class OnBlock = void (*)(std::uint64_t)>
  bool ForEachLinkLine(
      OnLine&& onLine, OnBlock&& onBlock = [](std::uint64_t) {}) {
    return Read<true>([&](std::string_view text, bool) { onLine(text); }, onBlock);
  }

  // Reads (or decompresses) on a thread of its own while the lines are handed on here, so
  // that a pipe or compressed data keeps two cores busy. No read is made that reading on one
  // thread would not make: a block that holds a 0x1A is the last one asked for.
  void ReadAhead(bool on) { readAhead_ = on; }

 private:
  template <bool kOnlyLinkLines, class OnLine, class OnBlock>
  bool Read(OnLine&& onLine, OnBlock&& onBlock);
  template <bool kOnlyLinkLines, class OnLine, class OnBlock>
  bool ReadOnTwoThreads(OnLine&& onLine, OnBlock&& onBlock);

  std::unique_ptr<FileByteSource> ownSource_;
  IByteSource* source_;
  std::unique_ptr<char[]> buffer_;
  bool readAhead_ = false;
};

// Where SplitLines stopped: the unfinished rest begins at rest; endOfInput when a 0x1A ended
// the input (everything before it has then been handed on).
struct SplitEnd {
  std::size_t rest = 0;
  bool endOfInput = false;
};

// Splits the bytes [buf, buf + size) into lines by the rules above and hands them on as
// LineReader does. With last set the bytes after the last line break are the input's last
// line; otherwise they are an unfinished line, of which only the pieces that are sure to be
// whole go now. A 0x1A ends the input where it stands.
template <bool kOnlyLinkLines, class OnLine>
SplitEnd SplitLines(const char* buf, std::size_t size, bool last, OnLine&& onLine) {
  SplitEnd result;
  if constexpr (!kOnlyLinkLines) {
    if (const void* eof = std::memchr(buf, 0x1A, size)) {
      size = static_cast<std::size_t>(static_cast<const char*>(eof) - buf);
      last = true;
      result.endOfInput = true;
    }
  }
  std::size_t nextNul = 0;   // first NUL at or after the current piece, or size
  std::size_t nextCand = 0;  // first link candidate at or after the current piece, or size
  bool nulKnown = false;
  bool candKnown = false;
  // The first NUL or 0x1A in [from, limit), or limit. What the last search covered is kept,
  // and a search looks a little beyond what was asked (1 KB, not to the end of the bytes):
  // in link-dense text one search serves many lines, and text whose links are rare is not
  // searched twice.
  constexpr std::size_t kStopLookAhead = 1024;
  std::size_t stopFrom = 1;   // the last search covered [stopFrom, stopLimit)
  std::size_t stopLimit = 0;  // and found its first stop at stopAt (stopLimit: none)
  std::size_t stopAt = 0;
  auto NextStop = [&](std::size_t from, std::size_t limit) {
    if (from < stopFrom || from > stopAt || (stopAt == stopLimit && limit > stopLimit)) {
      stopFrom = from;
      stopLimit = std::max(limit, std::min(size, from + kStopLookAhead));
      stopAt = FindStop(buf, from, stopLimit);
    }
    return stopAt < limit ? stopAt : limit;
  };
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t knownCand = kNone;  // a candidate found by the event search
  // Hands on buf[begin, end) as one line, cut at its first NUL.
  auto emit = [&](std::size_t begin, std::size_t end) {
    if constexpr (kOnlyLinkLines) {
      // Only lines around an event come here. The next NUL is known from the event search.
      const std::size_t stop = NextStop(begin, end);
      std::size_t textEnd = end;
      if (stop < end) {
        const void* nul = std::memchr(buf + stop, 0, end - stop);
        if (nul) textEnd = static_cast<std::size_t>(static_cast<const char*>(nul) - buf);
      }
      // A candidate known to lie inside the text spares the look for one.
      const bool known = knownCand != kNone && knownCand >= begin && knownCand + 1 < textEnd;
      if (known || FindLinkCandidate(buf, begin, textEnd) < textEnd) {
        onLine(std::string_view(buf + begin, textEnd - begin), true);
      }
    } else {
      if (!nulKnown || nextNul < begin) {
        const void* nul = std::memchr(buf + begin, 0, size - begin);
        nextNul = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - buf) : size;
        nulKnown = true;
      }
      const std::size_t textEnd = nextNul < end ? nextNul : end;
      if (!candKnown || nextCand < begin) {
        nextCand = FindLinkCandidate(buf, begin, size);
        candKnown = true;
      }
      onLine(std::string_view(buf + begin, textEnd - begin), nextCand + 1 < textEnd);
    }
  };
  // Hands on buf[begin, end) as lines of at most kMaxLine bytes; an empty text is one line.
  auto emitPieces = [&](std::size_t begin, std::size_t end) {
    while (end - begin > LineReader::kMaxLine) {
      emit(begin, begin + LineReader::kMaxLine);
      begin += LineReader::kMaxLine;
    }
    emit(begin, end);
  };
  auto endInputAt = [&](std::size_t at) {
    size = at;
    last = true;
    result.endOfInput = true;
  };

  std::size_t pos = 0;
  if constexpr (kOnlyLinkLines) {
    // From one event (a candidate, a NUL, a 0x1A) to the next, found in one pass: only the
    // line around each is looked for. A candidate pair never holds a line break, so the pair
    // lies wholly inside its line.
    while (true) {
      const std::size_t event = FindLinkEvent(buf, pos, size);
      if (event >= size) break;
      if (buf[event] == 0x1A) {
        endInputAt(event);
        break;
      }
      std::size_t lineStart = pos;
      if (const void* lf = ::memrchr(buf + pos, '\n', event - pos)) {
        lineStart = static_cast<std::size_t>(static_cast<const char*>(lf) - buf) + 1;
      }
      const void* lf = std::memchr(buf + event, '\n', size - event);
      const std::size_t lineEnd =
          lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - buf) : size;
      const std::size_t stop = NextStop(event, lineEnd);
      // No stop lies between pos and the event either: the event was the first thing found.
      stopFrom = std::min(stopFrom, lineStart);
      if (stop < lineEnd) {
        if (const void* eof = std::memchr(buf + stop, 0x1A, lineEnd - stop)) {
          endInputAt(static_cast<std::size_t>(static_cast<const char*>(eof) - buf));
          pos = lineStart;
          break;
        }
      }
      knownCand = buf[event] != 0 ? event : kNone;
      if (!lf) {  // the event's line goes on past the bytes
        pos = lineStart;
        break;
      }
      std::size_t end = lineEnd;
      if (end > lineStart && buf[end - 1] == '\r') --end;
      emitPieces(lineStart, end);
      pos = lineEnd + 1;
    }
    // The unfinished line starts after the last line break.
    if (const void* lf = ::memrchr(buf + pos, '\n', size - pos)) {
      pos = static_cast<std::size_t>(static_cast<const char*>(lf) - buf) + 1;
    }
  } else {
    while (const void* lf = std::memchr(buf + pos, '\n', size - pos)) {
      std::size_t end = static_cast<std::size_t>(static_cast<const char*>(lf) - buf);
      const std::size_t next = end + 1;
      if (end > pos && buf[end - 1] == '\r') --end;
      emitPieces(pos, end);
      pos = next;
    }
  }
  if (last) {
    emitPieces(pos, size);
    result.rest = size;
    return result;
  }
  // Full pieces of the unfinished line can go now, unless the piece's following byte is a
  // CR at the end of the bytes, which may yet turn out to be part of a CR LF line break.
  constexpr std::size_t kMax = LineReader::kMaxLine;
  while (size - pos > kMax + 1 || (size - pos == kMax + 1 && buf[size - 1] != '\r')) {
    emit(pos, pos + kMax);
    pos += kMax;
  }
  result.rest = pos;
  return result;
}

template <bool kOnlyLinkLines, class OnLine, class OnBlock>
bool LineReader::Read(OnLine&& onLine, OnBlock&& onBlock) {
  if (readAhead_) return ReadOnTwoThreads<kOnlyLinkLines>(onLine, onBlock);
  char* const buf = buffer_.get();
  std::size_t carried = 0;  // start of an unfinished line, moved to the buffer's front
  std::uint64_t done = 0;
  bool ended = false;
  while (!ended) {
    const std::size_t got = source_->Read(buf + carried, kBlock);
    if (got < kBlock) {
      if (source_->Failed()) return false;
      ended = true;
    }
    const std::size_t size = carried + got;
    const SplitEnd end = SplitLines<kOnlyLinkLines>(buf, size, ended, onLine);
    if (end.endOfInput) break;
    done += got;
    onBlock(done);
    carried = size - end.rest;
    std::memmove(buf, buf + end.rest, carried);
  }
  return true;
}

template <bool kOnlyLinkLines, class OnLine, class OnBlock>
bool LineReader::ReadOnTwoThreads(OnLine&& onLine, OnBlock&& onBlock) {
  // Each block has room in front for the unfinished line the block before it left.
  constexpr std::size_t kRoom = kMaxLine + 2;
  constexpr int kBlocks = 3;
  struct Block {
    std::unique_ptr<char[]> bytes;
    std::size_t got = 0;
    bool last = false;
    bool failed = false;
  };
  Block blocks[kBlocks];
  for (Block& block : blocks) block.bytes = std::make_unique_for_overwrite<char[]>(kRoom + kBlock);
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<int> free = {0, 1, 2};
  std::deque<int> filled;
  bool stop = false;
  auto readBlocks = [&] {
    for (;;) {
      int index;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return stop || !free.empty(); });
        if (stop) return;
        index = free.front();
        free.pop_front();
      }
      Block& block = blocks[index];
      char* const into = block.bytes.get() + kRoom;
      block.got = source_->Read(into, kBlock);
      block.last = block.got < kBlock;
      block.failed = block.last && source_->Failed();
      if (std::memchr(into, 0x1A, block.got)) block.last = true;
      {
        const std::lock_guard lock(mutex);
        filled.push_back(index);
      }
      changed.notify_all();
      if (block.last) return;
    }
  };
  std::thread reader;
  try {
    reader = std::thread(readBlocks);
  } catch (const std::system_error&) {
    readAhead_ = false;  // no thread to be had: one reads and scans
    return Read<kOnlyLinkLines>(onLine, onBlock);
  }
  struct Joiner {
    std::thread& thread;
    std::mutex& mutex;
    std::condition_variable& changed;
    bool& stop;
    ~Joiner() {
      {
        const std::lock_guard lock(mutex);
        stop = true;
      }
      changed.notify_all();
      thread.join();
    }
  } joiner{reader, mutex, changed, stop};

  const char* carriedFrom = nullptr;  // the unfinished line, in the block before
  std::size_t carried = 0;
  std::uint64_t done = 0;
  int previous = -1;
  for (;;) {
    int index;
    {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return !filled.empty(); });
      index = filled.front();
      filled.pop_front();
    }
    Block& block = blocks[index];
    if (block.failed) return false;
    char* const start = block.bytes.get() + kRoom - carried;
    if (carried != 0) std::memcpy(start, carriedFrom, carried);
    if (previous >= 0) {
      {
        const std::lock_guard lock(mutex);
        free.push_back(previous);
      }
      changed.notify_all();
    }
    const std::size_t size = carried + block.got;
    const SplitEnd end = SplitLines<kOnlyLinkLines>(start, size, block.last, onLine);
    if (end.endOfInput || block.last) return true;
    done += block.got;
    onBlock(done);
    carried = size - end.rest;
    carriedFrom = start + end.rest;
    previous = index;
  }
}

}  // namespace linkrake
