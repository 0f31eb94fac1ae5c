// Fixed-function vertex lighting in camera space: up to eight lights (directional, point,
// spot), the material or the vertex colours as material sources, global ambient, specular
// with power and local viewer. The lit colours replace the vertex's diffuse and specular.
#pragma once
#include "engine/platform/math/types.h"
#include "engine/platform/render/raster/raster.h"

namespace nk::render::raster {

constexpr int kMaxActiveLights = 8;

class Lighting {
  public:
    // False when lighting is off for this draw (the state, or pre-transformed vertices).
    bool Setup(const detail::StateSnapshot& s, bool pretransformed);
    // `position` and `normal` are in object space; the vertex's own colours are used
    // where a material source asks for them and the vertex has them.
    void Apply(math::Vec3 position, math::Vec3 normal, bool hasDiffuse, bool hasSpecular,
               Vertex& v) const;
    // The same from an eye-space position and normal (normal not yet normalised).
    void ApplyEye(math::Vec3 position, math::Vec3 normal, bool hasDiffuse, bool hasSpecular,
                  Vertex& v) const;

  private:
    struct Source {
        uint32_t type;
        math::Vec3 position, direction;  // camera space; direction normalised
        float diffuse[4], specular[4], ambient[4];
        float range, falloff, att0, att1, att2, cosInner, cosOuter;
    };
    Source lights_[kMaxActiveLights];
    int count_ = 0;
    math::Matrix worldView_, normalMatrix_;
    float materialDiffuse_[4], materialAmbient_[4], materialSpecular_[4], materialEmissive_[4];
    float globalAmbient_[4];
    float power_;
    uint32_t diffuseSource_, ambientSource_, specularSource_, emissiveSource_;
    bool localViewer_, normalize_;
};

}  // namespace nk::render::raster
