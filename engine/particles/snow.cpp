/*
 * Runs a snow system's flakes in one array whose first count_ entries are live. Allocate sizes
 * that array to the capacity, and it must succeed before Advance or Render index it. Advance moves
 * every live flake, drops any that leave the box by moving the last live flake into its slot, then
 * starts new flakes from a time accumulator times the rate through Emit. Render sets its own
 * device states and draws all live flakes as one triangle list of small squares, returning the
 * triangle count.
 */
#include "engine/particles/snow.h"

#include <climits>
#include <cmath>
#include <new>

#include "engine/platform/render/render.h"

namespace nk::particles {

// Starts flakes in the free slots after the live ones and returns how many found no room. A
// request of 15 with 10 free starts 10 and returns 5.
int CParticleSystem::Emit(int n) {
    while (n > 0 && count_ < capacity_) {
        InitParticle(count_);
        ++count_;
        --n;
    }
    return n > 0 ? n : 0;
}

// Any previous flakes are dropped first. If allocation fails the array is left empty and the
// caller gets false.
bool CParticleSystem::Allocate() {
    Release();
    accumulator_ = 0;
    try {
        particles_.resize(size_t(capacity_));
    } catch (const std::bad_alloc&) {
        particles_ = {};
        return false;
    }
    return true;
}

void CParticleSystem::Release() {
    particles_ = {};
    count_ = 0;
}

namespace {

// (rand() - rand()) / 32767: a spread of -1..1, the first draw taken first.
float Spread(core::CRandom& r) {
    // Two statements fix the draw order, since C++ leaves the order of a subtraction's operands
    // unspecified. Draws of kCRandMax and 0 give 1.
    int a = r.Next();
    int b = r.Next();
    return float(a - b) / float(core::kCRandMax);
}

}  // namespace

// A flake starts at the top of the box, or at -height_ when rising, within the spreads around the
// emitter. Falling vertical speed is -4.5..-1.5, flipped to 1.5..4.5 when rising; sideways speeds
// are -1.2..1.2.
void CSnowstorm::InitParticle(int index) {
    Flake& f = particles_[size_t(index)];
    f.position.y = rising_ ? -height_ : height_;
    f.position.x = Spread(random_) * xSpread_ + emitter.x;
    f.position.z = Spread(random_) * zSpread_ + emitter.z;
    f.size = 0.08f;
    f.velocity.x = 0 + Spread(random_) * 1.2f;
    f.velocity.y = -3 + Spread(random_) * 1.5f;
    f.velocity.z = 0 + Spread(random_) * 1.2f;
    if (rising_) f.velocity.y = -f.velocity.y;
}

void CSnowstorm::Advance(float dt, float rate) {
    for (int i = 0; i < count_;) {
        Flake& f = particles_[size_t(i)];
        f.position = f.position + f.velocity * dt;
        // Falling flakes are dropped at y = -5, not at the box's lower face.
        bool gone = rising_ ? f.position.y >= height_ : f.position.y <= -5;
        if (gone) {
            // The index is not advanced, so the moved flake is handled in this same pass.
            f = particles_[size_t(--count_)];  // the last flake takes its place, and is moved too
            continue;
        }
        ++i;
    }
    accumulator_ += dt;
    int n = 0;
    if (rate > 0) {
        // An absurd rate or step starts as many as there is room for, never an overflow.
        double want = std::floor(double(accumulator_) * double(rate));
        // The unspent fraction carries over. An accumulator of 0.0075 at rate 300 wants 2.25,
        // starts 2 and keeps 0.000833. A backlog of 0.012 at 4000 starts 48 and leaves 0.
        n = want >= double(INT_MAX) ? INT_MAX : want > 0 ? int(want) : 0;
        accumulator_ -= float(n / double(rate));
        if (!std::isfinite(accumulator_)) accumulator_ = 0;
    } else {
        // A rate of 0 or less clears the backlog, so no burst follows when the rate later rises.
        accumulator_ = 0;
    }
    Emit(n);
}

int CSnowstorm::Render(render::Device& device, render::BaseTexture* texture) {
    using namespace render;
    device.SetVertexShader(nullptr);
    device.SetPixelShader(nullptr);
    device.SetFVF(kFvfXyz | kFvfTex1);
    device.SetTexture(0, texture);
    device.SetRenderState(kRsFillMode, kFillSolid);
    device.SetRenderState(kRsLighting, 0);
    device.SetRenderState(kRsFogEnable, 0);
    device.SetRenderState(kRsZEnable, 0);
    device.SetRenderState(kRsZWriteEnable, 0);
    device.SetRenderState(kRsCullMode, kCullNone);
    device.SetRenderState(kRsAlphaBlendEnable, 1);
    device.SetRenderState(kRsSrcBlend, kBlendSrcAlpha);
    device.SetRenderState(kRsDestBlend, kBlendInvSrcAlpha);
    device.SetSamplerState(0, kSampMagFilter, kFilterPoint);
    device.SetSamplerState(0, kSampMinFilter, kFilterPoint);
    device.SetSamplerState(0, kSampMipFilter, kFilterNone);
    device.SetTextureStageState(0, kTssColorOp, kTopModulate);
    device.SetTextureStageState(0, kTssColorArg1, kTaTexture);
    device.SetTextureStageState(0, kTssColorArg2, kTaDiffuse);
    device.SetTextureStageState(0, kTssAlphaOp, kTopModulate);
    device.SetTextureStageState(0, kTssAlphaArg1, kTaTexture);
    device.SetTextureStageState(0, kTssAlphaArg2, kTaDiffuse);
    // The states are set even when there are no flakes to draw.
    if (count_ == 0) return 0;
    // Each flake's two-triangle strip, as the two triangles in strip order: one draw for all.
    corners_.resize(size_t(count_) * 6);
    Corner* c = corners_.data();
    for (int i = 0; i < count_; ++i) {
        const Flake& f = particles_[size_t(i)];
        const float x = f.position.x, y = f.position.y, z = f.position.z, s = f.size;
        // Each square runs from (x, y) to +s in x and -s in y (0.08 units), drawn as triangles
        // a-b-d and b-e-d.
        const Corner a{x, y, z, 0, 1}, b{x + s, y, z, 0, 0}, d{x, y - s, z, 1, 1},
            e{x + s, y - s, z, 1, 0};
        c[0] = a, c[1] = b, c[2] = d;
        c[3] = b, c[4] = e, c[5] = d;
        c += 6;
    }
    // The corner array persists between frames, so its memory is reused.
    device.DrawPrimitiveUP(kTriangleList, uint32_t(count_) * 2, corners_.data(), sizeof(Corner));
    return count_ * 2;
}

}  // namespace nk::particles
