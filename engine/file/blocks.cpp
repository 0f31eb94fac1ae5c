/*
 * Decodes file and folder blocks from a ByteSource into a FileSink and turns the names a folder
 * block carries into relative paths. ReadFolderRecords reads a count, then for each entry a
 * length-prefixed name, which SafeBlockName checks before ReadFileRecord streams that file's bytes
 * to the sink. Each size and length is checked against Left before any bytes are read, and buffers
 * have fixed sizes or are capped by kMaxBlockName.
 */
#include "engine/file/blocks.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace nk::file {

namespace {

// Reads a little-endian int32; false when four bytes did not come.
bool ReadInt32(ByteSource& in, int32_t& value) {
    uint8_t b[4];
    if (in.Read(b, 4) != 4) return false;
    // Bytes 01 02 00 00 give 0x0201, which is 513; bit 7 of the fourth byte makes the result
    // negative.
    value =
        int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    return true;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

size_t MemorySource::Read(void* out, size_t n) {
    // at_ never passes the span's size, so the subtraction cannot wrap; at the end n becomes 0.
    n = std::min(n, bytes_.size() - at_);
    if (n) std::memcpy(out, bytes_.data() + at_, n);
    at_ += n;
    return n;
}

std::string SafeBlockName(std::string_view name) {
    if (name.empty() || IsSeparator(name[0])) return {};
    if (name.find(':') != std::string_view::npos) return {};  // a drive, or a stream name
    std::string out;
    size_t at = 0;
    // Using "<=" lets the element after the last separator be taken, or the whole name when there
    // is none; "a\.\b//c" gives "a/b/c".
    while (at <= name.size()) {
        size_t end = at;
        while (end < name.size() && !IsSeparator(name[end])) ++end;
        std::string_view element = name.substr(at, end - at);
        if (element == "..") return {};
        if (!element.empty() && element != ".") {
            if (!out.empty()) out += '/';
            out += element;
        }
        at = end + 1;
    }
    return out;
}

BlockRead ReadFileRecord(ByteSource& in, FileSink& sink, const std::string& name) {
    int32_t size = 0;
    if (!ReadInt32(in, size)) return BlockRead::kEnded;
    // Checked before Begin, so a damaged size creates no file in the sink.
    if (size < 0 || uint64_t(size) > in.Left()) return BlockRead::kDamaged;
    const bool keep = !name.empty() && sink.Begin(name);
    uint8_t buffer[65536];
    for (size_t left = size_t(size); left > 0;) {
        const size_t got = in.Read(buffer, std::min(left, sizeof buffer));
        if (got == 0) break;  // the source shrank under us
        if (keep) sink.Write(buffer, got);
        left -= got;
    }
    if (keep) sink.End();
    return BlockRead::kDone;
}

BlockRead ReadFolderRecords(ByteSource& in, FileSink& sink) {
    int32_t count = 0;
    if (!ReadInt32(in, count)) return BlockRead::kEnded;
    std::vector<char> name;
    for (int32_t i = 0; i < count; ++i) {
        int32_t length = 0;
        if (!ReadInt32(in, length)) return BlockRead::kEnded;
        // A zero or negative length skips the entry: neither name bytes nor a file block are read
        // for it.
        if (length <= 0) continue;
        if (length > kMaxBlockName || uint64_t(length) > in.Left()) return BlockRead::kDamaged;
        name.assign(size_t(length), 0);
        in.Read(name.data(), name.size());
        // strnlen stops at the name's zero, or takes all L bytes when no zero is there.
        const std::string_view text(name.data(), strnlen(name.data(), name.size()));
        const BlockRead file = ReadFileRecord(in, sink, SafeBlockName(text));
        if (file != BlockRead::kDone) return file;
    }
    return BlockRead::kDone;
}

}  // namespace nk::file
