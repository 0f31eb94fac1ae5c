// Flake systems: a fixed-capacity array of particles started and retired by a derived kind.
// CSnowstorm drops (or raises) small squares through a box.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/c_random.h"
#include "engine/platform/math/types.h"

namespace nk::render {
class Device;
class BaseTexture;
}  // namespace nk::render

namespace nk::particles {

struct Flake {
    math::Vec3 position, velocity;
    float size;
};

class CParticleSystem {
  public:
    explicit CParticleSystem(int capacity) : capacity_(capacity > 0 ? capacity : 0) {}
    virtual ~CParticleSystem() = default;

    virtual void Advance(float dt, float rate) = 0;
    // Draws the particles; gives the triangles drawn.
    virtual int Render(render::Device& device, render::BaseTexture* texture) = 0;
    // Starts up to n particles while there is room; gives how many could not be started.
    int Emit(int n);
    // Room for capacity particles, none live. False when the room cannot be had.
    virtual bool Allocate();
    virtual void Release();
    virtual void InitParticle(int index) = 0;

    int Capacity() const { return capacity_; }
    int Count() const { return count_; }
    const Flake& At(int index) const { return particles_[size_t(index)]; }
    math::Vec3 emitter{0, 0, 0};

  protected:
    std::vector<Flake> particles_;
    int capacity_;
    int count_ = 0;
    float accumulator_ = 0;
};

class CSnowstorm : public CParticleSystem {
  public:
    // A box of width x height x depth around the system's origin.
    CSnowstorm(int capacity, float width, float height, float depth, bool rising,
               core::CRandom& random)
        : CParticleSystem(capacity),
          height_(height / 2),
          xSpread_(width / 2),
          zSpread_(depth / 2),
          rising_(rising),
          random_(random) {}

    void Advance(float dt, float rate) override;
    int Render(render::Device& device, render::BaseTexture* texture) override;
    void InitParticle(int index) override;

    float Height() const { return height_; }

  private:
    float height_, xSpread_, zSpread_;
    bool rising_;
    core::CRandom& random_;
    struct Corner {
        float x, y, z, u, v;
    };
    std::vector<Corner> corners_;  // the frame's quads, kept to spare an allocation a frame
};

}  // namespace nk::particles
