// The pipeline: draw calls become records (vertex stage and setup run at once), and a
// flush rasterizes every record in order. Rows are dealt to threads in bands of eight,
// each thread walking all records for its own rows, so every pixel sees the records
// in call order whatever the number of threads.
#include "engine/platform/render/pipeline.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "engine/platform/render/blend.h"
#include "engine/platform/render/clip.h"
#include "engine/platform/render/fog.h"
#include "engine/platform/render/lighting.h"
#include "engine/platform/render/texgen.h"
#include "engine/platform/render/points.h"
#include "engine/platform/render/raster.h"
#include "engine/platform/render/setup.h"
#include "engine/platform/render/vertex.h"

namespace nk::render {

using detail::Access;
using namespace raster;

namespace {

// Rows are grouped as band = y >> 3. Mine deals bands out round-robin, so with two threads rows
// 0..7 go to thread 0, rows 8..15 to thread 1, and rows 16..23 to thread 0 again.
constexpr int kBandShift = 3;  // eight rows per band
// Draw flushes once the queued record bytes pass 64 MiB, which bounds the memory the records take.
constexpr size_t kFlushBytes = 64u << 20;

// Rounds toward negative infinity. Example: -7 / 2 gives q = -3 with remainder -1, so the result
// is -4.
int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
    int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

bool Mine(int y, int thread, int threads) { return ((y >> kBandShift) % threads) == thread; }

// Row by row, each edge bounds the span: with base = b * Y + c - bias and D = |a| * 256,
// a left edge (a > 0) gives x >= -floor(base / D), a right edge x <= floor(base / D).
// The quotient is found by division at the first row of each band and stepped exactly
// (quotient and remainder) over the band's other rows.
void RasterTriangle(const TriangleRecord& t, int thread, int threads) {
    const DrawState& s = *t.state;
    int firstBand = t.h.yMin >> kBandShift, lastBand = t.h.yMax >> kBandShift;
    // Finds this thread's first band at or after firstBand. The second modulo keeps the result
    // non-negative, because % can be negative in C++. Example: 2 threads, firstBand 5, thread 0
    // gives band 6.
    int band = firstBand + ((thread - firstBand % threads) % threads + threads) % threads;
    for (; band <= lastBand; band += threads) {
        // Clips the band's 8 rows to the triangle's own rows.
        int y0 = std::max(t.h.yMin, band << kBandShift);
        int y1 = std::min(t.h.yMax, ((band + 1) << kBandShift) - 1);
        // q and r are the quotient and remainder for the current row, dq and dr are how much they
        // change per row, and d is the divisor.
        struct Step {
            int64_t q, r, dq, dr, d;
            int side;  // 1 left, -1 right, 0 horizontal
            bool empty;
        } steps[3] = {};
        for (int k = 0; k < 3; ++k) {
            const Edge& e = t.edges[k];
            Step& st = steps[k];
            // Y is y0 scaled by 256, matching the edge coefficients.
            int64_t base = e.b * (int64_t(y0) << 8) + e.c - e.bias;
            st.side = e.a > 0 ? 1 : (e.a < 0 ? -1 : 0);
            if (st.side == 0) {
                // Inside for every x while base >= 0; base moves by b * 256 per row.
                st.q = base;
                st.dq = e.b * 256;
                continue;
            }
            // The remainder is kept in [0, d). Example: base 1000 and d 512 give q 1 and r 488. A
            // step of 300 gives dq 0 and dr 300, so the next row has r 788, which carries to q 2
            // and r 276. That equals floor(1300 / 512).
            st.d = (e.a > 0 ? e.a : -e.a) * 256;
            st.q = FloorDiv(base, st.d);
            st.r = base - st.q * st.d;
            int64_t step = e.b * 256;
            st.dq = FloorDiv(step, st.d);
            st.dr = step - st.dq * st.d;
        }
        // Sized to one band, which is enough because y0..y1 never spans more than 8 rows.
        int rowX0[1 << kBandShift], rowX1[1 << kBandShift];
        for (int y = y0; y <= y1; ++y) {
            // Starts from the triangle's x bounding box, and each edge then narrows it.
            int64_t xl = t.xMin, xr = t.xMax;
            for (Step& st : steps) {
                if (st.side == 0) {
                    // A horizontal edge that is outside empties the row by setting xr below xl.
                    if (st.q < 0) xr = xl - 1;
                    st.q += st.dq;
                    continue;
                }
                if (st.side > 0) xl = std::max(xl, -st.q);
                else xr = std::min(xr, st.q);
                // Steps after use, so the next row sees its own quotient. One carry is enough
                // because dr < d.
                st.q += st.dq;
                st.r += st.dr;
                if (st.r >= st.d) {
                    st.q += 1;
                    st.r -= st.d;
                }
            }
            // With a rows handler, the whole band is collected, and an empty row is recorded with
            // x1 == x0. Otherwise each non-empty row goes to span with an exclusive end.
            if (s.rows) {
                rowX0[y - y0] = int(xl);
                rowX1[y - y0] = xl <= xr ? int(xr + 1) : int(xl);
            } else if (xl <= xr) {
                s.span(s, t, y, int(xl), int(xr + 1));
            }
        }
        if (s.rows) s.rows(s, t, y0, y1 - y0 + 1, rowX0, rowX1);
    }
}

// Spans were already worked out per row. Each thread handles only the spans on rows it owns.
void RasterSpans(const TriangleRecord& t, int thread, int threads) {
    const DrawState& s = *t.state;
    const Span* spans = t.Spans();
    if (!s.rows) {
        for (uint32_t i = 0; i < t.spanCount; ++i)
            if (Mine(spans[i].y, thread, threads)) s.span(s, t, spans[i].y, spans[i].x0, spans[i].x1);
        return;
    }
    // Runs of spans on consecutive rows of one band go to the pixel stage together.
    int rowX0[1 << kBandShift], rowX1[1 << kBandShift];
    int y0 = 0, rows = 0;
    for (uint32_t i = 0; i < t.spanCount; ++i) {
        const Span& sp = spans[i];
        if (!Mine(sp.y, thread, threads)) continue;
        // A run is cut when rows stop being consecutive or cross into another band. That keeps it
        // within the 8-entry arrays.
        if (rows > 0 && (sp.y != y0 + rows || (sp.y >> kBandShift) != (y0 >> kBandShift))) {
            s.rows(s, t, y0, rows, rowX0, rowX1);
            rows = 0;
        }
        if (rows == 0) y0 = sp.y;
        rowX0[rows] = sp.x0;
        rowX1[rows] = sp.x1;
        ++rows;
    }
    if (rows > 0) s.rows(s, t, y0, rows, rowX0, rowX1);
}

// The rect's right and bottom edges are exclusive. Each thread clears only the rows it owns.
void RunClear(const ClearRecord& c, int thread, int threads, std::vector<uint8_t>& scratch) {
    const Rect& r = c.rect;
    int n = r.right - r.left;
    if ((c.flags & kClearTarget) && c.target) {
        Format f = c.target->GetFormat();
        uint32_t bpp = BytesPerPixel(f);
        // The colour is converted to the target's format once, into this thread's scratch row, and
        // then copied into every owned row.
        scratch.resize(size_t(n) * bpp);
        std::vector<uint32_t> argb(size_t(n), c.color);
        WriteRowArgb(f, argb.data(), scratch.data(), uint32_t(n));
        for (int y = r.top; y < r.bottom; ++y)
            if (Mine(y, thread, threads))
                std::memcpy(Access::Bits(c.target) + size_t(y) * Access::Pitch(c.target) +
                                size_t(r.left) * bpp,
                            scratch.data(), scratch.size());
    }
    if ((c.flags & (kClearZBuffer | kClearStencil)) && c.depth) {
        Format f = c.depth->GetFormat();
        // D16 formats store 16 bits, and D32 and D32FLockable take the full 32-bit scale. Every
        // other depth format is treated as 24 bits of depth above a low stencil byte. Example: z
        // 0.5 gives 32768 for D16 and 8388608 for 24 bits.
        bool d16 = f == kFormatD16 || f == kFormatD16Lockable;
        bool d24 = !d16 && f != kFormatD32 && f != kFormatD32FLockable;
        float z = std::clamp(c.z, 0.0f, 1.0f);
        uint32_t zv = d16 ? uint32_t(double(z) * 65535.0 + 0.5)
                      : d24 ? uint32_t(double(z) * 16777215.0 + 0.5)
                            : uint32_t(double(z) * 4294967295.0 + 0.5);
        for (int y = r.top; y < r.bottom; ++y) {
            if (!Mine(y, thread, threads)) continue;
            uint8_t* row = Access::Bits(c.depth) + size_t(y) * Access::Pitch(c.depth);
            for (int x = r.left; x < r.right; ++x) {
                // D16 has no stencil bits, so a stencil-only clear leaves it unchanged.
                if (d16) {
                    if (c.flags & kClearZBuffer) {
                        row[2 * x] = uint8_t(zv);
                        row[2 * x + 1] = uint8_t(zv >> 8);
                    }
                    continue;
                }
                uint32_t w;
                std::memcpy(&w, row + 4 * x, 4);
                // Clearing only depth keeps the low stencil byte, and clearing only stencil keeps
                // the depth.
                if (c.flags & kClearZBuffer) w = d24 ? (zv << 8) | (w & 255) : zv;
                if ((c.flags & kClearStencil) && d24) w = (w & ~255u) | (c.stencil & 255);
                std::memcpy(row + 4 * x, &w, 4);
            }
        }
    }
}

}  // namespace

struct Pipeline::Impl {
    Device* device;
    int threads = 2;
    bool fastPaths = true;
    RecordBuffer records;
    // A deque, so records keep valid pointers to earlier states as new ones are pushed.
    std::deque<DrawState> states;
    // Texture level arrays filled by BindLevels for the stored states. Like the states, they are
    // freed at each flush.
    std::vector<std::unique_ptr<TextureLevel[]>> levels;
    DrawState lastCompiled;  // as compiled, before its levels were bound
    // Reused while the next compiled state matches lastCompiled byte for byte.
    const DrawState* lastStored = nullptr;
    std::vector<ClipVertex> vertices;
    VertexLayout layout;
    // ~0u means no FVF layout is cached.
    uint32_t layoutFvf = ~0u;
    const VertexDeclaration* layoutDecl = nullptr;
    // One buffer per thread for RunClear, so threads never share a row.
    std::vector<std::vector<uint8_t>> scratch;

