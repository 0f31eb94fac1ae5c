// File blocks and folder blocks as records: the reader (shared by the channel commands
// and the fuzz target, so it never trusts a size) and the check of the names a folder
// block carries.
//
// File block: int32 size n, then n bytes. Folder block: int32 count, then per file an
// int32 name length L (counting the name's zero), L name bytes, one file block.
// Integers are little-endian.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace nk::file {

// Where records are read from.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Up to n bytes; fewer only at the end.
    virtual size_t Read(void* out, size_t n) = 0;
    // The bytes not yet read.
    virtual uint64_t Left() const = 0;
};

// Bytes in memory as a source.
class MemorySource : public ByteSource {
  public:
    explicit MemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    size_t Read(void* out, size_t n) override;
    uint64_t Left() const override { return bytes_.size() - at_; }

  private:
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
};

// Where the files of a block are written.
class FileSink {
  public:
    virtual ~FileSink() = default;
    // A file begins (name: its checked relative name, '/' between elements). False
    // when it cannot be made; its bytes are then read and dropped.
    virtual bool Begin(const std::string& name) = 0;
    virtual void Write(const uint8_t* data, size_t n) = 0;
    virtual void End() = 0;
};

// The longest name a folder block may carry; a longer one is taken as damage.
inline constexpr int32_t kMaxBlockName = 4096;

// The name from a folder block as a path below the target folder ('\' and '/' both
// separate; empty elements and "." are dropped). "" for a name that would reach outside
// it: an absolute name, a drive, or a ".." element.
std::string SafeBlockName(std::string_view name);

// How a record read ended.
enum class BlockRead {
    kDone,     // read whole
    kEnded,    // the source ended before a size or length: nothing was there to read
    kDamaged,  // a size or length larger than the bytes left, or negative
};

// Reads one file block: its size, then its bytes into sink.Begin(name) (dropped when
// the name is "" or Begin refuses). Nothing is allocated from the size.
BlockRead ReadFileRecord(ByteSource& in, FileSink& sink, const std::string& name);

// Reads a folder block, giving each file with a safe name to the sink; files with
// unsafe names are read and dropped. Stops at the first damaged record.
BlockRead ReadFolderRecords(ByteSource& in, FileSink& sink);

}  // namespace nk::file
