// The device states the object passes set, mirrored so that each is set only when its
// value changes: a state set again would still cost the device a state-version bump and
// with it a new look for its specialised pixel stage.
#pragma once
#include <cstdint>

#include "engine/platform/math/math.h"
#include "engine/platform/render/render.h"

namespace nk::objects {

class StateCache {
  public:
    // Takes the device's current values (other modules draw between the object passes).
    void Load(render::Device* device);
    render::Device* Device() const { return device_; }

    void Render(uint32_t state, uint32_t value);
    void Stage(uint32_t stage, uint32_t type, uint32_t value);
    void Sampler(uint32_t sampler, uint32_t type, uint32_t value);
    void Texture(uint32_t stage, render::BaseTexture* texture);
    void Material(const render::Material& material);
    void World(const math::Matrix& world);
    void Fvf(uint32_t fvf);
    void Stream(render::VertexBuffer* buffer, uint32_t stride);
    void Indices(render::IndexBuffer* buffer);
    // After a draw from memory, which unbinds them.
    void ForgetStreams();
    uint32_t RenderValue(uint32_t state) const { return render_[state]; }

  private:
    render::Device* device_ = nullptr;
    uint32_t render_[render::kRenderStateCount] = {};
    uint32_t stage_[render::kMaxTextureStages][render::kTextureStageStateCount] = {};
    uint32_t sampler_[render::kMaxTextureStages][render::kSamplerStateCount] = {};
    render::BaseTexture* textures_[render::kMaxTextureStages] = {};
    render::Material material_{};
    math::Matrix world_{};
    uint32_t fvf_ = 0;
    render::VertexBuffer* stream_ = nullptr;  // compared by address only
    uint32_t stride_ = 0;
    render::IndexBuffer* indices_ = nullptr;
};

}  // namespace nk::objects
