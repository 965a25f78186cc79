#pragma once
#include <zlib.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>

#include "extract/ByteSources.h"
#include "inflate/ParallelGunzip.h"

namespace linkrake {

// gzip members one after the other, inflated as they are read: on every core (ParallelGunzip)
// when the input is larger than a read block, else by zlib, which also takes over from the
// first member that does not inflate cleanly, so that what is wrong is found as zlib finds it.
// Memory stays the same whatever the size. Its owner words the damage (Damage, Detail).
class GzipStream {
 public:
  enum class Damage {
    None,
    ReadFailed,  // Detail: the source's reason, or empty
    CutShort,    // the input ends inside a member
    NotGzip,     // bytes that are not gzip where a member must begin
    Corrupt,     // Detail: zlib's (or igzip's) words
    NoMemory,
    Empty,  // no bytes at all
  };

  // `prefix`: the input's first bytes, already read from `compressed` by the owner; `parallel`
  // null: zlib alone.
  GzipStream(IByteSource& compressed, std::string prefix, const ParallelGunzip::Options* parallel);
  ~GzipStream();
  GzipStream(const GzipStream&) = delete;
  GzipStream& operator=(const GzipStream&) = delete;

  // Fewer bytes than asked only at the end or at the damage.
  std::size_t Read(char* into, std::size_t size);
  Damage GetDamage() const { return damage_; }
  const std::string& Detail() const { return detail_; }
  // Members ended before the damage.
  std::uint64_t MembersDone() const { return membersDone_; }
  // The members begun in what Read gave, not taken yet: (position in it, offset in the input).
  std::deque<std::pair<std::uint64_t, std::uint64_t>>& Members() { return members_; }

 private:
  bool Refill();
  void Fail(Damage damage, std::string detail = {});
  // The rest of the input goes to zlib, from the member ParallelGunzip stopped at.
  void TakeOver();
  std::size_t ReadZlib(char* into, std::size_t size);

  IByteSource* compressed_;
  std::unique_ptr<IByteSource> rest_;
  std::unique_ptr<ParallelGunzip> parallel_;
  std::unique_ptr<unsigned char[]> buffer_;
  z_stream stream_{};
  bool ready_ = false;
  bool inputEnd_ = false;
  bool inMember_ = false;
  bool anyMember_ = false;
  bool done_ = false;
  std::uint64_t inputRead_ = 0;  // bytes read from the input in all
  std::uint64_t given_ = 0;      // bytes given by Read in all
  std::uint64_t skip_ = 0;       // inflated bytes of the first member ParallelGunzip gave
  bool skipFirstStart_ = false;  // and the start of that member, already told
  std::uint64_t membersDone_ = 0;
  Damage damage_ = Damage::None;
  std::string detail_;
  std::deque<std::pair<std::uint64_t, std::uint64_t>> members_;
};

}  // namespace linkrake
