// The fixed-function vertex stage behind the vertex seam.
#include "engine/platform/render/vertex/fog.h"
#include "engine/platform/render/vertex/lighting.h"
#include "engine/platform/render/vertex/points.h"
#include "engine/platform/render/vertex/processor.h"
#include "engine/platform/render/vertex/skinning.h"
#include "engine/platform/render/vertex/texgen.h"

namespace nk::render::raster {

namespace {

class FixedVertexProcessor final : public VertexProcessor {
  public:
    void Prepare(const detail::DeviceCore& core, const VertexLayout& layout, bool points) override {
        // Every state change moves the state version; the layout is part of the states.
        if (version_ != core.stateVersion || layout_ != &layout) {
            const detail::StateSnapshot& st = core.state;
            bool pretransformed = layout.pretransformed;
            version_ = core.stateVersion;
            layout_ = &layout;
            base_ = VertexStage{};
            base_.layout = &layout;
            MakeTransform(st, base_.xf);
            if (lighting_.Setup(st, pretransformed)) base_.lighting = &lighting_;
            if (fog_.Setup(st, pretransformed)) base_.fog = &fog_;
            if (blend_.Setup(st, pretransformed)) base_.blend = &blend_;
            pointSize_.Setup(st, pretransformed);
            if (texCoords_.Setup(st, layout)) base_.texCoords = &texCoords_;
        }
        stage_ = base_;
        if (points) stage_.points = &pointSize_;
    }

    void Run(const VertexStreams& streams, size_t first, size_t count,
             ClipVertex* out) const override {
        const uint32_t used = stage_.layout->streams;
        const uint8_t* at[detail::kMaxStreams] = {};
        for (size_t i = 0; i < count; ++i) {
            for (int k = 0; k < detail::kMaxStreams; ++k)
                if (used >> k & 1) at[k] = streams.data[k] + (first + i) * streams.stride[k];
            ReadVertex(stage_, at, out[i].v, out[i].pos);
        }
    }

    const ScreenMap& Screen() const override { return stage_.xf.screen; }

  private:
    uint64_t version_ = 0;
    const VertexLayout* layout_ = nullptr;
    VertexStage base_{}, stage_{};
    Lighting lighting_;
    VertexFog fog_;
    VertexBlend blend_;
    PointSize pointSize_;
    TexCoords texCoords_;
};

}  // namespace

std::unique_ptr<VertexProcessor> MakeFixedVertexProcessor() {
    return std::make_unique<FixedVertexProcessor>();
}

}  // namespace nk::render::raster
