/*
 * Expands the block-compressed body of an X file, inflating each block in turn into one output
 * buffer, with the tail of the output so far as its dictionary.
 */
#include "engine/platform/xfile/compressed.h"

#include <zlib.h>

#include <algorithm>
#include <new>

namespace nk::xfile {

namespace {

constexpr size_t kHeaderBytes = 16;
constexpr size_t kWindow = 32768;  // deflate's reach back

struct RawInflater {
    z_stream z{};
    // Negative window bits select raw deflate with no zlib header; ready guards the destructor so
    // only an initialised stream is ended.
    bool ready = inflateInit2(&z, -15) == Z_OK;
    ~RawInflater() {
        if (ready) inflateEnd(&z);
    }
};

}  // namespace

bool Expand(std::span<const uint8_t> data, std::vector<uint8_t>& out) try {
    out.clear();
    if (data.size() < 4) return false;
    uint32_t total = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 |
                     uint32_t(data[3]) << 24;
    if (total < kHeaderBytes || total > kMaxExpandedBytes) return false;
    const size_t body = total - kHeaderBytes;
    RawInflater inflater;
    if (!inflater.ready) return false;
    size_t at = 4;
    while (out.size() < body) {
        if (data.size() - at < 6) return false;
        const uint8_t* p = data.data() + at;
        size_t expanded = size_t(p[0] | p[1] << 8), stored = size_t(p[2] | p[3] << 8);
        // The stored size counts the "CK", so stored - 2 deflate bytes must lie within what
        // remains after the 6-byte block header.
        if (stored < 2 || p[4] != 'C' || p[5] != 'K' || stored - 2 > data.size() - at - 6)
            return false;
        if (expanded == 0 || expanded > body - out.size()) return false;
        z_stream& z = inflater.z;
        if (inflateReset(&z) != Z_OK) return false;
        // Each block is a deflate stream of its own, reset above, seeded with up to the last 32768
        // bytes expanded so far so it can refer back into them.
        size_t reach = std::min(out.size(), kWindow);
        if (reach && inflateSetDictionary(&z, out.data() + out.size() - reach, uInt(reach)) != Z_OK)
            return false;
        size_t before = out.size();
        out.resize(before + expanded);
        z.next_in = const_cast<Bytef*>(p + 6);
        z.avail_in = uInt(stored - 2);
        z.next_out = out.data() + before;
        z.avail_out = uInt(expanded);
        int status = inflate(&z, Z_FINISH);
        if (status != Z_STREAM_END || z.avail_out != 0) return false;
        // The loop stops once exactly body bytes are out; any bytes after that are not looked at.
        at += 4 + stored;
    }
    return true;
} catch (const std::bad_alloc&) { return false; }

}  // namespace nk::xfile
