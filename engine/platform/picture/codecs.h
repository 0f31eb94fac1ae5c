// Inside the picture layer: the bounded byte reader every decoder uses, and the
// per-format entry points that picture.cpp dispatches to.
#pragma once
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "engine/platform/picture/picture.h"

namespace nk::picture::detail {

// Little-endian reads that never pass the end of the buffer: a read beyond it
// returns 0 and marks the reader failed, so a decoder checks ok() once at the end
// of a step instead of before every byte.
class ByteReader {
  public:
    explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}

    size_t size() const { return data_.size(); }
    size_t pos() const { return pos_; }
    size_t left() const { return pos_ <= data_.size() ? data_.size() - pos_ : 0; }
    bool ok() const { return ok_; }
    void fail() { ok_ = false; }

    bool seek(size_t pos) {
        if (pos > data_.size()) return ok_ = false;
        pos_ = pos;
        return true;
    }
    bool skip(size_t n) { return n <= left() ? seek(pos_ + n) : (ok_ = false); }

    uint8_t u8() { return need(1) ? data_[pos_++] : 0; }
    uint16_t u16() {
        if (!need(2)) return 0;
        uint16_t v = uint16_t(data_[pos_] | data_[pos_ + 1] << 8);
        pos_ += 2;
        return v;
    }
    uint32_t u32() {
        if (!need(4)) return 0;
        uint32_t v = uint32_t(data_[pos_]) | uint32_t(data_[pos_ + 1]) << 8 |
                     uint32_t(data_[pos_ + 2]) << 16 | uint32_t(data_[pos_ + 3]) << 24;
        pos_ += 4;
        return v;
    }
    int32_t i32() { return int32_t(u32()); }
    // A pointer to n bytes at the current position (and skips them), or null.
    const uint8_t* bytes(size_t n) {
        if (!need(n)) return nullptr;
        const uint8_t* p = data_.data() + pos_;
        pos_ += n;
        return p;
    }

  private:
    bool need(size_t n) {
        if (ok_ && n <= left()) return true;
        ok_ = false;
        return false;
    }
    std::span<const uint8_t> data_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// Little-endian writes onto a growing buffer.
inline void Put8(std::vector<uint8_t>& out, uint32_t v) { out.push_back(uint8_t(v)); }
inline void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

inline uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}

// Per-format readers and writers. A reader's info call only reads the header.
bool BmpInfo(std::span<const uint8_t> data, Info& info);
bool BmpDecode(std::span<const uint8_t> data, Bitmap& out);
bool BmpEncode(const Bitmap& image, bool fileHeader, std::vector<uint8_t>& out);
bool LooksLikeDib(std::span<const uint8_t> data);

bool TgaInfo(std::span<const uint8_t> data, Info& info);
bool TgaDecode(std::span<const uint8_t> data, Bitmap& out);

bool PngInfo(std::span<const uint8_t> data, Info& info);
bool PngDecode(std::span<const uint8_t> data, Bitmap& out);
bool PngEncode(const Bitmap& image, std::vector<uint8_t>& out);

bool JpegInfo(std::span<const uint8_t> data, Info& info);
bool JpegDecode(std::span<const uint8_t> data, Bitmap& out);
bool JpegEncode(const Bitmap& image, int quality, std::vector<uint8_t>& out);

bool DdsInfo(std::span<const uint8_t> data, Info& info);
bool DdsDecode(std::span<const uint8_t> data, Layers& out, bool topOnly);
bool DdsStoredLevel(std::span<const uint8_t> data, int face, int level,
                    std::span<const uint8_t>& bytes);
bool DdsEncode(const Bitmap& image, uint32_t format, std::vector<uint8_t>& out);

}  // namespace nk::picture::detail
