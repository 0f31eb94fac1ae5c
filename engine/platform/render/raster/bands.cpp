/*
 * Runs raster records by bands of kBandRows screen rows, on up to eight threads, with the caller's
 * thread taking part inside Finish. Added walks newly appended records and stores each one's byte
 * offset in a bin for every band it touches. Publish hands the full batch to the workers and bumps
 * per-band need counts. RunOne claims one idle band, runs that band's slice of its next batch, and
 * raises done. Since a band is held by one thread and done only grows, each band sees batches and
 * records in issue order. Finish drains all bands and recycles batches into spare.
 */
#include "engine/platform/render/raster/bands.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/platform/render/formats.h"
#include "engine/platform/render/pixel/depth.h"

namespace nk::render::raster {

using detail::Access;

namespace {

// A batch is handed over once it holds this many records or bytes: small enough that the
// workers start early, big enough that handing over costs little.
constexpr size_t kBatchRecords = 256;
// 256 KiB.
constexpr size_t kBatchBytes = 256u << 10;

// Rounds toward minus infinity instead of toward zero. For example, FloorDiv(-7, 2): q = -3, the
// remainder is nonzero and a < 0, so the result is -4.
int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
    int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Rows y0..y1 of a triangle, all in one band. Row by row, each edge bounds the span: with
// base = b * Y + c - bias and D = |a| * 256, a left edge (a > 0) gives x >= -floor(base / D),
// a right edge x <= floor(base / D). The quotient is found by division at the first row
// and stepped exactly (quotient and remainder) over the others.
void TriangleRows(const TriangleRecord& t, int y0, int y1) {
    const DrawState& s = *t.state;
    struct Step {
        int64_t q, r, dq, dr, d;
        int side;  // 1 left, -1 right, 0 horizontal
    } steps[3] = {};
    for (int k = 0; k < 3; ++k) {
        const Edge& e = t.edges[k];
        Step& st = steps[k];
        // Y is taken in 1/256 units (y0 << 8), so moving down one row adds b * 256 to base.
        int64_t base = e.b * (int64_t(y0) << 8) + e.c - e.bias;
        st.side = e.a > 0 ? 1 : (e.a < 0 ? -1 : 0);
        if (st.side == 0) {
            // Inside for every x while base >= 0; base moves by b * 256 per row.
            st.q = base;
            // A horizontal edge has the same value all along a row, so only the sign of base
            // matters, tested row by row.
            st.dq = e.b * 256;
            continue;
        }
        // The divisor is made positive because FloorDiv needs b > 0. The edge's direction is kept
        // in side instead.
        st.d = (e.a > 0 ? e.a : -e.a) * 256;
        st.q = FloorDiv(base, st.d);
        // r is the exact remainder, always in 0 .. d - 1.
        st.r = base - st.q * st.d;
        int64_t step = e.b * 256;
        st.dq = FloorDiv(step, st.d);
        // The row step is split into whole and remainder parts with dr in 0 .. d - 1, so adding
        // them and carrying at most once keeps q exactly floor(base / d). For example, with d =
        // 512, step 700 gives dq = 1 and dr = 188. Starting from r = 400, r becomes 588, which
        // carries to q + 1 with r = 76.
        st.dr = step - st.dq * st.d;
    }
    int rowX0[kBandRows], rowX1[kBandRows];
    for (int y = y0; y <= y1; ++y) {
        // The span starts as the record's bounding columns (xMax inclusive), and the edges narrow
        // it.
        int64_t xl = t.xMin, xr = t.xMax;
        for (Step& st : steps) {
            if (st.side == 0) {
                // Setting xr below xl marks the row empty while keeping its entry in the per-row
                // arrays.
                if (st.q < 0) xr = xl - 1;
                st.q += st.dq;
                continue;
            }
            if (st.side > 0)
                xl = std::max(xl, -st.q);
            else
                xr = std::min(xr, st.q);
            st.q += st.dq;
            st.r += st.dr;
            if (st.r >= st.d) {
                st.q += 1;
                st.r -= st.d;
            }
        }
        if (s.rows) {
            rowX0[y - y0] = int(xl);
            // An empty row is passed as a zero-width span (x1 == x0), so the rows callback still
            // gets one entry per row from y0 on.
            rowX1[y - y0] = xl <= xr ? int(xr + 1) : int(xl);
        } else if (xl <= xr) {
            // Span ends are exclusive, hence xr + 1.
            s.span(s, t, y, int(xl), int(xr + 1));
        }
    }
    if (s.rows) s.rows(s, t, y0, y1 - y0 + 1, rowX0, rowX1);
}

void RectRows(const TriangleRecord& t, int y0, int y1) {
    const DrawState& s = *t.state;
    if (!s.rows) {
        // A rectangle covers xMin..xMax, inclusive, on every row of the band.
        for (int y = y0; y <= y1; ++y) s.span(s, t, y, t.xMin, t.xMax + 1);
        return;
    }
    int rowX0[kBandRows], rowX1[kBandRows];
    for (int i = 0; i <= y1 - y0; ++i) {
        rowX0[i] = t.xMin;
        rowX1[i] = t.xMax + 1;
    }
    s.rows(s, t, y0, y1 - y0 + 1, rowX0, rowX1);
}

void SpanRows(const TriangleRecord& t, int y0, int y1) {
    const DrawState& s = *t.state;
    const Span* spans = t.Spans();
    if (!s.rows) {
        for (uint32_t i = 0; i < t.spanCount; ++i)
            if (spans[i].y >= y0 && spans[i].y <= y1)
                s.span(s, t, spans[i].y, spans[i].x0, spans[i].x1);
        return;
    }
    // Runs of spans on consecutive rows go to the pixel stage together.
    int rowX0[kBandRows], rowX1[kBandRows];
    int first = 0, rows = 0;
    for (uint32_t i = 0; i < t.spanCount; ++i) {
        const Span& sp = spans[i];
        if (sp.y < y0 || sp.y > y1) continue;
        // A span not on the row directly after the run, a gap or a repeated row, flushes the run.
        // Within one band a run is therefore at most kBandRows long.
        if (rows > 0 && sp.y != first + rows) {
            s.rows(s, t, first, rows, rowX0, rowX1);
            rows = 0;
        }
        if (rows == 0) first = sp.y;
        rowX0[rows] = sp.x0;
        rowX1[rows] = sp.x1;
        ++rows;
    }
    if (rows > 0) s.rows(s, t, first, rows, rowX0, rowX1);
}

void ClearRows(const ClearRecord& c, int y0, int y1, std::vector<uint8_t>& scratch) {
    const Rect& r = c.rect;
    int n = r.right - r.left;
    // The colour is converted to the target's format once, into one scratch row, which is then
    // copied onto every row of the band.
    if ((c.flags & kClearTarget) && c.target) {
        Format f = c.target->GetFormat();
        uint32_t bpp = BytesPerPixel(f);
        scratch.resize(size_t(n) * bpp);
        std::vector<uint32_t> argb(size_t(n), c.color);
        WriteRowArgb(f, argb.data(), scratch.data(), uint32_t(n));
        for (int y = y0; y <= y1; ++y)
            std::memcpy(
                Access::Bits(c.target) + size_t(y) * Access::Pitch(c.target) + size_t(r.left) * bpp,
                scratch.data(), scratch.size());
    }
    if ((c.flags & (kClearZBuffer | kClearStencil)) && c.depth) {
        Format f = c.depth->GetFormat();
        // The 16-bit formats hold depth only. Every format other than the 16- and 32-bit ones
        // listed is handled as 24-bit depth above an 8-bit stencil.
        bool d16 = f == kFormatD16 || f == kFormatD16Lockable;
        bool d24 = !d16 && f != kFormatD32 && f != kFormatD32FLockable;
        uint32_t zv = StoredDepth(f, std::clamp(c.z, 0.0f, 1.0f));
        for (int y = y0; y <= y1; ++y) {
            uint8_t* row = Access::Bits(c.depth) + size_t(y) * Access::Pitch(c.depth);
            for (int x = r.left; x < r.right; ++x) {
                if (d16) {
                    if (c.flags & kClearZBuffer) {
                        // The 16-bit depth is written low byte first.
                        row[2 * x] = uint8_t(zv);
                        row[2 * x + 1] = uint8_t(zv >> 8);
                    }
                    continue;
                }
                uint32_t w;
                std::memcpy(&w, row + 4 * x, 4);
                // For 24-bit formats the stencil byte is kept unless it is cleared too. In 32-bit
                // formats the whole word is depth and stencil is ignored.
                if (c.flags & kClearZBuffer) w = d24 ? (zv << 8) | (w & 255) : zv;
                if ((c.flags & kClearStencil) && d24) w = (w & ~255u) | (c.stencil & 255);
                std::memcpy(row + 4 * x, &w, 4);
            }
        }
    }
}

// The rows of one record that fall in one band.
void RunRecord(const uint8_t* p, int band, std::vector<uint8_t>& scratch) {
    auto* h = reinterpret_cast<const RecordHeader*>(p);
    // The record's rows are cut to the band: band 2 with kBandShift 3 covers rows 16 .. 23.
    int y0 = std::max(h->yMin, band << kBandShift);
    int y1 = std::min(h->yMax, ((band + 1) << kBandShift) - 1);
    if (y0 > y1) return;
    switch (h->kind) {
        case RecordKind::kTriangle:
            TriangleRows(*reinterpret_cast<const TriangleRecord*>(p), y0, y1);
            break;
        case RecordKind::kBlit: {
            auto& b = *reinterpret_cast<const BlitRecord*>(p);
            b.state->blit(b, y0, y1);
            break;
        }
        case RecordKind::kRect:
            RectRows(*reinterpret_cast<const TriangleRecord*>(p), y0, y1);
            break;
        case RecordKind::kSpans:
            SpanRows(*reinterpret_cast<const TriangleRecord*>(p), y0, y1);
            break;
        case RecordKind::kClear:
            ClearRows(*reinterpret_cast<const ClearRecord*>(p), y0, y1, scratch);
            break;
    }
}

// Records and, for every band they touch, where they start.
struct Batch {
    RecordBuffer records;
    // bins[b] holds the byte offsets, into records, of the records touching band b, in the order
    // they were appended.
    std::vector<std::vector<uint32_t>> bins;
    int firstBand = 0, lastBand = -1;
    size_t count = 0;
    // Lets Added skip records it has already binned and start at the first new one.
    size_t binned = 0;  // bytes of records binned so far

