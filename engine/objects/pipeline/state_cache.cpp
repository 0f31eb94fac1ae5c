/*
 * Mirrors the render, texture-stage and sampler states, the bound textures, the material, the
 * world transform, the vertex format, stream 0 and the indices, so that each setter reaches the
 * device only when the value differs. Load reads all of these back from the device and must run
 * before any setter, because device_ starts out null. ForgetStreams clears the cached bindings
 * after draws that unbind them.
 */
#include "engine/objects/pipeline/state_cache.h"

#include <cstring>

namespace nk::objects {

void StateCache::Load(render::Device* d) {
    device_ = d;
    // State numbers run from 0 to kRenderStateCount - 1, and the setters index render_ the same
    // way, so callers must stay within that range.
    for (uint32_t s = 0; s < render::kRenderStateCount; ++s) d->GetRenderState(s, &render_[s]);
    for (uint32_t i = 0; i < uint32_t(render::kMaxTextureStages); ++i) {
        for (uint32_t t = 0; t < render::kTextureStageStateCount; ++t)
            d->GetTextureStageState(i, t, &stage_[i][t]);
        for (uint32_t t = 0; t < render::kSamplerStateCount; ++t)
            d->GetSamplerState(i, t, &sampler_[i][t]);
        render::BaseTexture* t = nullptr;
        d->GetTexture(i, &t);
        textures_[i] = t;
        // The getter adds a reference. Releasing it at once keeps the reference count unchanged
        // while the pointer stays cached.
        if (t) t->Release();  // compared by address only
    }
    d->GetMaterial(&material_);
    d->GetTransform(render::kTransformWorld, &world_);
    d->GetFVF(&fvf_);
    uint32_t offset = 0;
    // Stream always binds at offset 0, so a cached stream with any other offset could not match a
    // later Stream call.
    d->GetStreamSource(0, &stream_, &offset, &stride_);
    if (stream_) stream_->Release();
    if (offset) stream_ = nullptr;  // never ours: set again
    d->GetIndices(&indices_);
    if (indices_) indices_->Release();
}

void StateCache::Render(uint32_t state, uint32_t value) {
    if (render_[state] == value) return;
    render_[state] = value;
    device_->SetRenderState(state, value);
}

void StateCache::Stage(uint32_t stage, uint32_t type, uint32_t value) {
    if (stage_[stage][type] == value) return;
    stage_[stage][type] = value;
    device_->SetTextureStageState(stage, type, value);
}

void StateCache::Sampler(uint32_t sampler, uint32_t type, uint32_t value) {
    if (sampler_[sampler][type] == value) return;
    sampler_[sampler][type] = value;
    device_->SetSamplerState(sampler, type, value);
}

void StateCache::Texture(uint32_t stage, render::BaseTexture* texture) {
    if (textures_[stage] == texture) return;
    textures_[stage] = texture;
    device_->SetTexture(stage, texture);
}

void StateCache::Material(const render::Material& material) {
    // Compares raw bytes, so values that compare equal but differ in their bytes (0.0 and -0.0)
    // still reach the device.
    if (std::memcmp(&material_, &material, sizeof material) == 0) return;
    material_ = material;
    device_->SetMaterial(&material);
}

void StateCache::World(const math::Matrix& world) {
    if (std::memcmp(&world_, &world, sizeof world) == 0) return;
    world_ = world;
    device_->SetTransform(render::kTransformWorld, &world);
}

void StateCache::Fvf(uint32_t fvf) {
    if (fvf_ == fvf) return;
    fvf_ = fvf;
    device_->SetFVF(fvf);
}

void StateCache::Stream(render::VertexBuffer* buffer, uint32_t stride) {
    // A change of stride alone also rebinds the same buffer.
    if (stream_ == buffer && stride_ == stride) return;
    stream_ = buffer, stride_ = stride;
    device_->SetStreamSource(0, buffer, 0, stride);
}

void StateCache::Indices(render::IndexBuffer* buffer) {
    if (indices_ == buffer) return;
    indices_ = buffer;
    device_->SetIndices(buffer);
}

void StateCache::ForgetStreams() {
    // With the pointers cleared, the next Stream or Indices call reaches the device even for the
    // buffer that was bound before.
    stream_ = nullptr, stride_ = 0;
    indices_ = nullptr;
}

}  // namespace nk::objects
