/*
 * Turns processed vertices into primitive records appended to a RecordBuffer: triangles with three
 * edge functions, axis-aligned rectangles (sometimes rewritten as blits), lines as pixel runs, and
 * points as blocks. Each emitter drops vertices that are not finite or lie beyond kLimit, snaps
 * triangle and rectangle corners to 1/256 pixel, clips to the state's clip rectangle, and then has
 * NewRecord reserve the header, the planes and the spans together. Every record points at its
 * DrawState, so that state has to stay alive while the record is queued. EmitRectanglePair spots
 * two triangles that form one axis-aligned rectangle and passes them to EmitRectangle. The
 * rectangle emitters return false, having written nothing, when the shape doesn't qualify.
 */
#include "engine/platform/render/raster/setup.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace nk::render::raster {

namespace {

// Below 2^20 pixels, snapped coordinates stay under 2^28, so the edge and area products (at most
// about 2^58) fit in int64.
constexpr double kLimit = 1 << 20;  // pixels; primitives reaching further are not drawn

bool Usable(const Vertex& v) {
    return std::isfinite(v.v[kX]) && std::isfinite(v.v[kY]) && std::fabs(v.v[kX]) < kLimit &&
           std::fabs(v.v[kY]) < kLimit;
}

// Nearest 1/256 pixel, halves away from zero as llround gives, without a library call per
// corner (the range guard keeps the conversion defined; beyond it llround answers).
int64_t Snap(float v) {
    double x = double(v) * 256.0;
    if (!(std::fabs(x) < 0x1p52)) return std::llround(x);
    // Truncation moves toward zero, and the remainder then rounds halves away from it: x = 1.5
    // gives t = 1 and rest 0.5, so 2; x = -1.5 gives t = -1 and rest -0.5, so -2.
    int64_t t = int64_t(x);
    double rest = x - double(t);
    return t + (rest >= 0.5) - (rest <= -0.5);
}
// Ceiling of v / 256 by flooring the negation: 257 gives -(-257 >> 8) = -(-2) = 2, 256 gives 1,
// and -257 gives -(257 >> 8) = -1.
int64_t CeilDiv256(int64_t v) { return -((-v) >> 8); }

// The eight slots of the diffuse and specular registers, the only varyings flat shading takes from
// the provoking vertex.
bool IsColorSlot(int slot) { return slot >= kDiffuse && slot < kSpecular + 4; }

// The value a plane starts from for one varying of one vertex.
float ValueOf(const DrawState& s, int var, const Vertex& v, const Vertex& flat, bool persp) {
    // Depth stays linear in screen space. Under perspective, every other value is multiplied by
    // the vertex's rhw, as the record's planes are meant to hold it.
    int slot = s.varSlot[var];
    float value = (s.flat && IsColorSlot(slot)) ? flat.v[slot] : v.v[slot];
    if (persp && var != s.zVar) value *= v.v[kRhw];
    return value;
}

TriangleRecord* NewRecord(const DrawState& s, RecordKind kind, bool persp, uint32_t spans,
                          RecordBuffer& out) {
    // One plane per varying, plus the leading rhw plane under perspective.
    uint16_t planes = uint16_t(s.varCount + (persp ? 1 : 0));
    size_t size = sizeof(TriangleRecord) + planes * sizeof(Plane) + spans * sizeof(Span);
    // Rounded up to 8 bytes so the next record starts aligned: 139 becomes 144.
    size = (size + 7) & ~size_t(7);
    auto* t = static_cast<TriangleRecord*>(out.Add(size));
    // Only the fixed part is zeroed. The caller has to write all planeCount planes and spanCount
    // spans.
    std::memset(t, 0, sizeof *t);
    t->h.size = uint32_t(size);
    t->h.kind = kind;
    t->state = &s;
    t->perspective = persp;
    t->frontFacing = 1;
    t->planeCount = planes;
    t->spanCount = spans;
    return t;
}

// Planes that hold the vertex's values everywhere.
void ConstantPlanes(const DrawState& s, const Vertex& v, TriangleRecord* t) {
    auto* planes = const_cast<Plane*>(t->Planes());
    for (int k = 0; k < s.varCount; ++k) planes[k] = Plane{v.v[s.varSlot[k]], 0.0f, 0.0f};
}

// Texture coordinates across a point sprite of `size` pixels centred on the record's
// origin: (0, 0) at its top-left corner, (1, 1) at its bottom-right.
void SpritePlanes(const DrawState& s, float size, TriangleRecord* t) {
    auto* planes = const_cast<Plane*>(t->Planes());
    for (int k = 0; k < s.varCount; ++k) {
        int slot = s.varSlot[k];
        if (slot < kTex || slot >= kTex + 4 * kMaxTextureStages) continue;
        switch ((slot - kTex) % 4) {
            // With the origin at the sprite's centre, u = 0.5 + (x - ox) / size: for size 4, u is
            // 0 two pixels left of centre and 1 two pixels right of it.
            case 0: planes[k] = Plane{0.5f, 1.0f / size, 0.0f}; break;
            case 1: planes[k] = Plane{0.5f, 0.0f, 1.0f / size}; break;
            case 2: planes[k] = Plane{0.0f, 0.0f, 0.0f}; break;
            default: planes[k] = Plane{1.0f, 0.0f, 0.0f}; break;
        }
    }
}

}  // namespace

