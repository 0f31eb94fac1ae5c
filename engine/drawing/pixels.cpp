// Pixels through a lock of the current surface: dots, points, circles and
// ellipses, clipped pixel by pixel.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/drawing/drawing.h"
#include "engine/drawing/state.h"
#include "engine/platform/render/render.h"

namespace nk {
namespace drawing {
namespace {

bool Lock(LockedPixels& out) {
    render::Surface* surface = Target();
    if (!surface) return false;
    render::LockedRect rect{};
    if (render::Failed(surface->LockRect(&rect, nullptr, 0))) return false;
    out.surface = surface;
    out.bits = static_cast<uint8_t*>(rect.bits);
    out.pitch = rect.pitch;
    out.width = static_cast<int>(surface->GetWidth());
    out.height = static_cast<int>(surface->GetHeight());
    out.bytesPerPixel = static_cast<int>(render::BytesPerPixel(surface->GetFormat()));
    return true;
}

void Unlock(LockedPixels& pixels) {
    if (pixels.surface) pixels.surface->UnlockRect();
    pixels = LockedPixels{};
}

// Runs work on the locked pixels, taking and giving back a lock of its own when
// the program holds none.
template <typename Work>
void WithPixels(Work work) {
    DrawingState& s = State();
    if (s.userLock) {
        work(s.locked);
        return;
    }
    LockedPixels pixels;
    if (!Lock(pixels)) return;
    work(pixels);
    Unlock(pixels);
}

// Where pixel (x, y) lives, or null when it is outside the surface, or outside
// the display while the screen is the current bitmap.
uint8_t* Address(const LockedPixels& p, int x, int y) {
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return nullptr;
    CoreData* core = State().link.core;
    if (core && core->currentBitmap == 0 && (x >= core->displayWidth || y >= core->displayHeight))
        return nullptr;
    if (p.bytesPerPixel != 2 && p.bytesPerPixel != 4) return nullptr;
    return p.bits + static_cast<ptrdiff_t>(y) * p.pitch + static_cast<ptrdiff_t>(x) * p.bytesPerPixel;
}

void Plot(const LockedPixels& p, int x, int y, uint32_t colour) {
    uint8_t* at = Address(p, x, y);
    if (!at) return;
    if (p.bytesPerPixel == 4) {
        std::memcpy(at, &colour, 4);
    } else {
        const auto pixel = static_cast<uint16_t>(((colour >> 16 & 0xFF) >> 3) << 11 |
                                                 ((colour >> 8 & 0xFF) >> 2) << 5 | (colour & 0xFF) >> 3);
        std::memcpy(at, &pixel, 2);
    }
}

uint32_t Read(const LockedPixels& p, int x, int y) {
    const uint8_t* at = Address(p, x, y);
    if (!at) return 0;
    if (p.bytesPerPixel == 4) {
        uint32_t word;
        std::memcpy(&word, at, 4);
        return word;
    }
    uint16_t pixel;
    std::memcpy(&pixel, at, 2);
    auto widen = [](int value, double factor) { return std::min(255, static_cast<int>(value * factor)); };
    const int r = widen(pixel >> 11 & 31, 8.3), g = widen(pixel >> 5 & 63, 4.1), b = widen(pixel & 31, 8.3);
    return 0xFF000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
}

uint32_t InkColour() {
    CoreData* core = State().link.core;
    return core ? core->inkColour : 0xFFFFFFFF;
}

}  // namespace
}  // namespace drawing

void LockPixels() {
    drawing::DrawingState& s = drawing::State();
    if (s.userLock) return;
    s.userLock = drawing::Lock(s.locked);
}

void UnlockPixels() {
    drawing::DrawingState& s = drawing::State();
    if (!s.userLock) return;
    drawing::Unlock(s.locked);
    s.userLock = false;
}

void* PixelsPointer() { return drawing::State().userLock ? drawing::State().locked.bits : nullptr; }
int PixelsPitch() { return drawing::State().userLock ? drawing::State().locked.pitch : 0; }

void Dot(int x, int y, uint32_t colour) {
    drawing::WithPixels([&](const drawing::LockedPixels& p) { drawing::Plot(p, x, y, colour); });
}

void Dot(int x, int y) { Dot(x, y, drawing::InkColour()); }

uint32_t Point(int x, int y) {
    uint32_t colour = 0;
    drawing::WithPixels([&](const drawing::LockedPixels& p) { colour = drawing::Read(p, x, y); });
    return colour;
}

void Circle(int cx, int cy, int radius) {
    const uint32_t ink = drawing::InkColour();
    drawing::WithPixels([&](const drawing::LockedPixels& p) {
        auto eight = [&](int x, int y) {
            for (auto [dx, dy] : {std::pair{x, y}, {-x, y}, {x, -y}, {-x, -y}, {y, x}, {-y, x}, {y, -x}, {-y, -x}})
                drawing::Plot(p, cx + dx, cy + dy, ink);
        };
        int x = 0, y = radius, d = 1 - radius;
        eight(x, y);
        while (y > x) {
            if (d < 0) {
                d += 2 * x;
            } else {
                d += 2 * (x - y);
                --y;
            }
            ++x;
            eight(x, y);
        }
    });
}

void Ellipse(int cx, int cy, int radiusX, int radiusY) {
    const uint32_t ink = drawing::InkColour();
    drawing::WithPixels([&](const drawing::LockedPixels& p) {
        auto four = [&](int x, int y) {
            for (auto [dx, dy] : {std::pair{x, y}, {-x, y}, {x, -y}, {-x, -y}})
                drawing::Plot(p, cx + dx, cy + dy, ink);
        };
        int px = 0, py = radiusY;
        four(px, py);  // the start point too, or the outline has a hole at top and bottom
        // A quarter turn is enough: the other three quarters are its mirror images.
        for (int step = 0; step < 2000; ++step) {
            const double t = step * 0.001;
            const int tx = static_cast<int>(radiusX * std::sin(t));
            const int ty = static_cast<int>(radiusY * std::cos(t));
            while (px != tx || py != ty) {
                if (px != tx) px += px < tx ? 1 : -1;
                if (py != ty) py += py < ty ? 1 : -1;
                four(px, py);
            }
        }
    });
}

}  // namespace nk
