/*
 * Lights a vertex in camera space and writes its lit diffuse and specular colours back into the
 * vertex's colour slots. Setup reads everything ApplyEye needs from one state snapshot: the
 * enabled lights moved into camera space, the material, the global ambient, the material source of
 * each colour term, and the local-viewer and normalise flags. Apply moves an object-space position
 * and normal into camera space and hands them to ApplyEye. ApplyEye sums every kept light's
 * ambient, diffuse and specular terms and combines them with the chosen sources. Setup must
 * succeed before either call, since both read only what it stored.
 */
#include "engine/platform/render/vertex/lighting.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/math/matrix.h"
#include "engine/platform/math/vector.h"

namespace nk::render::raster {

namespace {

using math::Vec3;

void Copy(const ColorValue& c, float out[4]) {
    out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
}

// ARGB colour words become 0..255 floats in the vertex; lighting works in 0..1.
void FromSlot(const Vertex& v, int slot, float out[4]) {
    // Example: a slot holding 255 becomes 1.0 and one holding 51 becomes 0.2. This matches the
    // 0..255 scale that ApplyEye writes back.
    for (int c = 0; c < 4; ++c) out[c] = v.v[slot + c] / 255.0f;
}

}  // namespace

bool Lighting::Setup(const detail::StateSnapshot& s, bool pretransformed) {
    // Returning false happens before any member is written, so the object keeps what an earlier
    // Setup left.
    if (pretransformed || !s.render[kRsLighting]) return false;
    worldView_ = s.world[0] * s.view;
    // Normals go through the inverse transpose, so non-uniform scales keep them normal.
    math::Matrix inverse;
    // A singular world-view matrix has no inverse, and then the matrix itself transforms normals.
    // That keeps their direction only for rotations and uniform scales.
    normalMatrix_ = math::Inverse(worldView_, &inverse) ? math::Transpose(inverse) : worldView_;
    const math::Matrix& view = s.view;
    count_ = 0;
    // Lights are kept in the order s.lights yields them. Once kMaxActiveLights are kept, every
    // later enabled light is skipped.
    for (const auto& [index, slot] : s.lights) {
        if (!slot.enabled || count_ == kMaxActiveLights) continue;
        const Light& l = slot.light;
        Source& o = lights_[count_++];
        o.type = l.type;
        // Light positions and directions are in world space, so only the view matrix applies. A
        // directional light's position is stored but never read.
        o.position = math::TransformCoord(l.position, view);
        o.direction = math::Normalize(math::TransformNormal(l.direction, view));
        Copy(l.diffuse, o.diffuse);
        Copy(l.specular, o.specular);
        Copy(l.ambient, o.ambient);
        o.range = l.range;
        o.falloff = l.falloff;
        o.att0 = l.attenuation0, o.att1 = l.attenuation1, o.att2 = l.attenuation2;
        // theta and phi are full cone angles, and the cosine of each half angle is compared with
        // rho in ApplyEye. Example: phi = pi/2 gives cosOuter = cos(pi/4), about 0.707.
        o.cosInner = std::cos(l.theta * 0.5f);
        o.cosOuter = std::cos(l.phi * 0.5f);
    }
    Copy(s.material.diffuse, materialDiffuse_);
    Copy(s.material.ambient, materialAmbient_);
    Copy(s.material.specular, materialSpecular_);
    Copy(s.material.emissive, materialEmissive_);
    power_ = s.material.power;
    uint32_t a = s.render[kRsAmbient];
    // The state is an ARGB word. Example: 0xFF404040 gives r = g = b = 64/255 (about 0.25) and
    // alpha 1. ApplyEye reads only the first three.
    globalAmbient_[0] = float(a >> 16 & 255) / 255.0f;
    globalAmbient_[1] = float(a >> 8 & 255) / 255.0f;
    globalAmbient_[2] = float(a & 255) / 255.0f;
    globalAmbient_[3] = float(a >> 24) / 255.0f;
    bool colorVertex = s.render[kRsColorVertex] != 0;
    // With colour vertex off, every term takes the material whatever its source state says.
    auto source = [&](uint32_t state) {
        return colorVertex ? s.render[state] : uint32_t(kMcsMaterial);
    };
    diffuseSource_ = source(kRsDiffuseMaterialSource);
    ambientSource_ = source(kRsAmbientMaterialSource);
    specularSource_ = source(kRsSpecularMaterialSource);
    emissiveSource_ = source(kRsEmissiveMaterialSource);
    localViewer_ = s.render[kRsLocalViewer] != 0;
    normalize_ = s.render[kRsNormalizeNormals] != 0;
    return true;
}

void Lighting::Apply(Vec3 position, Vec3 normal, bool hasDiffuse, bool hasSpecular,
                     Vertex& v) const {
    ApplyEye(math::TransformCoord(position, worldView_),
             math::TransformNormal(normal, normalMatrix_), hasDiffuse, hasSpecular, v);
}

void Lighting::ApplyEye(Vec3 p, Vec3 n, bool hasDiffuse, bool hasSpecular, Vertex& v) const {
    // Both vertex colours are read before the lit results overwrite the same slots at the end.
    float color1[4], color2[4];
    FromSlot(v, kDiffuse, color1);
    FromSlot(v, kSpecular, color2);
    // A source the vertex lacks falls back to the material.
    auto pick = [&](uint32_t source, const float* material) -> const float* {
        // A source of colour 1 or 2 counts only when the vertex has that element. Otherwise the
        // term falls through to the material.
        if (source == kMcsColor1 && hasDiffuse) return color1;
        if (source == kMcsColor2 && hasSpecular) return color2;
        return material;
    };
    const float* md = pick(diffuseSource_, materialDiffuse_);
    const float* ma = pick(ambientSource_, materialAmbient_);
    const float* ms = pick(specularSource_, materialSpecular_);
    const float* me = pick(emissiveSource_, materialEmissive_);

    if (normalize_) n = math::Normalize(n);
    // Without a local viewer the eye direction is the constant (0, 0, -1), whatever the vertex
    // position.
    Vec3 toEye = localViewer_ ? math::Normalize(-p) : Vec3{0, 0, -1};

    float ambient[3] = {}, diffuse[3] = {}, specular[3] = {};
    for (int i = 0; i < count_; ++i) {
        const Source& l = lights_[i];
        Vec3 toLight;
        float scale = 1.0f;
        if (l.type == kLightDirectional) {
            toLight = -l.direction;
        } else {
            Vec3 d = l.position - p;
            float distance = math::Length(d);
            // A point or spot light beyond its range adds nothing, not even its ambient term.
            if (distance > l.range) continue;
            // A vertex exactly at the light gets a zero light vector, so nDotL is 0 and a spot
            // light's rho is 0.
            toLight = distance > 0 ? d * (1.0f / distance) : Vec3{0, 0, 0};
            float att = l.att0 + l.att1 * distance + l.att2 * distance * distance;
            // Example: att0 = 1, att1 = 0, att2 = 0.1 at distance 10 gives att = 11 and scale of
            // about 0.091. All-zero coefficients give att = 0, which is treated as no attenuation.
            scale = att > 0 ? 1.0f / att : 1.0f;
            if (l.type == kLightSpot) {
                float rho = math::Dot(-toLight, l.direction);
                // Example: cosOuter = 0.5, cosInner = 0.9, rho = 0.7 gives (0.2 / 0.4) ^ falloff,
                // which is 0.5 for falloff 1. At rho >= cosInner the spot factor stays 1.
                if (rho <= l.cosOuter) continue;
                if (rho < l.cosInner)
                    scale *= std::pow((rho - l.cosOuter) / (l.cosInner - l.cosOuter), l.falloff);
            }
        }
        float nDotL = std::max(math::Dot(n, toLight), 0.0f);
        float spec = 0.0f;
        // This is a Blinn half vector between the light and eye directions. Specular stays 0 when
        // power is 0 or the normal faces away from the light.
        if (nDotL > 0.0f && power_ > 0.0f) {
            float nDotH = math::Dot(n, math::Normalize(toLight + toEye));
            if (nDotH > 0.0f) spec = std::pow(nDotH, power_);
        }
        for (int c = 0; c < 3; ++c) {
            // Ambient is scaled by attenuation and the spot factor but not by nDotL, so it reaches
            // surfaces facing away.
            ambient[c] += l.ambient[c] * scale;
            diffuse[c] += l.diffuse[c] * nDotL * scale;
            specular[c] += l.specular[c] * spec * scale;
        }
    }
    // Clamps to 0..1, then rescales to the vertex's 0..255 colour scale.
    auto out = [](float x) { return std::clamp(x, 0.0f, 1.0f) * 255.0f; };
    for (int c = 0; c < 3; ++c) {
        v.v[kDiffuse + c] =
            out(me[c] + ma[c] * (globalAmbient_[c] + ambient[c]) + md[c] * diffuse[c]);
        v.v[kSpecular + c] = out(ms[c] * specular[c]);
    }
    // The alphas are not lit: they come straight from the diffuse and specular sources.
    v.v[kDiffuse + 3] = out(md[3]);
    v.v[kSpecular + 3] = out(ms[3]);
}

}  // namespace nk::render::raster
