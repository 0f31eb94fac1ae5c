// Colours: the ink of the core record, and packing and unpacking ARGB.
#include "engine/drawing/drawing.h"
#include "engine/drawing/state.h"

namespace nk {

void Ink(uint32_t foreground, uint32_t background) {
    CoreData* core = drawing::State().link.core;
    if (!core) return;
    core->inkColour = foreground;
    core->paperColour = background;
}

uint32_t Rgb(int red, int green, int blue) {
    return 0xFF000000u | static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 |
           static_cast<uint32_t>(blue);
}

int RgbR(uint32_t colour) { return static_cast<int>(colour >> 16 & 0xFF); }
int RgbG(uint32_t colour) { return static_cast<int>(colour >> 8 & 0xFF); }
int RgbB(uint32_t colour) { return static_cast<int>(colour & 0xFF); }

}  // namespace nk
