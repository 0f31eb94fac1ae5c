// The stencil operations, written through the write mask.
#include "engine/platform/render/pixel/depth.h"

namespace nk::render::raster {

// Results stay in 0..255: the saturating ops stop at the ends, while Incr and Decr wrap, so Decr
// of 0 gives 255; unknown ops keep the value.
uint32_t StencilOp(uint32_t op, uint32_t value, uint32_t ref) {
    switch (op) {
        case kStencilZero: return 0;
        case kStencilReplace: return ref & 255;
        case kStencilIncrSat: return value < 255 ? value + 1 : 255;
        case kStencilDecrSat: return value > 0 ? value - 1 : 0;
        case kStencilInvert: return ~value & 255;
        case kStencilIncr: return (value + 1) & 255;
        case kStencilDecr: return (value - 1) & 255;
        default: return value;
    }
}

uint32_t StencilUpdate(const DrawState& s, uint32_t op, uint32_t stored) {
    uint32_t next = StencilOp(op, stored, s.stencilRef);
    // Bits outside the write mask keep their stored value: mask 0x0F, stored 0xA5 and next 0x00
    // give 0xA0.
    return ((stored & ~s.stencilWriteMask) | (next & s.stencilWriteMask)) & 255;
}

}  // namespace nk::render::raster
