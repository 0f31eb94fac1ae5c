// The pipeline: draw calls become records (vertex stage and setup run at once), which
// the band queue rasterizes on its worker threads, in order for every pixel.
#include "engine/platform/render/raster/pipeline.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <thread>
#include <unordered_set>

#include "engine/platform/render/raster/assembly.h"
#include "engine/platform/render/raster/bands.h"
#include "engine/platform/render/raster/raster.h"
#include "engine/platform/render/raster/setup.h"
#include "engine/platform/render/vertex/processor.h"

namespace nk::render {

using detail::Access;
using namespace raster;

namespace {

constexpr size_t kFlushBytes = 64u << 20;

}  // namespace

struct Pipeline::Impl {
    Device* device;
    bool fastPaths = true;
    BandQueue queue;
    std::deque<DrawState> states;
    std::vector<std::unique_ptr<TextureLevel[]>> levels;
    DrawState lastCompiled;  // as compiled, before its levels were bound
    const DrawState* lastStored = nullptr;
    uint64_t lastVersion = 0;  // the device's state version lastStored was compiled at
    // Surfaces the queued records draw into or clear.
    std::unordered_set<Surface*> targets;
    // Texture levels the queued records sample.
    std::unordered_set<const Surface*> sampled;
    std::vector<ClipVertex> vertices;
    VertexLayout layout;
    uint32_t layoutFvf = ~0u;
    std::vector<VertexElement> layoutElements;  // of the declaration `layout` was made from
    bool layoutFromDeclaration = false;

    bool LayoutFor(const detail::StateSnapshot& st) {
        if (st.declaration) {
            // Compared by contents: a new declaration may take a released one's address.
            const std::vector<VertexElement>& e = Access::Elements(st.declaration);
            bool same =
                layoutFromDeclaration && e.size() == layoutElements.size() &&
                std::memcmp(e.data(), layoutElements.data(), e.size() * sizeof(VertexElement)) == 0;
            if (!same) {
                layoutFromDeclaration = false;
                layoutFvf = ~0u;
                if (!LayoutFromDeclaration(e, layout)) return false;
                layoutElements = e;
                layoutFromDeclaration = true;
            }
            return true;
        }
        if (layoutFvf != st.fvf || layoutFromDeclaration) {
            layoutFromDeclaration = false;
            if (!LayoutFromFvf(st.fvf, layout)) {
                layoutFvf = ~0u;
                return false;
            }
            layoutFvf = st.fvf;
        }
        return true;
    }

    // The vertex stage behind its seam, and the clip planes, set up again only when the
    // states change.
    std::unique_ptr<VertexProcessor> vertexStage = MakeFixedVertexProcessor();
    ClipPlanes planes;
    uint64_t planesVersion = 0;

    // Every stream the layout reads must be bound with room for its elements (false
    // otherwise); gives the vertices readable from all of them.
    bool CheckStreams(const DrawCall& call, uint32_t& vertexCount, VertexStreams& out) const {
        vertexCount = UINT32_MAX;
        for (int k = 0; k < detail::kMaxStreams; ++k) {
            out.data[k] = nullptr;
            out.stride[k] = 0;
            if (!(layout.streams >> k & 1)) continue;
            const StreamData& sd = call.streams[k];
            if (!sd.data || sd.stride < layout.streamSize[k]) return false;
            vertexCount = std::min(vertexCount, sd.vertexCount);
            out.data[k] = sd.data;
            out.stride[k] = sd.stride;
        }
        return true;
    }

    // Vertices lo .. hi through the vertex stage into `vertices`, with their clip distances.
    void RunVertexStage(const detail::DeviceCore& core, const DrawCall& call,
                        const VertexStreams& streams, const IndexRange& range) {
        vertexStage->Prepare(core, layout, call.type == kPointList);
        if (planesVersion != core.stateVersion) {
            planes.Setup(core.state, layout.pretransformed);
            planesVersion = core.stateVersion;
        }
        size_t count = size_t(range.hi - range.lo + 1);
        vertices.resize(count);
        vertexStage->Run(streams, size_t(range.lo), count, vertices.data());
        for (ClipVertex& cv : vertices) planes.Distances(cv);
    }