    void Reset() {
        // Only bins in the used range can hold entries. Clearing them keeps their storage for the
        // next use of this batch.
        for (int b = firstBand; b <= lastBand; ++b) bins[size_t(b)].clear();
        records.clear();
        firstBand = 0;
        lastBand = -1;
        count = binned = 0;
    }
};

}  // namespace

struct BandQueue::Impl {
    int threads = 1;
    std::vector<std::thread> workers;
    std::mutex mutex;
    std::condition_variable wake;      // workers wait here for work or the stop
    std::condition_variable progress;  // Finish waits here for busy bands
    bool stopping = false;

    std::unique_ptr<Batch> open = std::make_unique<Batch>();
    std::vector<std::unique_ptr<Batch>> published;  // in order, since the last Finish
    std::vector<std::unique_ptr<Batch>> spare;
    size_t publishedBytes = 0;

    // Per band: batches done and batches to do (one past the last that touches it), and
    // whether a thread holds it. `outstanding` counts the bands busy or behind.
    std::vector<uint32_t> done, need;
    std::vector<uint8_t> busy;
    int bandLimit = 0;
    int outstanding = 0;
    // FindBand starts its search here, so threads spread over different bands instead of all
    // starting at band 0.
    int cursor = 0;
    // Index 0 belongs to the thread calling Finish; workers use 1 .. threads - 1.
    std::vector<std::vector<uint8_t>> scratch;  // per thread

