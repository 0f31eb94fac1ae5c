// Ambient light, fog and the device's lighting switches.
#include <algorithm>
#include <bit>

#include "engine/light/light.h"
#include "engine/light/services.h"
#include "engine/light/state.h"

namespace nk::light {

namespace {
// Render states take 32-bit values, so the fog distances are sent as the float's bit pattern.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

// level percent of a component, kept within a byte so it cannot spill into the next one.
uint32_t Scaled(int level, uint8_t component) {
    // At the default 25 percent, 255 gives 63.75 and stores 63; 200 percent of 255 clamps to 255,
    // and a negative level clamps to 0.
    double v = double(level) / 100.0 * component;
    return uint32_t(std::clamp(v, 0.0, 255.0));
}
}  // namespace

uint32_t AmbientColour() {
    const State& s = S();
    // With the defaults, 25 percent of white, the colour is 0xFF3F3F3F.
    return 0xFF000000u | Scaled(s.ambientLevel, s.ambientRed) << 16 |
           Scaled(s.ambientLevel, s.ambientGreen) << 8 | Scaled(s.ambientLevel, s.ambientBlue);
}

void PushAmbient() {
    if (S().device) S().device->SetRenderState(render::kRsAmbient, AmbientColour());
}

void PushFog() {
    State& s = S();
    render::Device* d = s.device;
    if (!d) return;
    // The on switch lives in the core data, so fog stays off until a core is passed and FogOn has
    // run.
    bool on = s.link.core && s.link.core->fogAvailable;
    d->SetRenderState(render::kRsFogEnable, on);
    // Colour, mode and distances are sent only with fog on; the stored values go out when fog is
    // next enabled.
    if (!on) return;
    d->SetRenderState(render::kRsFogColor, s.fogColour);
    d->SetRenderState(render::kRsFogVertexMode, render::kFogLinear);
    d->SetRenderState(render::kRsFogStart, Bits(s.fogStart));
    d->SetRenderState(render::kRsFogEnd, Bits(s.fogEnd));
}

void PushSwitches() {
    if (render::Device* d = S().device) {
        d->SetRenderState(render::kRsNormalizeNormals, S().normalize);
        d->SetRenderState(render::kRsSpecularEnable, S().specular);
    }
}

}  // namespace nk::light

namespace nk {

using namespace light;

void SetNormalizationOn() {
    S().normalize = true;
    PushSwitches();
}
void SetNormalizationOff() {
    S().normalize = false;
    PushSwitches();
}
void SetSpecularOn() {
    S().specular = true;
    PushSwitches();
}
void SetSpecularOff() {
    S().specular = false;
    PushSwitches();
}

void SetAmbientLight(int percent) {
    // The percent is stored unclamped; Scaled limits each component when the colour is built.
    S().ambientLevel = percent;
    PushAmbient();
}

void ColorAmbientLight(uint32_t colour) {
    // The top byte of colour is ignored.
    S().ambientRed = uint8_t(colour >> 16);
    S().ambientGreen = uint8_t(colour >> 8);
    S().ambientBlue = uint8_t(colour);
    PushAmbient();
}

void FogOn() {
    if (S().link.core) S().link.core->fogAvailable = 1;
    PushFog();
}

void FogOff() {
    if (S().link.core) S().link.core->fogAvailable = 0;
    PushFog();
}

void FogColor(int red, int green, int blue) {
    // Each part is masked to a byte, so 300 becomes 44.
    FogColor(uint32_t((red & 255) << 16 | (green & 255) << 8 | (blue & 255)));
}

void FogColor(uint32_t colour) {
    S().fogColour = colour;
    // The colour is sent at once even with fog off.
    if (S().device) S().device->SetRenderState(render::kRsFogColor, colour);
}

// The stored start is kept.
void FogDistance(float end) { FogDistance(S().fogStart, end); }

void FogDistance(float start, float end) {
    S().fogStart = start, S().fogEnd = end;
    if (render::Device* d = S().device) {
        // The distances are sent even with fog off, and PushFog sends them again when fog is
        // switched on.
        d->SetRenderState(render::kRsFogStart, std::bit_cast<uint32_t>(start));
        d->SetRenderState(render::kRsFogEnd, std::bit_cast<uint32_t>(end));
    }
}

}  // namespace nk