    // Worker threads: index 1..threads-1; the calling thread is index 0.
    std::vector<std::thread> workers;
    std::mutex mutex;
    std::condition_variable wake, finished;
    // Bumped once per job, and each worker runs a job when generation differs from the last one it
    // saw.
    uint64_t generation = 0;
    // Workers still running the current job. The last one to finish wakes Parallel.
    int running = 0;
    bool stopping = false;
    std::function<void(int)> job;

    void StartWorkers() {
        stopping = false;
        // Workers start from the current generation: an earlier pool's last job is gone.
        uint64_t start = generation;
        for (int i = 1; i < threads; ++i)
            workers.emplace_back([this, i, start] { WorkerLoop(i, start); });
    }
    // stopping is set under the lock so a waiting worker cannot miss it. Callers flush first, so
    // no job is running when the workers exit.
    void StopWorkers() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        for (std::thread& t : workers) t.join();
        workers.clear();
    }
    // The job runs without the lock so the workers run at the same time.
    void WorkerLoop(int index, uint64_t seen) {
        for (;;) {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [&] { return stopping || generation != seen; });
            if (stopping) return;
            seen = generation;
            lock.unlock();
            job(index);
            lock.lock();
            if (--running == 0) finished.notify_one();
        }
    }
    // With one thread the work runs inline. Otherwise index 0 runs on the caller while the workers
    // run theirs, and the call returns only when every worker has finished. That keeps references
    // captured by the work valid.
    void Parallel(const std::function<void(int)>& work) {
        if (threads == 1) {
            work(0);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            job = work;
            running = threads - 1;
            ++generation;
        }
        wake.notify_all();
        work(0);
        std::unique_lock<std::mutex> lock(mutex);
        finished.wait(lock, [&] { return running == 0; });
    }

    // A declaration, when set, takes precedence over the FVF. The layout is rebuilt only when the
    // declaration pointer or the FVF differs from the cached one, or when switching from a
    // declaration back to an FVF.
    bool LayoutFor(const detail::StateSnapshot& st) {
        if (st.declaration) {
            if (layoutDecl != st.declaration) {
                if (!LayoutFromDeclaration(Access::Elements(st.declaration), layout)) return false;
                layoutDecl = st.declaration;
                layoutFvf = ~0u;
            }
            return true;
        }
        if (layoutFvf != st.fvf || layoutDecl) {
            layoutDecl = nullptr;
            if (!LayoutFromFvf(st.fvf, layout)) {
                // The cache is cleared, so the next call tries again.
                layoutFvf = ~0u;
                return false;
            }
            layoutFvf = st.fvf;
        }
        return true;
    }

    // Returns null when Compile fails. Identical consecutive draws share one stored state and its
    // levels.
    const DrawState* StateForDraw() {
        DrawState fresh;
        if (!Compile(device, fresh, fastPaths)) return nullptr;
        if (lastStored && std::memcmp(&fresh, &lastCompiled, sizeof fresh) == 0) return lastStored;
        lastCompiled = fresh;
        // Levels are bound only after the copy into lastCompiled, so comparisons use the unbound
        // form.
        BindLevels(fresh, levels);
        states.push_back(fresh);
        lastStored = &states.back();
        return lastStored;
    }
};