    void Start() {
        stopping = false;
        scratch.assign(size_t(threads), {});
        // Only threads - 1 workers are started, because the caller works as thread 0. With one
        // thread no worker exists.
        for (int i = 1; i < threads; ++i) workers.emplace_back([this, i] { WorkerLoop(i); });
    }
    void Stop() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        for (std::thread& t : workers) t.join();
        workers.clear();
    }

    // Searches round robin from cursor, wrapping past bandLimit, for a band that nobody holds and
    // that has batches left. cursor moves just past the band found.
    int FindBand() {
        for (int i = 0; i < bandLimit; ++i) {
            int b = cursor + i < bandLimit ? cursor + i : cursor + i - bandLimit;
            if (!busy[size_t(b)] && done[size_t(b)] < need[size_t(b)]) {
                cursor = b + 1 < bandLimit ? b + 1 : 0;
                return b;
            }
        }
        return -1;
    }

    // Takes the next batch of one band with work and runs it; false when none is free.
    // A band is held for one batch at a time, so a thread the system puts aside keeps
    // little work from the others. Called and returns with the lock held.
    bool RunOne(int thread, std::unique_lock<std::mutex>& lock) {
        for (;;) {
            int b = FindBand();
            if (b < 0) return false;
            size_t band = size_t(b);
            uint32_t k = done[band];
            while (k < need[band] && Empty(*published[k], band)) ++k;
            // When only empty batches remained, the band is marked caught up and the search goes
            // on for another band.
            if (k == need[band]) {  // nothing left but empty batches
                done[band] = k;
                --outstanding;
                progress.notify_all();
                continue;
            }
            // The band is marked held before the lock is released, so no other thread can run a
            // later batch of it out of order.
            busy[band] = 1;
            Batch* batch = published[k].get();
            // Rasterizing runs unlocked. The batch pointer stays valid if Publish appends to
            // published meanwhile, because the Batch object itself does not move.
            lock.unlock();
            const uint8_t* base = batch->records.begin();
            for (uint32_t offset : batch->bins[band])
                RunRecord(base + offset, b, scratch[size_t(thread)]);
            lock.lock();
            busy[band] = 0;
            done[band] = k + 1;
            // If Publish raised need while this batch ran, the band stays outstanding and will be
            // claimed again.
            if (done[band] == need[band]) --outstanding;
            progress.notify_all();
            return true;
        }
    }

