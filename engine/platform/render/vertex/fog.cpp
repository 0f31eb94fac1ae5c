/*
 * Computes per-vertex fog when fog is done in the vertex stage. Setup captures the world × view
 * matrix and the fog parameters from the render state; Factor then maps a model-space position to
 * a fog factor in [0, 1].
 */
#include "engine/platform/render/vertex/fog.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/math/matrix.h"
#include "engine/platform/math/vector.h"

namespace nk::render::raster {

bool VertexFog::Setup(const detail::StateSnapshot& s, bool pretransformed) {
    const uint32_t* rs = s.render;
    // Table (pixel) fog, vertex fog mode none, or pre-transformed vertices leave the vertex stage
    // without fog.
    if (pretransformed || !rs[kRsFogEnable] || rs[kRsFogTableMode] != kFogNone ||
        rs[kRsFogVertexMode] == kFogNone)
        return false;
    worldView_ = s.world[0] * s.view;
    mode_ = rs[kRsFogVertexMode];
    start_ = detail::AsFloat(rs[kRsFogStart]);
    end_ = detail::AsFloat(rs[kRsFogEnd]);
    density_ = detail::AsFloat(rs[kRsFogDensity]);
    range_ = rs[kRsRangeFogEnable] != 0;
    return true;
}

float VertexFog::Factor(math::Vec3 position) const {
    return FactorEye(math::TransformCoord(position, worldView_));
}

float VertexFog::FactorEye(math::Vec3 p) const {
    // Range fog uses the true eye distance; otherwise it uses eye-space depth.
    float d = range_ ? math::Length(p) : p.z;
    float f;
    switch (mode_) {
        // Start 10, end 110, d = 60 gives (110 - 60) / 100 = 0.5. Equal start and end give no fog
        // (factor 1) instead of dividing by zero.
        case kFogLinear: f = end_ != start_ ? (end_ - d) / (end_ - start_) : 1.0f; break;
        // Density 0.01 at d = 100 gives e^-1, about 0.37.
        case kFogExp: f = std::exp(-density_ * d); break;
        case kFogExp2: f = std::exp(-(density_ * d) * (density_ * d)); break;
        default: f = 1.0f; break;
    }
    // Clamping covers d outside start..end and negative distances.
    return std::clamp(f, 0.0f, 1.0f);
}

}  // namespace nk::render::raster