Pipeline::Pipeline(Device* device) : impl_(new Impl) {
    impl_->device = device;
    // hardware_concurrency may return 0, and the clamp turns that into 1. At most two threads are
    // used by default.
    impl_->threads = int(std::clamp(std::thread::hardware_concurrency(), 1u, 2u));
    impl_->StartWorkers();
}

// Queued records are drawn before the workers stop.
Pipeline::~Pipeline() {
    Flush();
    impl_->StopWorkers();
}

// Flushes before the pool is rebuilt with 1..8 threads, so no job is running.
void Pipeline::SetThreads(int count) {
    Flush();
    impl_->StopWorkers();
    impl_->threads = std::clamp(count, 1, 8);
    impl_->StartWorkers();
}

int Pipeline::Threads() const { return impl_->threads; }
bool Pipeline::Pending() const { return !impl_->records.bytes.empty(); }

// Flushing draws the queued records and drops the cached state, so the states the next draws store
// are compiled with the new setting.
void Pipeline::SetFastPaths(bool on) {
    Flush();
    impl_->fastPaths = on;
}

void Pipeline::Flush() {
    Impl& m = *impl_;
    if (m.records.bytes.empty()) return;
    const uint8_t* begin = m.records.bytes.data();
    const uint8_t* end = begin + m.records.bytes.size();
    int threads = m.threads;
    m.scratch.resize(size_t(threads));
    // Every thread walks every record in order, and each record kind keeps only the rows that
    // thread owns.
    m.Parallel([&](int thread) {
        for (const uint8_t* p = begin; p < end;) {
            auto* h = reinterpret_cast<const RecordHeader*>(p);
            switch (h->kind) {
                case RecordKind::kTriangle:
                    RasterTriangle(*reinterpret_cast<const TriangleRecord*>(p), thread, threads);
                    break;
                case RecordKind::kSpans:
                    RasterSpans(*reinterpret_cast<const TriangleRecord*>(p), thread, threads);
                    break;
                case RecordKind::kClear:
                    RunClear(*reinterpret_cast<const ClearRecord*>(p), thread, threads,
                             m.scratch[size_t(thread)]);
                    break;
            }
            p += h->size;
        }
    });
    // The targets' contents changed: sampling copies of them are stale.
    std::unordered_set<Surface*> touched;
    // Each draw state's target counts as touched, even if its draws covered no pixels.
    for (const DrawState& s : m.states) touched.insert(s.target);
    for (const uint8_t* p = begin; p < end;) {
        auto* h = reinterpret_cast<const RecordHeader*>(p);
        if (h->kind == RecordKind::kClear) {
            auto* c = reinterpret_cast<const ClearRecord*>(p);
            touched.insert(c->target);
        }
        p += h->size;
    }
    for (Surface* s : touched)
        if (s) Access::Touch(s);
    m.records.bytes.clear();
    m.states.clear();
    m.levels.clear();
    // Must be reset, because the state it points to was just freed.
    m.lastStored = nullptr;
}