void RecordBuffer::Grow(size_t need) {
    // At least the request, otherwise double the capacity, and never less than 64 KiB. The old
    // block is freed, so any pointer into it no longer reaches the records.
    size_t capacity = std::max<size_t>(need, std::max<size_t>(capacity_ * 2, 64 << 10));
    std::unique_ptr<uint8_t[]> bigger(new uint8_t[capacity]);
    if (size_) std::memcpy(bigger.get(), data_.get(), size_);
    data_ = std::move(bigger);
    capacity_ = capacity;
}

void EmitTriangle(const DrawState& s, const Vertex& a, const Vertex& b, const Vertex& c,
                  const Vertex& flat, RecordBuffer& out) {
    if (!Usable(a) || !Usable(b) || !Usable(c)) return;
    const Vertex* v[3] = {&a, &b, &c};
    int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i) {
        X[i] = Snap(v[i]->v[kX]);
        Y[i] = Snap(v[i]->v[kY]);
    }
    // Twice the signed area, in 1/256-pixel units: (0,0), (256,0), (0,256) give 65536, which is
    // positive and therefore clockwise.
    int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    if (area == 0) return;
    // Positive area is clockwise on screen (y grows downwards): the front face.
    bool clockwise = area > 0;
    if (s.cullMode == kCullCounterClockwise && !clockwise) return;
    if (s.cullMode == kCullClockwise && clockwise) return;

    int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
    int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
    // Pixel centres sit at integer coordinates. minX 300 and maxX 900 give columns ceil(1.17) = 2
    // through floor(3.52) = 3, before clipping.
    int64_t x0 = std::max<int64_t>(CeilDiv256(minX), s.clip.left);
    int64_t x1 = std::min<int64_t>(maxX >> 8, s.clip.right - 1);
    int64_t y0 = std::max<int64_t>(CeilDiv256(minY), s.clip.top);
    int64_t y1 = std::min<int64_t>(maxY >> 8, s.clip.bottom - 1);
    if (x0 > x1 || y0 > y1) return;

    // Equal rhw on all three corners means affine interpolation is exact, so the rhw plane is left
    // out.
    bool persp = !(a.v[kRhw] == b.v[kRhw] && a.v[kRhw] == c.v[kRhw]);
    TriangleRecord* t = NewRecord(s, RecordKind::kTriangle, persp, 0, out);
    t->h.yMin = int32_t(y0);
    t->h.yMax = int32_t(y1);
    t->xMin = int32_t(x0);
    t->xMax = int32_t(x1);
    t->frontFacing = clockwise;
    int64_t sign = clockwise ? 1 : -1;
    for (int i = 0; i < 3; ++i) {
        int j = (i + 1) % 3;
        Edge& e = t->edges[i];
        // The sign makes E non-negative inside for either winding. For the example triangle, edge
        // 0 gives a = 0, b = 256 (the top edge, bias 0), and edge 1 gives a = -256 with bias 1. A
        // centre on the shared diagonal therefore belongs to only one of two neighbouring
        // triangles.
        e.a = -(Y[j] - Y[i]) * sign;
        e.b = (X[j] - X[i]) * sign;
        e.c = -(e.a * X[i] + e.b * Y[i]);
        bool topLeft = e.a > 0 || (e.a == 0 && e.b > 0);
        e.bias = topLeft ? 0 : 1;
    }
    // Attribute planes over the snapped positions, from vertex 0.
    double px[3], py[3];
    for (int i = 0; i < 3; ++i) {
        px[i] = double(X[i]) / 256.0;
        py[i] = double(Y[i]) / 256.0;
    }
    t->ox = float(px[0]);
    t->oy = float(py[0]);
    // det is the snapped area in pixels squared. Cramer's rule gives each attribute's gradient,
    // and the origin at vertex 0 makes the constant term simply A0.
    double det = (px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0]);
    auto plane = [&](double A0, double A1, double A2) {
        double dx = ((A1 - A0) * (py[2] - py[0]) - (A2 - A0) * (py[1] - py[0])) / det;
        double dy = ((A2 - A0) * (px[1] - px[0]) - (A1 - A0) * (px[2] - px[0])) / det;
        return Plane{float(A0), float(dx), float(dy)};
    };
    auto* planes = const_cast<Plane*>(t->Planes());
    int k = 0;
    if (persp) planes[k++] = plane(a.v[kRhw], b.v[kRhw], c.v[kRhw]);
    for (int var = 0; var < s.varCount; ++var)
        planes[k++] = plane(ValueOf(s, var, a, flat, persp), ValueOf(s, var, b, flat, persp),
                            ValueOf(s, var, c, flat, persp));
}

