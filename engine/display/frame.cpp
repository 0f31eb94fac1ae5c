// Frames: scene begin and end, present with its rectangles, clearing, the frame rate,
// the precise timer and the gamma ramp.
#include <algorithm>

#include "engine/core/core.h"
#include "engine/display/display.h"
#include "engine/display/state.h"
#include "engine/platform/os/clock.h"
#include "engine/platform/os/window.h"
#include "engine/platform/picture/surfaces.h"

namespace nk::display {

using namespace render;

// Marks the frame as begun so that the next ScreenFPS call counts it. When an external window was
// found, the engine's own window is hidden first. sceneBegun is set only when the device accepts
// BeginScene, so EndScene and ReleaseDevice end only a scene that really started.
void BeginScene() {
    DisplayState& d = State();
    d.frameBegun = true;
    if (d.externalFound && d.ownWindow) os::ShowWindow(d.ownWindow, os::kShowHide);
    if (d.device && Succeeded(d.device->BeginScene())) d.sceneBegun = true;
}

void EndScene() {
    DisplayState& d = State();
    // Does nothing unless a scene is open; the flag is cleared even with no device, so the next
    // BeginScene starts fresh.
    if (!d.sceneBegun) return;
    if (d.device) d.device->EndScene();
    d.sceneBegun = false;
}

void ClearBackBuffer(int red, int green, int blue) {
    DisplayState& d = State();
    if (!d.device) return;
    // Packs the channels as opaque ARGB, each masked to its low byte, so 256 gives 0 and -1 gives
    // 255. Example: (255, 128, 0) gives 0xFFFF8000.
    uint32_t color =
        0xFF000000u | uint32_t(red & 255) << 16 | uint32_t(green & 255) << 8 | uint32_t(blue & 255);
    d.device->Clear(0, nullptr, kClearTarget, color, 1.0f, 0);
}

// False for a null name, no core data or no back buffer taken yet; otherwise the result of the PNG
// save.
bool SaveBackBuffer(const char* file) {
    CoreData* core = State().link.core;
    if (!file || !core || !core->backBuffer) return false;
    return picture::SaveSurface(file, picture::FileFormat::kPng, core->backBuffer, nullptr);
}

namespace {

// Maps a display-space rectangle to window pixels, truncating each edge toward zero. Example:
// right 640 at scale 1.5 gives 960.
Rect Scaled(const Rect& r, float sx, float sy) {
    return Rect{int32_t(float(r.left) * sx), int32_t(float(r.top) * sy),
                int32_t(float(r.right) * sx), int32_t(float(r.bottom) * sy)};
}

// True when a lies wholly in b; two equal rectangles are each inside the other.
bool Inside(const Rect& a, const Rect& b) {
    return a.left >= b.left && a.top >= b.top && a.right <= b.right && a.bottom <= b.bottom;
}

// The parts of r outside cut (at most four).
void Subtract(const Rect& r, const Rect& cut, std::vector<Rect>& out) {
    // c is the overlap of r and cut; an empty or edge-only overlap keeps r whole.
    Rect c{std::max(r.left, cut.left), std::max(r.top, cut.top), std::min(r.right, cut.right),
           std::min(r.bottom, cut.bottom)};
    if (c.left >= c.right || c.top >= c.bottom) {
        out.push_back(r);
        return;
    }
    // The top and bottom strips span r's full width and the side strips only the overlap's height,
    // so the pieces never overlap one another.
    if (r.top < c.top) out.push_back(Rect{r.left, r.top, r.right, c.top});
    if (c.bottom < r.bottom) out.push_back(Rect{r.left, c.bottom, r.right, r.bottom});
    if (r.left < c.left) out.push_back(Rect{r.left, c.top, c.left, c.bottom});
    if (c.right < r.right) out.push_back(Rect{c.right, c.top, r.right, c.bottom});
}

}  // namespace

// Picks the first path that applies: the stored rectangle list, the core's listed rectangles, the
// video exclusion area, an offset display, or a plain full present. The rectangle paths present
// each piece separately, scaled from display size to the target window's client size; the last
// failing result is kept.
void Present() {
    DisplayState& d = State();
    CoreData* core = d.link.core;
    if (!d.device || !core) return;
    int cw = 0, ch = 0;
    os::Window* w = d.targetWindow ? d.targetWindow : core->mainWindow;
    if (w) os::ClientSize(w, cw, ch);
    // The display size is held at 1 or more so the scale factors never divide by zero; a window
    // with no client area gives a scale of 0.
    int dw = std::max(core->displayWidth, 1), dh = std::max(core->displayHeight, 1);
    float sx = float(cw) / float(dw), sy = float(ch) / float(dh);
    Result r = kOk;
    auto show = [&](const Rect& source) {
        Rect dest = Scaled(source, sx, sy);
        Result one = d.device->Present(&source, &dest, nullptr, nullptr);
        if (Failed(one)) r = one;
    };
    if (d.rectPresent) {
        for (const Rect& rect : d.presentRects) show(rect);
    } else if (core->presentRectCount > 0 && core->presentRects) {
        std::vector<Rect> listed;
        for (int i = 0; i < core->presentRectCount; ++i) {
            // presentRects holds four ints per rectangle: left, top, right, bottom.
            const int* p = core->presentRects + 4 * i;
            listed.push_back(Rect{p[0], p[1], p[2], p[3]});
        }
        std::vector<Rect> cuts;
        // A rectangle lying inside another is dropped; of two identical ones only the earlier is
        // kept, because a later duplicate does not count as covering it.
        for (size_t i = 0; i < listed.size(); ++i) {
            bool covered = false;
            for (size_t j = 0; j < listed.size() && !covered; ++j)
                covered = i != j && Inside(listed[i], listed[j]) &&
                          !(Inside(listed[j], listed[i]) && j > i);
            if (!covered) cuts.push_back(listed[i]);
        }
        // The kept rectangles are cut out of the full display and only what remains is presented.
        // Example: 640x480 with a cut of (0,0,640,100) leaves (0,100,640,480).
        std::vector<Rect> open{Rect{0, 0, dw, dh}}, next;
        for (const Rect& cut : cuts) {
            next.clear();
            for (const Rect& o : open) Subtract(o, cut, next);
            open.swap(next);
        }
        for (const Rect& o : open) show(o);
    } else if (core->videoExclusion[2] != 0) {
        // videoExclusion is left, top, right, bottom; a right edge of 0 means no exclusion.
        const int* v = core->videoExclusion;
        std::vector<Rect> strips;
        Subtract(Rect{0, 0, dw, dh}, Rect{v[0], v[1], v[2], v[3]}, strips);
        for (const Rect& s : strips) show(s);
    } else if (d.offsetX || d.offsetY) {
        // With an offset the chosen mode is larger than the display, so only the display-sized
        // corner is given as the source.
        Rect source{0, 0, dw, dh};
        r = d.device->Present(&source, nullptr, nullptr, nullptr);
    } else {
        r = d.device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    // Only a device-lost result leads to the lost-device check; other failures are dropped.
    if (r == kErrDeviceLost) nk::CheckDeviceLost();
}

// Seconds from the os layer's millisecond clock (the test clock in tests).
double PreciseTimer(int operation) {
    DisplayState& d = State();
    double now = double(os::Milliseconds()) * 0.001;
    // While paused, readings use the pause moment, so elapsed time stands still.
    double clock = d.timerPaused ? d.timerPause : now;
    // Operations: 0 restarts, 1 resumes, 2 pauses, 3 steps a paused timer, 4 returns raw seconds,
    // 5 seconds since the start, 6 seconds since the previous 6 or the restart; any other code
    // returns 0.
    switch (operation) {
        case 0:
            d.timerStart = d.timerLast = now;
            d.timerPaused = false;
            return 0.0;
        case 1:
            // Example: start 10 s, pause at 12, resume at 15: the start becomes 13, so elapsed
            // reads 2 s. Resuming an unpaused timer changes nothing.
            if (d.timerPaused) d.timerStart += now - d.timerPause;
            d.timerPaused = false;
            return 0.0;
        case 2:
            d.timerPause = now;
            d.timerPaused = true;
            return 0.0;
        // Moving the pause point makes the resume shift 0.1 s smaller, so the paused timer stays
        // 0.1 s ahead after resuming.
        case 3: d.timerPause += 0.1; return 0.0;
        case 4: return now;
        case 5: return clock - d.timerStart;
        case 6: {
            double since = clock - d.timerLast;
            d.timerLast = clock;
            return since;
        }
        default: return 0.0;
    }
}

}  // namespace nk::display

namespace nk {

using display::DisplayState;
using display::State;

int ScreenFPS() {
    DisplayState& d = State();
    // Counts a frame only if BeginScene ran since the last call, so extra calls in one frame do
    // not count twice. Once more than a second has passed, rate is frames over that span: 61
    // frames in 1.02 s gives 59.8, returned as 59.
    if (d.frameBegun) {
        double now = display::PreciseTimer(4);
        ++d.frames;
        if (now - d.lastMeasure > 1.0) {
            d.rate = double(d.frames) / (now - d.lastMeasure);
            d.frames = 0;
            d.lastMeasure = now;
        }
        d.frameBegun = false;
    }
    return int(d.rate);
}

void SetGamma(int red, int green, int blue) {
    DisplayState& d = State();
    d.gammaRed = red;
    d.gammaGreen = green;
    d.gammaBlue = blue;
    render::GammaRamp ramp;
    // Entry i is i * value kept to its low 16 bits; 255 gives 65025 at entry 255, a linear ramp.
    // Larger values wrap: 300 gives 76500, kept as 10964.
    for (int i = 0; i < 256; ++i) {
        ramp.red[i] = uint16_t(uint32_t(i * red) & 0xFFFF);
        ramp.green[i] = uint16_t(uint32_t(i * green) & 0xFFFF);
        ramp.blue[i] = uint16_t(uint32_t(i * blue) & 0xFFFF);
    }
    // The values are stored first, so GetGamma reports them even when no device took the ramp.
    if (d.device) d.device->SetGammaRamp(0, render::kGammaNoCalibration, &ramp);
}

void GetGamma(int* red, int* green, int* blue) {
    // All three pointers must be non-null; otherwise none is written.
    if (!red || !green || !blue) {
        ReportRuntimeMessage("Invalid pointers passed to GetGamma");
        return;
    }
    DisplayState& d = State();
    *red = d.gammaRed;
    *green = d.gammaGreen;
    *blue = d.gammaBlue;
}

}  // namespace nk
