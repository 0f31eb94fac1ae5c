// The pipeline: draw calls become records (vertex stage and setup run at once), which
// the band queue rasterizes on its worker threads, in order for every pixel.
#include "engine/platform/render/raster/pipeline.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <thread>
#include <unordered_set>

#include "engine/platform/render/raster/bands.h"
#include "engine/platform/render/raster/raster.h"
#include "engine/platform/render/raster/setup.h"
#include "engine/platform/render/vertex/clip.h"
#include "engine/platform/render/vertex/fog.h"
#include "engine/platform/render/vertex/lighting.h"
#include "engine/platform/render/vertex/points.h"
#include "engine/platform/render/vertex/skinning.h"
#include "engine/platform/render/vertex/texgen.h"
#include "engine/platform/render/vertex/vertex.h"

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

    // The vertex stage for the current states, set up again only when they change.
    struct VertexSetup {
        uint64_t version = 0;
        VertexStage stage{};
        ClipPlanes planes;
        Lighting lighting;
        VertexFog fog;
        VertexBlend blend;
        PointSize pointSize;
        TexCoords texCoords;
    } vertexSetup;

    VertexStage VertexStageFor(const detail::DeviceCore& core, bool points) {
        VertexSetup& v = vertexSetup;
        if (v.version != core.stateVersion) {
            const detail::StateSnapshot& st = core.state;
            bool pretransformed = layout.pretransformed;
            v.version = core.stateVersion;
            v.stage = VertexStage{};
            v.stage.layout = &layout;
            MakeTransform(st, v.stage.xf);
            v.planes.Setup(st, pretransformed);
            if (v.lighting.Setup(st, pretransformed)) v.stage.lighting = &v.lighting;
            if (v.fog.Setup(st, pretransformed)) v.stage.fog = &v.fog;
            if (v.blend.Setup(st, pretransformed)) v.stage.blend = &v.blend;
            v.pointSize.Setup(st, pretransformed);
            if (v.texCoords.Setup(st, layout)) v.stage.texCoords = &v.texCoords;
        }
        VertexStage stage = v.stage;
        if (points) stage.points = &v.pointSize;
        return stage;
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
    // Every stream the layout reads must be bound with room for its elements.
    uint32_t vertexCount = UINT32_MAX;
    for (int k = 0; k < detail::kMaxStreams; ++k) {
        if (!(m.layout.streams >> k & 1)) continue;
        const StreamData& sd = call.streams[k];
        if (!sd.data || sd.stride < m.layout.streamSize[k]) return kErrInvalidCall;
        vertexCount = std::min(vertexCount, sd.vertexCount);
    }

    // Which vertices the call reads.
    uint32_t indexCount = 0;
    switch (call.type) {
        case kPointList: indexCount = call.primitiveCount; break;
        case kLineList: indexCount = call.primitiveCount * 2; break;
        case kLineStrip: indexCount = call.primitiveCount + 1; break;
        case kTriangleList: indexCount = call.primitiveCount * 3; break;
        default: indexCount = call.primitiveCount + 2; break;
    }
    auto indexAt = [&](uint32_t i) -> int64_t {
        if (!call.indices) return i;
        uint32_t v;
        if (call.indices32)
            std::memcpy(&v, static_cast<const uint8_t*>(call.indices) + 4 * size_t(i), 4);
        else {
            uint16_t h;
            std::memcpy(&h, static_cast<const uint8_t*>(call.indices) + 2 * size_t(i), 2);
            v = h;
        }
        return int64_t(v) + call.baseVertex;
    };
    int64_t lo = INT64_MAX, hi = -1;
    for (uint32_t i = 0; i < indexCount; ++i) {
        int64_t v = indexAt(i);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    if (lo < 0 || hi >= int64_t(vertexCount)) return kErrInvalidCall;

    const DrawState* s = m.StateForDraw();
    if (!s) return kOk;

    // Vertex stage.
    VertexStage stage = m.VertexStageFor(core, call.type == kPointList);
    const Transform& xf = stage.xf;
    const ClipPlanes& planes = m.vertexSetup.planes;
    size_t count = size_t(hi - lo + 1);
    m.vertices.resize(count);
    const uint8_t* streams[detail::kMaxStreams] = {};
    for (size_t i = 0; i < count; ++i) {
        for (int k = 0; k < detail::kMaxStreams; ++k)
            if (m.layout.streams >> k & 1)
                streams[k] = call.streams[k].data + (size_t(lo) + i) * call.streams[k].stride;
        ClipVertex& cv = m.vertices[i];
        ReadVertex(stage, streams, cv.v, cv.pos);
        planes.Distances(cv);
    }
    auto clipVtx = [&](uint32_t i) -> const ClipVertex& {
        return m.vertices[size_t(indexAt(i) - lo)];
    };
    auto vtx = [&](uint32_t i) -> const Vertex& { return clipVtx(i).v; };
    // With clipping off only a vertex behind the eye is unusable.
    auto visible = [&](uint32_t i) {
        return planes.count ? planes.Inside(clipVtx(i)) : clipVtx(i).pos[3] > 0.0f;
    };

    // Primitive assembly.
    RecordBuffer& records = m.queue.Records();
    auto polygon = [&](const Vertex* const* p, int n, const Vertex& flat) {
        if (s->fillMode == kFillPoint || s->fillMode == kFillWireframe) {
            // Culling still applies: only the corners or edges of faces that would be drawn.
            const Vertex &A = *p[0], &B = *p[1], &C = *p[2];
            double area = (double(B.v[kX]) - A.v[kX]) * (double(C.v[kY]) - A.v[kY]) -
                          (double(C.v[kX]) - A.v[kX]) * (double(B.v[kY]) - A.v[kY]);
            // Zero-area triangles (those stitching strips) are not drawn, as in solid fill.
            if (area == 0.0) return;
            if (s->cullMode == kCullCounterClockwise && area < 0) return;
            if (s->cullMode == kCullClockwise && area > 0) return;
            bool front = area > 0;  // clockwise on screen
            for (int i = 0; i < n; ++i) {
                if (s->fillMode == kFillPoint)
                    EmitPoint(*s, *p[i], 1.0f, records, front);
                else
                    EmitLine(*s, *p[i], *p[(i + 1) % n], flat, false, records, front);
            }
        } else {
            for (int i = 1; i + 1 < n; ++i)
                EmitTriangle(*s, *p[0], *p[i], *p[i + 1], flat, records);
        }
    };
    auto triangle = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t provoking) {
        const Vertex& flat = vtx(provoking);
        if (visible(a) && visible(b) && visible(c)) {
            const Vertex* p[3] = {&vtx(a), &vtx(b), &vtx(c)};
            polygon(p, 3, flat);
            return;
        }
        if (!planes.count) return;
        ClipVertex poly[3 + kMaxClipDistances] = {clipVtx(a), clipVtx(b), clipVtx(c)};
        int n = ClipPolygon(planes, xf, poly, 3);
        if (n < 3) return;
        const Vertex* p[3 + kMaxClipDistances];
        for (int i = 0; i < n; ++i) p[i] = &poly[i].v;
        polygon(p, n, flat);
    };
    auto line = [&](uint32_t a, uint32_t b, bool lastPixel) {
        if (visible(a) && visible(b)) {
            EmitLine(*s, vtx(a), vtx(b), vtx(a), lastPixel, records);
            return;
        }
        ClipVertex ca = clipVtx(a), cb = clipVtx(b);
        if (planes.count && ClipSegment(planes, xf, ca, cb))
            EmitLine(*s, ca.v, cb.v, vtx(a), lastPixel, records);
    };
    uint32_t n = call.primitiveCount;
    switch (call.type) {
        case kPointList:
            for (uint32_t i = 0; i < n; ++i)
                if (visible(i)) EmitPoint(*s, vtx(i), vtx(i).v[kPointSize], records);
            break;
        case kLineList:
            for (uint32_t i = 0; i < n; ++i) line(2 * i, 2 * i + 1, s->lastPixel);
            break;
        case kLineStrip:
            for (uint32_t i = 0; i < n; ++i) line(i, i + 1, s->lastPixel && i + 1 == n);
            break;
        case kTriangleList:
            for (uint32_t i = 0; i < n; ++i) {
                // Screen quads drawn as two listed triangles (text) go as one rectangle.
                if (i + 1 < n && m.layout.pretransformed) {
                    bool all = true;
                    const Vertex* p[6];
                    for (uint32_t k = 0; k < 6 && all; ++k) {
                        all = visible(3 * i + k);
                        p[k] = &vtx(3 * i + k);
                    }
                    if (all && EmitRectanglePair(*s, p, records)) {
                        ++i;
                        continue;
                    }
                }
                triangle(3 * i, 3 * i + 1, 3 * i + 2, 3 * i);
            }
            break;
        case kTriangleStrip:
            if (n == 2 && visible(0) && visible(1) && visible(2) && visible(3) &&
                EmitRectangle(*s, vtx(0), vtx(1), vtx(2), vtx(3), records))
                break;
            for (uint32_t i = 0; i < n; ++i) {
                if (i & 1)
                    triangle(i + 1, i, i + 2, i);
                else
                    triangle(i, i + 1, i + 2, i);
            }
            break;
        case kTriangleFan:
            for (uint32_t i = 0; i < n; ++i) triangle(0, i + 1, i + 2, i + 1);
            break;
    }
    m.queue.Added();
    if (m.queue.PendingBytes() > kFlushBytes) Flush();
    return kOk;
}

}  // namespace nk::render