void Pipeline::Clear(const Rect& rect, uint32_t flags, uint32_t color, float z, uint32_t stencil) {
    detail::DeviceCore& c = impl_->device->Core();
    auto* r = static_cast<ClearRecord*>(impl_->records.Add(sizeof(ClearRecord)));
    // The size is rounded up to a multiple of 8. Flush and the touch loop step by this size to
    // reach the next record.
    r->h.size = uint32_t((sizeof(ClearRecord) + 7) & ~size_t(7));
    r->h.kind = RecordKind::kClear;
    r->h.yMin = rect.top;
    r->h.yMax = rect.bottom - 1;
    // Clears apply to the first render target and the depth-stencil surface.
    r->target = (flags & kClearTarget) ? c.renderTargets[0] : nullptr;
    r->depth = (flags & (kClearZBuffer | kClearStencil)) ? c.depthStencil : nullptr;
    // A lost surface, or a rect that runs past its right or bottom edge, drops that surface from
    // the record. The record is still queued.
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
}

Result Pipeline::Draw(const DrawCall& call) {
    Impl& m = *impl_;
    detail::DeviceCore& core = m.device->Core();
    // Shaders are refused: only the fixed-function path is drawn here.
    if (core.state.vertexShader || core.state.pixelShader) return kErrNotAvailable;
    if (!m.LayoutFor(core.state)) return kErrInvalidCall;
    // Every stream the layout reads must be bound with room for its elements.
    uint32_t vertexCount = UINT32_MAX;
    // Vertex count is the smallest over the streams the layout reads. Each of those streams needs
    // a stride of at least the layout's bytes for that stream.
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
        // Triangle strips and fans need primitiveCount + 2 vertices.
        default: indexCount = call.primitiveCount + 2; break;
    }
    // Without indices, position i is vertex i. With indices, a 16- or 32-bit entry is read and
    // baseVertex is added, in 64 bits so a negative sum is caught below.
    auto indexAt = [&](uint32_t i) -> int64_t {
        if (!call.indices) return i;
        uint32_t v;
        if (call.indices32) std::memcpy(&v, static_cast<const uint8_t*>(call.indices) + 4 * size_t(i), 4);
        else {
            uint16_t h;
            std::memcpy(&h, static_cast<const uint8_t*>(call.indices) + 2 * size_t(i), 2);
            v = h;
        }
        return int64_t(v) + call.baseVertex;
    };
    // Scans every index for the range actually used. Only vertices lo..hi are transformed, and any
    // index outside the bound vertices refuses the call.
    int64_t lo = INT64_MAX, hi = -1;
    for (uint32_t i = 0; i < indexCount; ++i) {
        int64_t v = indexAt(i);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    if (lo < 0 || hi >= int64_t(vertexCount)) return kErrInvalidCall;

    const DrawState* s = m.StateForDraw();
    // If the state does not compile, the draw queues nothing and still returns kOk.
    if (!s) return kOk;

    // Vertex stage.
    bool pretransformed = m.layout.pretransformed;
    VertexStage stage{};
    stage.layout = &m.layout;
    MakeTransform(core.state, stage.xf);
    const Transform& xf = stage.xf;
    size_t count = size_t(hi - lo + 1);
    ClipPlanes planes;
    planes.Setup(core.state, pretransformed);
    Lighting lighting;
    // Each optional stage is attached only when its Setup reports it active. Point size is
    // attached only for point lists.
    if (lighting.Setup(core.state, pretransformed)) stage.lighting = &lighting;
    VertexFog vertexFog;
    if (vertexFog.Setup(core.state, pretransformed)) stage.fog = &vertexFog;
    VertexBlend blend;
    if (blend.Setup(core.state, pretransformed)) stage.blend = &blend;
    PointSize pointSize;
    pointSize.Setup(core.state, pretransformed);
    if (call.type == kPointList) stage.points = &pointSize;
    TexCoords texCoords;
    if (texCoords.Setup(core.state, m.layout)) stage.texCoords = &texCoords;
    m.vertices.resize(count);
    const uint8_t* streams[detail::kMaxStreams] = {};
    // Each vertex in lo..hi is read, transformed and measured against the clip planes once,
    // however often indices repeat it. It is stored at index - lo.
    for (size_t i = 0; i < count; ++i) {
        for (int k = 0; k < detail::kMaxStreams; ++k)
            if (m.layout.streams >> k & 1)
                streams[k] = call.streams[k].data + (size_t(lo) + i) * call.streams[k].stride;
        ClipVertex& cv = m.vertices[i];
        ReadVertex(stage, streams, cv.v, cv.pos);
        planes.Distances(cv);
    }
    auto clipVtx = [&](uint32_t i) -> const ClipVertex& { return m.vertices[size_t(indexAt(i) - lo)]; };
    auto vtx = [&](uint32_t i) -> const Vertex& { return clipVtx(i).v; };
    // With clipping off only a vertex behind the eye is unusable.
    auto visible = [&](uint32_t i) {
        return planes.count ? planes.Inside(clipVtx(i)) : clipVtx(i).pos[3] > 0.0f;
    };

    // Primitive assembly.
    auto polygon = [&](const Vertex* const* p, int n, const Vertex& flat) {
        if (s->fillMode == kFillPoint || s->fillMode == kFillWireframe) {
            // Culling still applies: only the corners or edges of faces that would be drawn.
            const Vertex &A = *p[0], &B = *p[1], &C = *p[2];
            // Signed area of the first three corners. Counter-clockwise culling drops negative
            // area, and clockwise culling drops positive area.
            double area = (double(B.v[kX]) - A.v[kX]) * (double(C.v[kY]) - A.v[kY]) -
                          (double(C.v[kX]) - A.v[kX]) * (double(B.v[kY]) - A.v[kY]);
            // Zero-area triangles (those stitching strips) are not drawn, as in solid fill.
            if (area == 0.0) return;
            if (s->cullMode == kCullCounterClockwise && area < 0) return;
            if (s->cullMode == kCullClockwise && area > 0) return;
            for (int i = 0; i < n; ++i) {
                if (s->fillMode == kFillPoint) EmitPoint(*s, *p[i], 1.0f, m.records);
                else EmitLine(*s, *p[i], *p[(i + 1) % n], flat, false, m.records);
            }
        } else {
            // Solid fill splits the polygon, which may come from clipping, into a fan of triangles
            // from p[0].
            for (int i = 1; i + 1 < n; ++i) EmitTriangle(*s, *p[0], *p[i], *p[i + 1], flat, m.records);
        }
    };
    // The provoking vertex supplies the flat-shaded values. With clipping off, a triangle with any
    // vertex behind the eye is dropped whole.
    auto triangle = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t provoking) {
        const Vertex& flat = vtx(provoking);
        if (visible(a) && visible(b) && visible(c)) {
            const Vertex* p[3] = {&vtx(a), &vtx(b), &vtx(c)};
            polygon(p, 3, flat);
            return;
        }
        if (!planes.count) return;
        // Clipping can add one corner per plane, hence 3 + kMaxClipDistances entries.
        ClipVertex poly[3 + kMaxClipDistances] = {clipVtx(a), clipVtx(b), clipVtx(c)};
        int n = ClipPolygon(planes, xf, poly, 3);
        if (n < 3) return;
        const Vertex* p[3 + kMaxClipDistances];
        for (int i = 0; i < n; ++i) p[i] = &poly[i].v;
        polygon(p, n, flat);
    };
    // The first endpoint supplies the flat values. With clipping off, a line with an endpoint
    // behind the eye is dropped.
    auto line = [&](uint32_t a, uint32_t b, bool lastPixel) {
        if (visible(a) && visible(b)) {
            EmitLine(*s, vtx(a), vtx(b), vtx(a), lastPixel, m.records);
            return;
        }
        ClipVertex ca = clipVtx(a), cb = clipVtx(b);
        if (planes.count && ClipSegment(planes, xf, ca, cb))
            EmitLine(*s, ca.v, cb.v, vtx(a), lastPixel, m.records);
    };
    uint32_t n = call.primitiveCount;
    switch (call.type) {
        case kPointList:
            for (uint32_t i = 0; i < n; ++i)
                if (visible(i)) EmitPoint(*s, vtx(i), vtx(i).v[kPointSize], m.records);
            break;
        case kLineList:
            for (uint32_t i = 0; i < n; ++i) line(2 * i, 2 * i + 1, s->lastPixel);
            break;
        case kLineStrip:
            // Only the final segment of the strip honours lastPixel.
            for (uint32_t i = 0; i < n; ++i) line(i, i + 1, s->lastPixel && i + 1 == n);
            break;
        case kTriangleList:
            for (uint32_t i = 0; i < n; ++i) triangle(3 * i, 3 * i + 1, 3 * i + 2, 3 * i);
            break;
        case kTriangleStrip:
            // A two-triangle strip with all four vertices visible first tries EmitRectangle. If
            // that declines, it falls through to plain triangles.
            if (n == 2 && visible(0) && visible(1) && visible(2) && visible(3) &&
                EmitRectangle(*s, vtx(0), vtx(1), vtx(2), vtx(3), m.records))
                break;
            for (uint32_t i = 0; i < n; ++i) {
                // Odd triangles swap their first two vertices to keep the winding. Example: i = 1
                // draws 2, 1, 3 with vertex 1 as provoking.
                if (i & 1) triangle(i + 1, i, i + 2, i);
                else triangle(i, i + 1, i + 2, i);
            }
            break;
        case kTriangleFan:
            // Vertex 0 is the fan's centre, and each triangle's provoking vertex is its first
            // outer vertex, i + 1.
            for (uint32_t i = 0; i < n; ++i) triangle(0, i + 1, i + 2, i + 1);
            break;
    }
    if (m.records.bytes.size() > kFlushBytes) Flush();
    return kOk;
}

}  // namespace nk::render