bool EmitRectangle(const DrawState& s, const Vertex& a, const Vertex& b, const Vertex& c,
                   const Vertex& d, RecordBuffer& out) {
    // Flat shading and wireframe or point fill are left to the triangle path.
    if (s.flat || s.fillMode != kFillSolid) return false;
    if (!Usable(a) || !Usable(b) || !Usable(c) || !Usable(d)) return false;
    int64_t ax = Snap(a.v[kX]), ay = Snap(a.v[kY]), bx = Snap(b.v[kX]), by = Snap(b.v[kY]);
    int64_t cx = Snap(c.v[kX]), cy = Snap(c.v[kY]), dx = Snap(d.v[kX]), dy = Snap(d.v[kY]);
    // a top-left, b top-right, c bottom-left, d bottom-right (or mirrored either way).
    if (ay != by || cy != dy || ax != cx || bx != dx || ax == bx || ay == cy) return false;
    if (!(a.v[kRhw] == b.v[kRhw] && a.v[kRhw] == c.v[kRhw] && a.v[kRhw] == d.v[kRhw])) return false;
    for (int var = 0; var < s.varCount; ++var) {
        int slot = s.varSlot[var];
        // d has to equal b + c - a exactly, so that a single affine plane reproduces all four
        // corners, just as the two triangles would.
        if (d.v[slot] != b.v[slot] + c.v[slot] - a.v[slot]) return false;
    }
    // Since ay == by and ax == cx, the first triangle's cross product reduces to this single
    // product.
    int64_t area = (bx - ax) * (cy - ay);  // the first triangle's winding
    bool clockwise = area > 0;
    if (s.cullMode == kCullCounterClockwise && !clockwise) return false;
    if (s.cullMode == kCullClockwise && clockwise) return false;
    int64_t left = std::min(ax, bx), right = std::max(ax, bx);
    int64_t top = std::min(ay, cy), bottom = std::max(ay, cy);
    // Pixel centres on the left and top edges are in, on the right and bottom ones out.
    int64_t x0 = std::max<int64_t>(CeilDiv256(left), s.clip.left);
    // The span is half-open: left 1.5 px and right 4.0 px give columns 2 and 3, and the centre at
    // 4.0 falls out.
    int64_t x1 = std::min<int64_t>(CeilDiv256(right), s.clip.right);
    int64_t y0 = std::max<int64_t>(CeilDiv256(top), s.clip.top);
    int64_t y1 = std::min<int64_t>(CeilDiv256(bottom), s.clip.bottom);
    // Accepted but entirely clipped, so nothing is written and the pair counts as handled.
    if (x0 >= x1 || y0 >= y1) return true;
    size_t start = out.size();
    TriangleRecord* t = NewRecord(s, RecordKind::kRect, false, 0, out);
    t->h.yMin = int32_t(y0);
    t->h.yMax = int32_t(y1 - 1);
    t->xMin = int32_t(x0);
    t->xMax = int32_t(x1 - 1);
    t->frontFacing = clockwise;
    double px[3] = {double(ax) / 256.0, double(bx) / 256.0, double(cx) / 256.0};
    double py[3] = {double(ay) / 256.0, double(by) / 256.0, double(cy) / 256.0};
    t->ox = float(px[0]);
    t->oy = float(py[0]);
    // Along the top edge for x, down the left edge for y.
    auto* planes = const_cast<Plane*>(t->Planes());
    for (int var = 0; var < s.varCount; ++var) {
        int slot = s.varSlot[var];
        // The gradients come straight from the top edge (a to b) and the left edge (a to c),
        // because the block is axis-aligned.
        double ddx = (double(b.v[slot]) - a.v[slot]) / (px[1] - px[0]);
        double ddy = (double(c.v[slot]) - a.v[slot]) / (py[2] - py[0]);
        planes[var] = Plane{a.v[slot], float(ddx), float(ddy)};
    }
    // A sprite drawn texel for texel is copied row by row.
    BlitRecord blit;
    // MakeBlit reads the kRect record before it is dropped. The blit then takes its place at the
    // same offset.
    if (s.blit && MakeBlit(s, *t, blit)) {
        out.Truncate(start);
        blit.h.size = uint32_t((sizeof blit + 7) & ~size_t(7));
        std::memcpy(out.Add(sizeof blit), &blit, sizeof blit);
    }
    return true;
}

