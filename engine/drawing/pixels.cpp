// Pixels through a lock of the current surface: dots, points, circles and
// ellipses, clipped pixel by pixel.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/drawing/drawing.h"
#include "engine/drawing/services.h"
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
uint8_t* Address(const LockedPixels& p, int64_t x, int64_t y) {
    if (x < 0 || y < 0 || x >= p.width || y >= p.height) return nullptr;
    CoreData* core = State().link.core;
    if (core && core->currentBitmap == 0 && (x >= core->displayWidth || y >= core->displayHeight))
        return nullptr;
    if (p.bytesPerPixel != 2 && p.bytesPerPixel != 4) return nullptr;
    return p.bits + static_cast<ptrdiff_t>(y) * p.pitch +
           static_cast<ptrdiff_t>(x) * p.bytesPerPixel;
}

void Plot(const LockedPixels& p, int64_t x, int64_t y, uint32_t colour) {
    uint8_t* at = Address(p, x, y);
    if (!at) return;
    if (p.bytesPerPixel == 4) {
        std::memcpy(at, &colour, 4);
    } else {
        const auto pixel =
            static_cast<uint16_t>(((colour >> 16 & 0xFF) >> 3) << 11 |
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
    auto widen = [](int value, double factor) {
        return std::min(255, static_cast<int>(value * factor));
    };
    const int r = widen(pixel >> 11 & 31, 8.3), g = widen(pixel >> 5 & 63, 4.1),
              b = widen(pixel & 31, 8.3);
    return 0xFF000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 |
           static_cast<uint32_t>(b);
}

// The farthest a point may lie from the centre along one axis and still be on
// a surface of that size.
int64_t Reach(int64_t centre, int64_t size) { return std::max(centre, size - 1 - centre); }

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

void drawing::ReleaseLockOn(render::Surface* surface) {
    if (surface && drawing::State().userLock && drawing::State().locked.surface == surface)
        UnlockPixels();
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
        auto eight = [&](int64_t x, int64_t y) {
            for (auto [dx, dy] :
                 {std::pair{x, y}, {-x, y}, {x, -y}, {-x, -y}, {y, x}, {-y, x}, {y, -x}, {-y, -x}})
                drawing::Plot(p, cx + dx, cy + dy, ink);
        };
        // Past these distances from the centre every point lands off the surface;
        // x only grows, so a huge circle stops there instead of walking its radius.
        const int64_t reach = std::max({drawing::Reach(cx, p.width), drawing::Reach(cy, p.height)});
        int64_t x = 0, y = radius, d = 1 - int64_t{radius};
        eight(x, y);
        while (y > x && x <= reach) {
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
        auto four = [&](int64_t x, int64_t y) {
            for (auto [dx, dy] : {std::pair{x, y}, {-x, y}, {x, -y}, {-x, -y}})
                drawing::Plot(p, cx + dx, cy + dy, ink);
        };
        const int64_t reachX = drawing::Reach(cx, p.width), reachY = drawing::Reach(cy, p.height);
        // A run whose points all land off the surface is jumped over, so huge
        // radii cost no more than the surface they cross.
        auto clipped = [](int64_t from, int64_t to, int64_t reach) {
            const int64_t nearest =
                (from < 0) != (to < 0) ? 0 : std::min(std::abs(from), std::abs(to));
            return nearest > reach;
        };
        int64_t px = 0, py = radiusY;
        for (float t = 0.0f; t < 2.0f; t += 0.001f) {
            const auto tx = static_cast<int64_t>(radiusX * std::sin(t));
            const auto ty = static_cast<int64_t>(radiusY * std::cos(t));
            if (clipped(px, tx, reachX) || clipped(py, ty, reachY)) {
                px = tx, py = ty;
                continue;
            }
            while (px != tx || py != ty) {
                if (px != tx) px += px < tx ? 1 : -1;
                if (py != ty) py += py < ty ? 1 : -1;
                four(px, py);
            }
        }
    });
}

}  // namespace nk