    const DrawState* StateForDraw() {
        // Every state change, target change, reset and write of texels moves the
        // device's state version.
        uint64_t version = device->Core().stateVersion;
        if (lastStored && version == lastVersion) return lastStored;
        DrawState fresh;
        if (!Compile(device, fresh, fastPaths)) {
            lastStored = nullptr;
            return nullptr;
        }
        lastVersion = version;
        if (lastStored && std::memcmp(&fresh, &lastCompiled, sizeof fresh) == 0) return lastStored;
        // A texture that queued records draw into is sampled once they are done, and a
        // surface that queued records sample is drawn into once they are done.
        if (SamplesTarget(fresh) || sampled.count(fresh.target) ||
            (fresh.depthSurface && sampled.count(fresh.depthSurface))) {
            Finish();
            if (!Compile(device, fresh, fastPaths)) return nullptr;
        }
        lastCompiled = fresh;
        BindLevels(fresh, levels);
        states.push_back(fresh);
        lastStored = &states.back();
        targets.insert(fresh.target);
        if (fresh.depthSurface) targets.insert(fresh.depthSurface);
        for (int i = 0; i < fresh.stageCount; ++i)
            if (fresh.stages[i].sample)
                for (Surface* level : Access::Levels(fresh.samplers[i].texture))
                    sampled.insert(level);
        return lastStored;
    }

    bool SamplesTarget(const DrawState& s) const {
        if (targets.empty()) return false;
        for (int i = 0; i < s.stageCount; ++i) {
            if (!s.stages[i].sample) continue;
            for (Surface* level : Access::Levels(s.samplers[i].texture))
                if (targets.count(level)) return true;
        }
        return false;
    }

    void Finish() {
        if (!queue.Pending()) return;
        queue.Finish();
        // The targets' contents changed: sampling copies of them are stale.
        for (Surface* s : targets) Access::Touch(s);
        targets.clear();
        sampled.clear();
        states.clear();
        levels.clear();
        lastStored = nullptr;
    }
};

Pipeline::Pipeline(Device* device) : impl_(new Impl) {
    impl_->device = device;
    impl_->queue.SetThreads(int(std::clamp(std::thread::hardware_concurrency(), 1u, 2u)));
}

Pipeline::~Pipeline() { Flush(); }

void Pipeline::SetThreads(int count) {
    Flush();
    impl_->queue.SetThreads(count);
}

int Pipeline::Threads() const { return impl_->queue.Threads(); }
bool Pipeline::Pending() const { return impl_->queue.Pending(); }

void Pipeline::SetFastPaths(bool on) {
    Flush();
    impl_->fastPaths = on;
}

void Pipeline::Flush() { impl_->Finish(); }

void Pipeline::Clear(const Rect& rect, uint32_t flags, uint32_t color, float z, uint32_t stencil) {
    detail::DeviceCore& c = impl_->device->Core();
    // A surface that queued records sample is cleared once they are done.
    const auto& sampled = impl_->sampled;
    if (((flags & kClearTarget) && sampled.count(c.renderTargets[0])) ||
        ((flags & (kClearZBuffer | kClearStencil)) && sampled.count(c.depthStencil)))
        impl_->Finish();
    auto* r = static_cast<ClearRecord*>(impl_->queue.Records().Add(sizeof(ClearRecord)));
    r->h.size = uint32_t((sizeof(ClearRecord) + 7) & ~size_t(7));
    r->h.kind = RecordKind::kClear;
    r->h.yMin = rect.top;
    r->h.yMax = rect.bottom - 1;
    r->target = (flags & kClearTarget) ? c.renderTargets[0] : nullptr;
    r->depth = (flags & (kClearZBuffer | kClearStencil)) ? c.depthStencil : nullptr;
    if (r->target && (r->target->IsLost() || uint32_t(rect.right) > r->target->GetWidth() ||
                      uint32_t(rect.bottom) > r->target->GetHeight()))
        r->target = nullptr;
    if (r->depth && (r->depth->IsLost() || uint32_t(rect.right) > r->depth->GetWidth() ||
                     uint32_t(rect.bottom) > r->depth->GetHeight()))
        r->depth = nullptr;
    r->rect = rect;
    r->flags = flags;
    r->color = color;
    r->z = z;
    r->stencil = stencil;
    if (r->target) impl_->targets.insert(r->target);
    if (r->depth) impl_->targets.insert(r->depth);
    impl_->queue.Added();
}

Result Pipeline::Draw(const DrawCall& call) {
    Impl& m = *impl_;
    detail::DeviceCore& core = m.device->Core();
    if (core.state.vertexShader || core.state.pixelShader) return kErrNotAvailable;
    if (!m.LayoutFor(core.state)) return kErrInvalidCall;
    uint32_t vertexCount;
    VertexStreams streams;
    if (!m.CheckStreams(call, vertexCount, streams)) return kErrInvalidCall;
    IndexRange range;
    if (!FindIndexRange(call, vertexCount, range)) return kErrInvalidCall;

    const DrawState* s = m.StateForDraw();
    if (!s) return kOk;
    m.RunVertexStage(core, call, streams, range);
    AssemblePrimitives(*s,
                       AssemblyInput{call, range, m.vertices.data(), m.planes,
                                     m.vertexStage->Screen(), m.layout.pretransformed},
                       m.queue.Records());
    m.queue.Added();
    if (m.queue.PendingBytes() > kFlushBytes) Flush();
    return kOk;
}

}  // namespace nk::render
