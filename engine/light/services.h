// What the light module offers other modules (the 3D objects' shadows).
#pragma once
#include <cstdint>

#include "engine/platform/math/types.h"

namespace nk::light {

// A light as the shadow passes see it; kind 0 when the light does not exist.
struct LightInfo {
    int kind;  // 1 directional, 2 point, 3 spot
    math::Vec3 position, direction;
};
LightInfo Info(int number);
// The device ambient colour the module last set (0xFFRRGGBB).
uint32_t AmbientColour();

}  // namespace nk::light