bool EmitRectanglePair(const DrawState& s, const Vertex* const p[6], RecordBuffer& out) {
    if (s.flat || s.fillMode != kFillSolid) return false;
    auto same = [](const Vertex* a, const Vertex* b) {
        // Coordinates are compared first as a cheap rejection. memcmp then demands bitwise-equal
        // vertices.
        return a->v[kX] == b->v[kX] && a->v[kY] == b->v[kY] && std::memcmp(a, b, sizeof *a) == 0;
    };
    // Which of the first triangle's corners the second repeats.
    int shared[3] = {-1, -1, -1}, sharedCount = 0;
    const Vertex* far = nullptr;  // the second triangle's own corner
    // Each corner of the second triangle claims an unclaimed equal corner of the first. A second
    // unmatched corner rejects the pair.
    for (int j = 3; j < 6; ++j) {
        int match = -1;
        for (int k = 0; k < 3; ++k)
            if (shared[k] < 0 && same(p[j], p[k])) {
                match = k;
                break;
            }
        if (match < 0) {
            if (far) return false;
            far = p[j];
        } else {
            shared[match] = j;
            ++sharedCount;
        }
    }
    if (sharedCount != 2 || !far) return false;
    int own = shared[0] < 0 ? 0 : shared[1] < 0 ? 1 : 2;  // the first triangle's own corner
    const Vertex& x = *p[own];
    const Vertex& s1 = *p[(own + 1) % 3];
    const Vertex& s2 = *p[(own + 2) % 3];
    auto area = [](const Vertex& a, const Vertex& b, const Vertex& c) {
        int64_t ax = Snap(a.v[kX]), ay = Snap(a.v[kY]), bx = Snap(b.v[kX]), by = Snap(b.v[kY]);
        int64_t cx = Snap(c.v[kX]), cy = Snap(c.v[kY]);
        return (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
    };
    int64_t first = area(x, s1, s2), second = area(*p[3], *p[4], *p[5]);
    // Both triangles have to wind the same way. Otherwise culling could keep one and drop the
    // other.
    if (first == 0 || (first > 0) != (second > 0)) return false;
    // The shared corner level with the first's own one, and the one above or below it.
    bool level1 = Snap(s1.v[kY]) == Snap(x.v[kY]);
    const Vertex& across = level1 ? s1 : s2;
    const Vertex& down = level1 ? s2 : s1;
    // EmitRectangle winds its first triangle (a, b, c) with b across from a and c below
    // or above it: start from the corner that gives the pair's winding.
    int64_t fromOwn = (Snap(across.v[kX]) - Snap(x.v[kX])) * (Snap(down.v[kY]) - Snap(x.v[kY]));
    if ((fromOwn > 0) == (first > 0)) return EmitRectangle(s, x, across, down, *far, out);
    return EmitRectangle(s, across, x, *far, down, out);
}

void EmitLine(const DrawState& s, const Vertex& a, const Vertex& b, const Vertex& flat,
              bool lastPixel, RecordBuffer& out, bool front) {
    if (!Usable(a) || !Usable(b)) return;
    double ax = a.v[kX], ay = a.v[kY], bx = b.v[kX], by = b.v[kY];
    double dx = bx - ax, dy = by - ay;
    bool xMajor = std::fabs(dx) >= std::fabs(dy);
    double length = xMajor ? dx : dy;
    // Pixels along the major axis from the start's pixel to the end's.
    int64_t m0 = std::llround(std::floor((xMajor ? ax : ay) + 0.5));
    int64_t m1 = std::llround(std::floor((xMajor ? bx : by) + 0.5));
    int64_t step = m1 >= m0 ? 1 : -1;
    // The end pixel is left out unless lastPixel: m0 = 3, m1 = 7 gives pixels 3..6, or 3..7 with
    // it.
    int64_t count = (m1 - m0) * step + (lastPixel ? 1 : 0);
    if (count <= 0) {
        if (!lastPixel) return;
        count = 1;
    }
    std::vector<Span> spans;
    for (int64_t i = 0; i < count; ++i) {
        int64_t m = m0 + i * step;
        // The fraction along the line at major coordinate m, measured from the unrounded start,
        // picks the minor pixel.
        double t = length != 0.0 ? (double(m) - (xMajor ? ax : ay)) / length : 0.0;
        int64_t minor = std::llround(std::floor((xMajor ? ay + t * dy : ax + t * dx) + 0.5));
        int64_t x = xMajor ? m : minor, y = xMajor ? minor : m;
        if (x < s.clip.left || x >= s.clip.right || y < s.clip.top || y >= s.clip.bottom) continue;
        // Consecutive pixels on one row merge into a run, growing rightward or, when stepping
        // back, leftward. A y-major line gives one-pixel runs.
        if (!spans.empty() && spans.back().y == y && spans.back().x1 == x) {
            ++spans.back().x1;
        } else if (!spans.empty() && spans.back().y == y && spans.back().x0 == x + 1) {
            --spans.back().x0;
        } else {
            spans.push_back(Span{int32_t(y), int32_t(x), int32_t(x + 1)});
        }
    }
    if (spans.empty()) return;
    bool persp = a.v[kRhw] != b.v[kRhw];
    TriangleRecord* t = NewRecord(s, RecordKind::kSpans, persp, uint32_t(spans.size()), out);
    t->frontFacing = front;
    t->h.yMin = t->h.yMax = spans[0].y;
    for (const Span& sp : spans) {
        t->h.yMin = std::min(t->h.yMin, sp.y);
        t->h.yMax = std::max(t->h.yMax, sp.y);
    }
    // The origin is the unsnapped start, and the planes change only along the major axis, by the
    // attribute's difference per major-axis unit.
    t->ox = float(ax);
    t->oy = float(ay);
    auto* planes = const_cast<Plane*>(t->Planes());
    auto plane = [&](double A0, double A1) {
        double d = length != 0.0 ? (A1 - A0) / length : 0.0;
        return xMajor ? Plane{float(A0), float(d), 0.0f} : Plane{float(A0), 0.0f, float(d)};
    };
    int k = 0;
    if (persp) planes[k++] = plane(a.v[kRhw], b.v[kRhw]);
    for (int var = 0; var < s.varCount; ++var)
        planes[k++] = plane(ValueOf(s, var, a, flat, persp), ValueOf(s, var, b, flat, persp));
    std::copy(spans.begin(), spans.end(), const_cast<Span*>(t->Spans()));
}

void EmitPoint(const DrawState& s, const Vertex& p, float size, RecordBuffer& out, bool front) {
    if (!Usable(p) || !(size > 0.0f)) return;
    size = std::min(size, 4096.0f);
    double half = double(size) / 2.0;
    // Columns whose centres lie in [x - half, x + half): x = 10 with size 3 gives ceil(8.5) = 9 up
    // to ceil(11.5) = 12 exclusive, so 9..11.
    int64_t x0 = std::max<int64_t>(std::llround(std::ceil(p.v[kX] - half)), s.clip.left);
    int64_t x1 = std::min<int64_t>(std::llround(std::ceil(p.v[kX] + half)), s.clip.right);
    int64_t y0 = std::max<int64_t>(std::llround(std::ceil(p.v[kY] - half)), s.clip.top);
    int64_t y1 = std::min<int64_t>(std::llround(std::ceil(p.v[kY] + half)), s.clip.bottom);
    if (x0 >= x1 || y0 >= y1) return;
    TriangleRecord* t = NewRecord(s, RecordKind::kRect, false, 0, out);
    t->frontFacing = front;
    t->h.yMin = int32_t(y0);
    t->h.yMax = int32_t(y1 - 1);
    t->xMin = int32_t(x0);
    t->xMax = int32_t(x1 - 1);
    t->ox = p.v[kX];
    t->oy = p.v[kY];
    ConstantPlanes(s, p, t);
    // Sprite planes overwrite only the texture-coordinate varyings that the constant planes filled
    // in.
    if (s.pointSprite) SpritePlanes(s, size, t);
}

}  // namespace nk::render::raster