    static bool Empty(const Batch& batch, size_t band) {
        // A batch whose bins never grew this far has no records in the band.
        return band >= batch.bins.size() || batch.bins[band].empty();
    }

    void WorkerLoop(int index) {
        std::unique_lock<std::mutex> lock(mutex);
        while (!stopping)
            if (!RunOne(index, lock)) wake.wait(lock);
    }

    void Publish() {
        if (open->records.empty()) return;
        {
            std::lock_guard<std::mutex> lock(mutex);
            uint32_t index = uint32_t(published.size());
            // The per-band arrays only grow. New bands start with done == need == 0.
            if (size_t(open->lastBand) >= need.size()) {
                size_t n = size_t(open->lastBand) + 1;
                done.resize(n, 0);
                need.resize(n, 0);
                busy.resize(n, 0);
            }
            for (int b = open->firstBand; b <= open->lastBand; ++b) {
                size_t band = size_t(b);
                if (open->bins[band].empty()) continue;
                // Only a band that was idle and caught up becomes outstanding here. A busy or
                // lagging band is already counted.
                if (!busy[band] && done[band] == need[band]) ++outstanding;
                need[band] = index + 1;
            }
            bandLimit = std::max(bandLimit, open->lastBand + 1);
            publishedBytes += open->records.size();
            published.push_back(std::move(open));
        }
        // With one thread there is nobody to wake; the work runs in Finish.
        if (!workers.empty()) wake.notify_all();
        // Batches recycled by Finish are reused, keeping their buffers.
        if (spare.empty()) {
            open = std::make_unique<Batch>();
        } else {
            open = std::move(spare.back());
            spare.pop_back();
        }
    }
};

// Starts with one thread, so nothing runs until Finish unless SetThreads asks for more.
BandQueue::BandQueue() : impl_(new Impl) { impl_->Start(); }

BandQueue::~BandQueue() {
    // Everything queued is rasterized before the workers are stopped.
    Finish();
    impl_->Stop();
}

void BandQueue::SetThreads(int count) {
    // All queued work is done before the workers are replaced, so no batch spans two thread
    // counts.
    Finish();
    impl_->Stop();
    impl_->threads = std::clamp(count, 1, 8);
    impl_->Start();
}

int BandQueue::Threads() const { return impl_->threads; }

RecordBuffer& BandQueue::Records() { return impl_->open->records; }

void BandQueue::Added() {
    Batch& b = *impl_->open;
    const uint8_t* base = b.records.begin();
    for (size_t at = b.binned; at < b.records.size();) {
        auto* h = reinterpret_cast<const RecordHeader*>(base + at);
        // Records with an empty or negative row range are counted and stepped over but not binned,
        // so they are never run.
        if (h->yMin <= h->yMax && h->yMin >= 0) {
            int first = h->yMin >> kBandShift, last = h->yMax >> kBandShift;
            if (size_t(last) >= b.bins.size()) b.bins.resize(size_t(last) + 1);
            // The first binned record sets the band range; later ones widen it.
            if (b.lastBand < b.firstBand) {
                b.firstBand = first;
                b.lastBand = last;
            } else {
                b.firstBand = std::min(b.firstBand, first);
                b.lastBand = std::max(b.lastBand, last);
            }
            for (int band = first; band <= last; ++band)
                b.bins[size_t(band)].push_back(uint32_t(at));
        }
        ++b.count;
        // Each header's size gives the offset of the next record.
        at += h->size;
    }
    b.binned = b.records.size();
    if (b.count >= kBatchRecords || b.records.size() >= kBatchBytes) impl_->Publish();
}

bool BandQueue::Pending() const {
    return !impl_->open->records.empty() || !impl_->published.empty();
}

size_t BandQueue::PendingBytes() const {
    return impl_->open->records.size() + impl_->publishedBytes;
}

void BandQueue::Finish() {
    Impl& m = *impl_;
    // A partly filled batch is handed over too, so nothing stays behind in the open batch.
    m.Publish();
    if (m.published.empty()) return;
    {
        std::unique_lock<std::mutex> lock(m.mutex);
        while (m.outstanding > 0)
            if (!m.RunOne(0, lock)) m.progress.wait(lock);
        // Once outstanding is zero no band is held, so the counters and batches can be reset and
        // recycled safely.
        for (int b = 0; b < m.bandLimit; ++b) m.done[size_t(b)] = m.need[size_t(b)] = 0;
        m.bandLimit = 0;
        m.cursor = 0;
        for (std::unique_ptr<Batch>& batch : m.published) {
            batch->Reset();
            m.spare.push_back(std::move(batch));
        }
        m.published.clear();
        m.publishedBytes = 0;
    }
}

}  // namespace nk::render::raster
