#pragma once
#include <istream>
#include <memory>
#include <string>
#include <string_view>

#include "cli/GzipByteSource.h"
#include "extract/SearchEngine.h"
#include "extract/SearchInput.h"
#include "posix/FileDescriptor.h"

namespace linkrake {

// What the tool calls standard input in its messages.
inline constexpr std::string_view kStandardInputName = "standard input";

// One input of the tool, opened once for one search: a file, standard input or a downloaded
// page, decompressed on the way when asked. Uncompressed files are mapped and searched on every
// core; everything else streams through one buffer.
class CliInput {
 public:
  explicit CliInput(bool decompress) : decompress_(decompress) {}
  CliInput(const CliInput&) = delete;
  CliInput& operator=(const CliInput&) = delete;

  // Opens the file at path; empty, or the system's reason it cannot be read. A folder opens
  // on Linux but cannot be read: it is refused here, before any search starts.
  std::string OpenFile(const std::string& path);
  // Standard input: the program's own when `in` is std::cin, else the stream (in tests).
  void OpenStandardInput(std::istream& in);
  // A file opened already (a folder refused by then); the descriptor is the input's now.
  void OpenDescriptor(int fd) { TakeDescriptor(fd); }
  // Bytes in memory (a downloaded page); they must outlive the input.
  void OpenBytes(std::string_view bytes);

  SearchInput& Search() { return search_; }
  // Why the input could not be read to its end, when that is known: the system's reason for a
  // failed read, or what is wrong with compressed data.
  std::string FailureReason();
  // Whether what was searched begins as a web archive (WARC) does: read as one page, its
  // pages' links are joined to the wrong base and its first 0x1A ends them all.
  bool HeldWarc() const;

 private:
  // Searches the descriptor: mapped when it is a plain file, else read block by block.
  void TakeDescriptor(int fd);
  // Searches what raw_ gives, decompressed when asked.
  void TakeRaw();

  bool decompress_;
  FileDescriptor file_;
  std::unique_ptr<IByteSource> raw_;
  std::unique_ptr<GzipByteSource> gzip_;
  // Keeps the first bytes of what is read, to tell a web archive.
  class FirstBytes : public IByteSource {
   public:
    explicit FirstBytes(IByteSource& from) : from_(from) {}
    std::size_t Read(char* into, std::size_t size) override;
    bool Failed() const override { return from_.Failed(); }
    std::string FailureReason() const override { return from_.FailureReason(); }
    std::string first;

   private:
    IByteSource& from_;
  };
  std::unique_ptr<FirstBytes> first_;
  SearchInput search_;
};

// "NAME: reason" for an input whose search did not end with a list.
std::string InputFailureMessage(std::string_view name, SearchStatus status,
                                const std::string& reason = {});

// The reason of the last failed system call, or a plain one when it left none.
std::string LastErrorReason();

}  // namespace linkrake
