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
    // Must run before Run or Screen, which only read the stage built here. The cached layout
    // starts null, so the first call always sets up, even when the state version is 0.
    void Prepare(const detail::DeviceCore& core, const VertexLayout& layout, bool points) override {
        // Every state change moves the state version; the layout is part of the states. A run
        // of draws with the same states sets up once.
        if (version_ != core.stateVersion || layout_ != &layout || points_ != points) {
            const detail::StateSnapshot& st = core.state;
            bool pretransformed = layout.pretransformed;
            version_ = core.stateVersion;
            layout_ = &layout;
            // Resetting the stage clears every optional part, so one disabled since the last setup
            // is not left attached.
            stage_ = VertexStage{};
            stage_.layout = &layout;
            MakeTransform(st, stage_.xf);
            if (lighting_.Setup(st, pretransformed)) stage_.lighting = &lighting_;
            if (fog_.Setup(st, pretransformed)) stage_.fog = &fog_;
            if (blend_.Setup(st, pretransformed)) stage_.blend = &blend_;
            // Point size is always set up but is attached only to point draws.
            pointSize_.Setup(st, pretransformed);
            if (texCoords_.Setup(st, layout)) stage_.texCoords = &texCoords_;
            if (points) stage_.points = &pointSize_;
            points_ = points;
        }
    }

    void Run(const VertexStreams& streams, size_t first, size_t count,
             ClipVertex* out) const override {
        // Run is const and never changes the cached setup.
        ReadVertices(stage_, streams.data, streams.stride, first, count, out);
    }

    const ScreenMap& Screen() const override { return stage_.xf.screen; }

  private:
    uint64_t version_ = 0;
    const VertexLayout* layout_ = nullptr;
    bool points_ = false;
    // The stage points into the member objects below and at the caller's layout, so the layout
    // must outlive the draws that use it.
    VertexStage stage_{};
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
