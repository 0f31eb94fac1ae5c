/*
 * Frames multiplayer messages as an eight-byte header of two little-endian 32-bit fields, kind
 * then data length, followed by the data. EncodeMessage builds a frame. CheckMessage must accept
 * the bytes before MessageKind and MessageData read them, because those two do no bounds checks of
 * their own. The per-kind checks hand media bodies to the memblock layout checks.
 */
#include "engine/multiplayer/message.h"

#include <cstring>

#include "engine/memblock/services.h"

namespace nk::multiplayer {
namespace {

// Builds the value byte by byte, so the result is little-endian whatever the host's byte order; p
// must point at four readable bytes.
uint32_t Field(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
void PutField(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

}  // namespace

std::vector<uint8_t> EncodeMessage(uint32_t kind, std::span<const uint8_t> data) {
    std::vector<uint8_t> m(kMessageHeader + data.size());
    PutField(m.data(), kind);
    PutField(m.data() + 4, uint32_t(data.size()));
    if (!data.empty()) std::memcpy(m.data() + kMessageHeader, data.data(), data.size());
    return m;
}

uint32_t MessageKind(std::span<const uint8_t> checked) { return Field(checked.data()); }
std::span<const uint8_t> MessageData(std::span<const uint8_t> checked) {
    return checked.subspan(kMessageHeader);
}

bool CheckMessage(std::span<const uint8_t> message) {
    if (message.size() < kMessageHeader) return false;
    const uint32_t kind = Field(message.data());
    const uint32_t size = Field(message.data() + 4);
    // Rejects a length field that disagrees with the bytes that arrived: a stated size of 4 passes
    // with 12 bytes in all and fails with 11 or 13.
    if (size != message.size() - kMessageHeader) return false;
    const uint8_t* data = message.data() + kMessageHeader;
    using memblock::Layout;
    switch (kind) {
        case kInteger:
        case kFloat: return size == 4;
        case kString: return size > 0 && std::memchr(data, 0, size) != nullptr;
        case kMemblock: return size > 0;
        case kImage:
        case kBitmap: return memblock::LayoutHolds(Layout::kPicture, data, size);
        case kSound: return memblock::LayoutHolds(Layout::kSound, data, size);
        case kMesh: return memblock::LayoutHolds(Layout::kMesh, data, size);
        default: return false;
    }
}

}  // namespace nk::multiplayer
