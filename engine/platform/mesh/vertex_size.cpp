#include "engine/platform/mesh/mesh.h"

namespace nk::mesh {

uint32_t FvfVertexSize(uint32_t fvf) {
    uint32_t bytes = 0;
    // The position field is a code, not bits: 0x004 is a transformed position with rhw,
    // 0x006 to 0x00E a position with one to five blend weights.
    switch (fvf & 0x400E) {
        case 0x000: break;
        case 0x002: bytes = 12; break;
        case 0x004: bytes = 16; break;
        case 0x006: bytes = 16; break;
        case 0x008: bytes = 20; break;
        case 0x00A: bytes = 24; break;
        case 0x00C: bytes = 28; break;
        case 0x00E: bytes = 32; break;
        case 0x4002: bytes = 16; break;
        default: return 0;
    }
    if (fvf & 0x010) bytes += 12;  // normal
    if (fvf & 0x020) bytes += 4;   // point size
    if (fvf & 0x040) bytes += 4;   // diffuse
    if (fvf & 0x080) bytes += 4;   // specular
    uint32_t sets = (fvf >> 8) & 0xF;
    if (sets > 8) return 0;
    static constexpr uint32_t kSetBytes[4] = {8, 12, 16, 4};
    for (uint32_t n = 0; n < sets; ++n) bytes += kSetBytes[(fvf >> (16 + 2 * n)) & 3];
    return bytes;
}

}  // namespace nk::mesh
