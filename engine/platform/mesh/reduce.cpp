// Triangle reduction by half-edge collapses ordered by quadric error. Topology is kept by
// position: every triangle corner sits in a linked list of its position's corners, and a
// collapse of u onto v relinks u's corners into v's list. The heap entries are stamped with
// their vertex's version, so that only a vertex's latest choice counts and the rest are
// skipped when popped; nothing is allocated once the collapses begin but scratch growing to
// the largest fan met.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/platform/mesh/mesh.h"

namespace nk::mesh {

namespace {

constexpr uint32_t kNone = 0xFFFFFFFFu;
// Planes standing on border edges weigh this much against the triangles' own.
constexpr double kBorderWeight = 10;
// Where the planes leave a choice (a flat stretch), the shorter move wins: an error term of
// the distance moved, weighted by the area, far below any error of a curved surface.
constexpr double kTieWeight = 1e-8;
// A border vertex moves only when it lies this close to the line its removal leaves, as a
// fraction of that line's length.
constexpr double kBorderDrift = 1e-3;
// A collapse may turn no triangle's normal further than about 78 degrees.
constexpr double kMinTurnCosine = 0.2;
// Nor leave a triangle with a sine below this at the corner that moved.
constexpr double kMinSine = 1e-3;

enum Kind : uint8_t {
    kInterior,  // moves onto any neighbour
    kBorder,    // moves only along its two border edges
    kSeam,      // never moves, others may move onto it
    kFixed,     // never moves, nothing moves onto it
};

struct Quadric {
    double a00 = 0, a01 = 0, a02 = 0, a11 = 0, a12 = 0, a22 = 0, b0 = 0, b1 = 0, b2 = 0, c = 0;
    double area = 0;  // of the triangles gathered into it

    // The plane n.p + d = 0 (n unit length), weighted.
    void AddPlane(const double n[3], double d, double w) {
        a00 += w * n[0] * n[0], a01 += w * n[0] * n[1], a02 += w * n[0] * n[2];
        a11 += w * n[1] * n[1], a12 += w * n[1] * n[2], a22 += w * n[2] * n[2];
        b0 += w * n[0] * d, b1 += w * n[1] * d, b2 += w * n[2] * d;
        c += w * d * d;
    }
    void Add(const Quadric& q) {
        a00 += q.a00, a01 += q.a01, a02 += q.a02, a11 += q.a11, a12 += q.a12, a22 += q.a22;
        b0 += q.b0, b1 += q.b1, b2 += q.b2, c += q.c;
        area += q.area;
    }
    double Error(const float* p) const {
        const double x = p[0], y = p[1], z = p[2];
        double e = x * (a00 * x + 2 * (a01 * y + a02 * z + b0)) +
                   y * (a11 * y + 2 * (a12 * z + b1)) + z * (a22 * z + 2 * b2) + c;
        return e > 0 ? e : 0;
    }
};

struct Entry {
    float cost;
    uint32_t vertex, version;
    // std::push_heap keeps the greatest first: the cheapest is the greatest here.
    bool operator<(const Entry& o) const { return cost > o.cost; }
};

// Corners go four to a triangle (the fourth unused), so that finding a corner's triangle
// and its neighbours in it is a shift and a mask.
constexpr uint32_t kSlots = 4;
inline uint32_t Tri(uint32_t c) { return c >> 2; }
inline uint32_t NextCorner(uint32_t c) { return (c & 3) == 2 ? c - 2 : c + 1; }
inline uint32_t PrevCorner(uint32_t c) { return (c & 3) == 0 ? c + 2 : c - 1; }

void Cross(const float* a, const float* b, const float* c, double out[3]) {
    const double e1[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
    const double e2[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
    out[0] = e1[1] * e2[2] - e1[2] * e2[1];
    out[1] = e1[2] * e2[0] - e1[0] * e2[2];
    out[2] = e1[0] * e2[1] - e1[1] * e2[0];
}

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

class Reducer {
  public:
    Reducer(const Vertices& v, std::span<const uint32_t> corners, std::span<const uint32_t> groups);
    void Run(size_t target);
    Reduction Result() const;

  private:
    void Weld(const Vertices& v, std::span<const uint32_t> corners);
    void Link(std::span<const uint32_t> groups);
    void Classify();
    void Quadrics();
    float Cost(uint32_t u, uint32_t w) const;
    bool Reaches(uint32_t u, uint32_t w) const;
    void Push(float cost, uint32_t u);
    bool Choose(uint32_t u, bool allowedOnly = false);
    bool Allowed(uint32_t u, uint32_t v, uint32_t& wedge);
    void Collapse(uint32_t u, uint32_t v, uint32_t wedge);
    uint32_t OtherSharing(uint32_t t, uint32_t a, uint32_t b) const;
    void MarkBorder(uint32_t t, uint32_t a, uint32_t b);
    bool BorderBetween(uint32_t t, uint32_t a, uint32_t b) const;
    bool OnBorderLine(uint32_t u, uint32_t v) const;
    const float* At(uint32_t p) const { return &position_[size_t(p) * 3]; }

    // Per position.
    std::vector<float> position_;  // scaled into the unit box
    std::vector<uint32_t> head_;   // first corner of the position's list
    std::vector<uint8_t> kind_, onBorder_, dead_;
    std::vector<Quadric> quadric_;
    std::vector<uint32_t> target_, version_, mark_;
    std::vector<float> cost_;
    // Per corner and triangle.
    std::vector<uint32_t> cornerPosition_, cornerWedge_, next_, sourceTriangle_;
    std::vector<uint8_t> border_;  // the edge from this corner to the next has one side
    std::vector<uint8_t> alive_;
    size_t aliveCount_ = 0;
    std::vector<Entry> heap_;
    std::vector<uint32_t> ring_;  // scratch
    std::vector<std::pair<uint32_t, uint32_t>> fan_;
    std::vector<std::pair<float, uint32_t>> choices_;
    uint32_t stamp_ = 0;
};

Reducer::Reducer(const Vertices& v, std::span<const uint32_t> corners,
                 std::span<const uint32_t> groups) {
    Weld(v, corners);
    Link(groups);
    Classify();
    Quadrics();
}

// Positions by their bits (-0 as 0) through an open-addressed table; the distinct byte
// patterns at one position are its wedges, chained from the first.
void Reducer::Weld(const Vertices& v, std::span<const uint32_t> corners) {
    const uint32_t n = v.data && v.stride >= v.positionOffset + 12 ? v.count : 0;
    auto read = [&](uint32_t i, float p[3]) {
        std::memcpy(p, v.data + size_t(i) * v.stride + v.positionOffset, 12);
    };
    auto finite = [&](uint32_t i) {
        float p[3];
        read(i, p);
        return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
    };
    // Triangles whose corners are all real vertices.
    std::vector<uint8_t> used(n, 0);
    std::vector<uint32_t> kept;
    kept.reserve(corners.size() / 3);
    for (size_t t = 0; t + 3 <= corners.size(); t += 3) {
        const uint32_t a = corners[t], b = corners[t + 1], c = corners[t + 2];
        if (a >= n || b >= n || c >= n || !finite(a) || !finite(b) || !finite(c)) continue;
        used[a] = used[b] = used[c] = 1;
        kept.push_back(uint32_t(t / 3));
    }
    std::vector<uint32_t> keys(size_t(n) * 3), positionOf(n, kNone), wedgeOf(n, kNone),
        nextWedge(n, kNone);
    size_t size = 16;
    while (size < size_t(n) * 2) size *= 2;
    std::vector<uint32_t> table(size, kNone);
    std::vector<uint32_t> firstWedge;
    firstWedge.reserve(n);
    position_.reserve(size_t(n) * 3);
    cornerPosition_.reserve(kept.size() * kSlots);
    cornerWedge_.reserve(kept.size() * kSlots);
    sourceTriangle_.reserve(kept.size());
    for (uint32_t i = 0; i < n; ++i) {
        if (!used[i]) continue;
        float p[3];
        read(i, p);
        uint32_t* k = &keys[size_t(i) * 3];
        for (int a = 0; a < 3; ++a) {
            float f = p[a] == 0 ? 0.0f : p[a];
            std::memcpy(&k[a], &f, 4);
        }
        size_t h =
            (size_t(k[0]) * 73856093u ^ size_t(k[1]) * 19349663u ^ size_t(k[2]) * 83492791u) &
            (size - 1);
        while (table[h] != kNone && std::memcmp(&keys[size_t(table[h]) * 3], k, 12) != 0)
            h = (h + 1) & (size - 1);
        if (table[h] == kNone) {
            table[h] = i;
            positionOf[i] = uint32_t(firstWedge.size());
            firstWedge.push_back(i);
            position_.insert(position_.end(), p, p + 3);
            wedgeOf[i] = i;
            continue;
        }
        const uint32_t at = positionOf[table[h]];
        positionOf[i] = at;
        uint32_t w = firstWedge[at], last = w;
        for (; w != kNone; last = w, w = nextWedge[w])
            if (std::memcmp(v.data + size_t(w) * v.stride, v.data + size_t(i) * v.stride,
                            v.stride) == 0)
                break;
        if (w == kNone) nextWedge[last] = i, w = i;
        wedgeOf[i] = w;
    }
    const size_t positions = firstWedge.size();
    kind_.assign(positions, kInterior);
    for (size_t p = 0; p < positions; ++p)
        if (nextWedge[firstWedge[p]] != kNone) kind_[p] = kSeam;
    // Triangles with three distinct positions.
    for (uint32_t t : kept) {
        const uint32_t* c = &corners[size_t(t) * 3];
        const uint32_t a = positionOf[c[0]], b = positionOf[c[1]], d = positionOf[c[2]];
        if (a == b || b == d || a == d) continue;
        cornerPosition_.insert(cornerPosition_.end(), {a, b, d, kNone});
        cornerWedge_.insert(cornerWedge_.end(),
                            {wedgeOf[c[0]], wedgeOf[c[1]], wedgeOf[c[2]], kNone});
        sourceTriangle_.push_back(t);
    }
    // Into the unit box, so that errors compare alike at any scale.
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    for (size_t p = 0; p < positions; ++p)
        for (int a = 0; a < 3; ++a) {
            const float f = position_[p * 3 + size_t(a)];
            lo[a] = p == 0 ? f : std::min(lo[a], f);
            hi[a] = p == 0 ? f : std::max(hi[a], f);
        }
    const float extent = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
    const float scale = extent > 0 && std::isfinite(extent) ? 1 / extent : 1;
    for (size_t p = 0; p < positions; ++p)
        for (int a = 0; a < 3; ++a)
            position_[p * 3 + size_t(a)] = (position_[p * 3 + size_t(a)] - lo[a]) * scale;
}

void Reducer::Link(std::span<const uint32_t> groups) {
    const size_t positions = kind_.size(), cornerCount = cornerPosition_.size();
    head_.assign(positions, kNone);
    next_.assign(cornerCount, kNone);
    for (uint32_t c = uint32_t(cornerCount); c-- > 0;) {
        if ((c & 3) == 3) continue;
        next_[c] = head_[cornerPosition_[c]];
        head_[cornerPosition_[c]] = c;
    }
    alive_.assign(cornerCount / kSlots, 1);
    aliveCount_ = cornerCount / kSlots;
    // A position among triangles of different groups stays where it is.
    if (groups.empty()) return;
    auto group = [&](uint32_t c) {
        const uint32_t t = sourceTriangle_[Tri(c)];
        return t < groups.size() ? groups[t] : 0;
    };
    for (size_t p = 0; p < positions; ++p)
        for (uint32_t c = head_[p]; c != kNone; c = next_[c])
            if (group(c) != group(head_[p]) && kind_[p] == kInterior) kind_[p] = kSeam;
}

// Border edges have no twin; an edge met twice the same way or with more than one twin, or
// a position with other than one border edge in and one out, is not a surface: fixed.
void Reducer::Classify() {
    const size_t positions = kind_.size();
    border_.assign(cornerPosition_.size(), 0);
    onBorder_.assign(positions, 0);
    std::vector<uint8_t> out(positions, 0), in(positions, 0), broken(positions, 0);
    // Round each position a: the edges leaving it (a to the next corner) and those coming in
    // (the previous corner to a). An edge out is a border when no edge comes back from its end.
    std::vector<uint32_t> from, to;
    for (uint32_t a = 0; a < positions; ++a) {
        from.clear(), to.clear();
        for (uint32_t c = head_[a]; c != kNone; c = next_[c]) {
            to.push_back(cornerPosition_[NextCorner(c)]);
            from.push_back(cornerPosition_[PrevCorner(c)]);
        }
        uint32_t k = 0;
        for (uint32_t c = head_[a]; c != kNone; c = next_[c], ++k) {
            const uint32_t b = to[k];
            const auto twins = std::count(from.begin(), from.end(), b);
            const auto same = std::count(to.begin(), to.end(), b);
            if (twins > 1 || same > 1) broken[a] = broken[b] = 1;
            if (twins == 0) {
                border_[c] = 1;
                onBorder_[a] = onBorder_[b] = 1;
                out[a] = uint8_t(std::min(out[a] + 1, 2));
                in[b] = uint8_t(std::min(in[b] + 1, 2));
            }
        }
    }
    for (size_t p = 0; p < positions; ++p) {
        if (broken[p] || out[p] != in[p] || out[p] > 1) {
            kind_[p] = kFixed;
        } else if (out[p] == 1 && kind_[p] == kInterior) {
            kind_[p] = kBorder;
        }
    }
}

void Reducer::Quadrics() {
    quadric_.assign(kind_.size(), Quadric{});
    for (uint32_t t = 0; t < alive_.size(); ++t) {
        const uint32_t* p = &cornerPosition_[size_t(t) * kSlots];
        double n[3];
        Cross(At(p[0]), At(p[1]), At(p[2]), n);
        const double length = std::sqrt(Dot(n, n));
        if (length <= 0) continue;
        for (double& f : n) f /= length;
        Quadric q;
        const float* a = At(p[0]);
        q.AddPlane(n, -(n[0] * a[0] + n[1] * a[1] + n[2] * a[2]), length * 0.5);
        q.area = length * 0.5;
        for (int k = 0; k < 3; ++k) quadric_[p[k]].Add(q);
        for (uint32_t k = 0; k < 3; ++k) {
            if (!border_[t * kSlots + k]) continue;
            const float* e0 = At(p[k]);
            const float* e1 = At(p[(k + 1) % 3]);
            const double e[3] = {double(e1[0]) - e0[0], double(e1[1]) - e0[1],
                                 double(e1[2]) - e0[2]};
            double m[3] = {e[1] * n[2] - e[2] * n[1], e[2] * n[0] - e[0] * n[2],
                           e[0] * n[1] - e[1] * n[0]};
            const double ml = std::sqrt(Dot(m, m));
            if (ml <= 0) continue;
            for (double& f : m) f /= ml;
            Quadric b;
            b.AddPlane(m, -(m[0] * e0[0] + m[1] * e0[1] + m[2] * e0[2]), Dot(e, e) * kBorderWeight);
            quadric_[p[k]].Add(b);
            quadric_[p[(k + 1) % 3]].Add(b);
        }
    }
}

// Whether the edge between positions a and b of triangle t is a border edge.
bool Reducer::BorderBetween(uint32_t t, uint32_t a, uint32_t b) const {
    for (uint32_t c = t * kSlots; c < t * kSlots + 3; ++c) {
        const uint32_t from = cornerPosition_[c], to = cornerPosition_[NextCorner(c)];
        if ((from == a && to == b) || (from == b && to == a)) return border_[c];
    }
    return false;
}

void Reducer::MarkBorder(uint32_t t, uint32_t a, uint32_t b) {
    for (uint32_t c = t * kSlots; c < t * kSlots + 3; ++c) {
        const uint32_t from = cornerPosition_[c], to = cornerPosition_[NextCorner(c)];
        if ((from == a && to == b) || (from == b && to == a)) border_[c] = 1;
    }
}

// A live triangle other than t with positions a and b, found among a's corners.
uint32_t Reducer::OtherSharing(uint32_t t, uint32_t a, uint32_t b) const {
    for (uint32_t c = head_[a]; c != kNone; c = next_[c]) {
        const uint32_t s = Tri(c);
        if (s == t || !alive_[s]) continue;
        if (cornerPosition_[NextCorner(c)] == b || cornerPosition_[PrevCorner(c)] == b) return s;
    }
    return kNone;
}

// Whether border vertex u lies on the segment from its other border neighbour to v, so that
// moving it onto v leaves the border where it was.
bool Reducer::OnBorderLine(uint32_t u, uint32_t v) const {
    uint32_t w = kNone;
    for (uint32_t c = head_[u]; c != kNone && w == kNone; c = next_[c]) {
        if (!alive_[Tri(c)]) continue;
        const uint32_t n = NextCorner(c), p = PrevCorner(c);
        if (border_[c] && cornerPosition_[n] != v) w = cornerPosition_[n];
        if (border_[p] && cornerPosition_[p] != v) w = cornerPosition_[p];
    }
    if (w == kNone) return false;
    const float *a = At(w), *b = At(u), *e = At(v);
    const double line[3] = {double(e[0]) - a[0], double(e[1]) - a[1], double(e[2]) - a[2]};
    const double to[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
    const double across[3] = {line[1] * to[2] - line[2] * to[1], line[2] * to[0] - line[0] * to[2],
                              line[0] * to[1] - line[1] * to[0]};
    const double ll = Dot(line, line), along = Dot(line, to);
    // |across| / |line| is u's distance from the line: at most kBorderDrift of its length.
    return along > 0 && along < ll && Dot(across, across) <= kBorderDrift * kBorderDrift * ll * ll;
}

// Whether u may move onto v, and the wedge of v its corners take.
bool Reducer::Allowed(uint32_t u, uint32_t v, uint32_t& wedge) {
    if (kind_[u] >= kSeam || kind_[v] == kFixed || dead_[v]) return false;
    // u's fan once: the two other corners of each live triangle.
    fan_.clear();
    uint32_t shared = 0, opposite[2] = {kNone, kNone};
    wedge = kNone;
    for (uint32_t c = head_[u]; c != kNone; c = next_[c]) {
        const uint32_t t = Tri(c);
        if (!alive_[t]) continue;
        const uint32_t n = NextCorner(c), p = PrevCorner(c);
        const uint32_t b = cornerPosition_[n], d = cornerPosition_[p];
        if (b != v && d != v) {
            fan_.emplace_back(b, d);
            continue;
        }
        const uint32_t at = b == v ? n : p;
        if (shared == 2) return false;
        opposite[shared++] = b == v ? d : b;
        if (wedge != kNone && wedge != cornerWedge_[at]) return false;
        wedge = cornerWedge_[at];
        if (kind_[u] == kBorder && !BorderBetween(t, u, v)) return false;
    }
    if (shared != (kind_[u] == kBorder ? 1u : 2u)) return false;
    if (kind_[u] == kBorder && !OnBorderLine(u, v)) return false;
    // The neighbours u and v share are exactly the corners facing the edge.
    ++stamp_;
    for (uint32_t c = head_[v]; c != kNone; c = next_[c])
        if (alive_[Tri(c)])
            mark_[cornerPosition_[NextCorner(c)]] = mark_[cornerPosition_[PrevCorner(c)]] = stamp_;
    for (const auto& [b, d] : fan_)
        for (uint32_t w : {b, d})
            if (mark_[w] == stamp_ && w != opposite[0] && w != opposite[1]) return false;
    // A closed corner of three triangles facing the edge would fold into two back to back.
    for (uint32_t i = 0; i < shared; ++i) {
        const uint32_t x = opposite[i];
        if (onBorder_[x]) continue;
        int around = 0;
        for (uint32_t c = head_[x]; c != kNone && around <= 3; c = next_[c])
            around += alive_[Tri(c)];
        if (around <= 3) return false;
    }
    // No triangle left turns over or flat.
    const float* from = At(u);
    const float* to = At(v);
    for (const auto& [b, d] : fan_) {
        double before[3], after[3];
        Cross(from, At(b), At(d), before);
        Cross(to, At(b), At(d), after);
        const double bb = Dot(before, before), aa = Dot(after, after), ba = Dot(before, after);
        if (bb > 0 && (ba <= 0 || ba * ba < kMinTurnCosine * kMinTurnCosine * bb * aa))
            return false;
        // Nor folds flat: its sine at v next to nothing (rounding leaves a line some area).
        const float *pb = At(b), *pd = At(d);
        const double e1[3] = {double(pb[0]) - to[0], double(pb[1]) - to[1], double(pb[2]) - to[2]};
        const double e2[3] = {double(pd[0]) - to[0], double(pd[1]) - to[1], double(pd[2]) - to[2]};
        if (aa <= kMinSine * kMinSine * Dot(e1, e1) * Dot(e2, e2)) return false;
    }
    return true;
}

// The error of moving u onto w.
float Reducer::Cost(uint32_t u, uint32_t w) const {
    const float *a = At(u), *b = At(w);
    const double d[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
    const Quadric& q = quadric_[u];
    return float(q.Error(b) + kTieWeight * q.area * Dot(d, d));
}

// Whether w is a neighbour u looks at: any for an interior vertex, those along its border
// edges for a border vertex.
bool Reducer::Reaches(uint32_t u, uint32_t w) const {
    if (kind_[u] == kInterior) return true;
    if (kind_[u] != kBorder) return false;
    for (uint32_t c = head_[u]; c != kNone; c = next_[c]) {
        if (!alive_[Tri(c)]) continue;
        const uint32_t n = NextCorner(c), p = PrevCorner(c);
        if ((border_[c] && cornerPosition_[n] == w) || (border_[p] && cornerPosition_[p] == w))
            return true;
    }
    return false;
}

// u's new choice on the heap, its older entries made stale. A full heap first loses its stale
// entries, at most one a vertex being current, so it never grows past its first size.
void Reducer::Push(float cost, uint32_t u) {
    if (heap_.size() == heap_.capacity()) {
        heap_.erase(std::remove_if(heap_.begin(), heap_.end(),
                                   [&](const Entry& e) { return e.version != version_[e.vertex]; }),
                    heap_.end());
        std::make_heap(heap_.begin(), heap_.end());
    }
    heap_.push_back({cost, u, ++version_[u]});
    std::push_heap(heap_.begin(), heap_.end());
}

// The cheapest collapse of u, pushed on the heap; with `allowedOnly` the cheapest of those
// allowed now. Without, it is asked whether it is allowed when it comes off the heap.
bool Reducer::Choose(uint32_t u, bool allowedOnly) {
    target_[u] = kNone;
    if (kind_[u] >= kSeam || dead_[u]) return false;
    choices_.clear();
    ++stamp_;
    // Corners of dead triangles leave the list on the way.
    for (uint32_t* link = &head_[u]; *link != kNone;) {
        const uint32_t c = *link;
        if (!alive_[Tri(c)]) {
            *link = next_[c];
            continue;
        }
        link = &next_[c];
        // A border vertex looks only along its border edges.
        const uint32_t n = NextCorner(c), p = PrevCorner(c);
        for (uint32_t w : {n, p}) {
            const uint32_t at = cornerPosition_[w];
            if (mark_[at] == stamp_ || (kind_[u] == kBorder && !border_[w == n ? c : p])) continue;
            mark_[at] = stamp_;
            choices_.emplace_back(Cost(u, at), at);
        }
    }
    if (allowedOnly) {
        std::sort(choices_.begin(), choices_.end());
    } else if (!choices_.empty()) {
        std::swap(choices_[0], *std::min_element(choices_.begin(), choices_.end()));
        choices_.resize(1);
    }
    for (const auto& [cost, w] : choices_) {
        uint32_t wedge;
        if (allowedOnly && !Allowed(u, w, wedge)) continue;
        target_[u] = w, cost_[u] = cost;
        Push(cost, u);
        return true;
    }
    return false;
}

void Reducer::Collapse(uint32_t u, uint32_t v, uint32_t wedge) {
    // The neighbours whose choices change: u's ring.
    ring_.clear();
    for (uint32_t c = head_[u]; c != kNone; c = next_[c])
        if (alive_[Tri(c)])
            ring_.insert(ring_.end(),
                         {cornerPosition_[NextCorner(c)], cornerPosition_[PrevCorner(c)]});
    // Triangles on the edge go. Where one of their other two edges was a border, the edge
    // the two merge into keeps being one.
    for (uint32_t c = head_[u]; c != kNone; c = next_[c]) {
        const uint32_t t = Tri(c);
        if (!alive_[t]) continue;
        const uint32_t n = NextCorner(c), p = PrevCorner(c);
        if (cornerPosition_[n] != v && cornerPosition_[p] != v) continue;
        const uint32_t x = cornerPosition_[cornerPosition_[n] == v ? p : n];
        const bool xu = BorderBetween(t, x, u), vx = BorderBetween(t, v, x);
        if (xu && !vx) {
            if (uint32_t s = OtherSharing(t, x, v); s != kNone) MarkBorder(s, x, v);
        } else if (vx && !xu) {
            if (uint32_t s = OtherSharing(t, x, u); s != kNone) MarkBorder(s, x, u);
        }
        alive_[t] = 0;
        --aliveCount_;
    }
    // u's other corners move to v, into v's list; dead corners leave both lists.
    uint32_t moved = kNone;
    for (uint32_t c = head_[u], after; c != kNone; c = after) {
        after = next_[c];
        if (!alive_[Tri(c)]) continue;
        cornerPosition_[c] = v;
        cornerWedge_[c] = wedge;
        next_[c] = moved;
        moved = c;
    }
    head_[u] = kNone;
    uint32_t* link = &head_[v];
    while (*link != kNone) {
        if (!alive_[Tri(*link)]) {
            *link = next_[*link];
        } else {
            link = &next_[*link];
        }
    }
    *link = moved;
    quadric_[v].Add(quadric_[u]);
    dead_[u] = 1;
    Choose(v);
    // u's neighbours now have v instead: a better choice for them, or the only one left
    // when u was theirs. Any other choice costs what it did; whether it is still allowed is
    // asked when it comes off the heap.
    std::sort(ring_.begin(), ring_.end());
    ring_.erase(std::unique(ring_.begin(), ring_.end()), ring_.end());
    for (uint32_t w : ring_) {
        if (w == v || dead_[w]) continue;
        if (target_[w] == u || target_[w] == kNone) {
            Choose(w);
        } else if (const float c = Cost(w, v); c < cost_[w] && Reaches(w, v)) {
            target_[w] = v, cost_[w] = c;
            Push(c, w);
        }
    }
}

void Reducer::Run(size_t target) {
    const size_t positions = kind_.size();
    target_.assign(positions, kNone);
    cost_.assign(positions, 0);
    version_.assign(positions, 0);
    mark_.assign(positions, 0);
    dead_.assign(positions, 0);
    heap_.reserve(positions * 2 + 16);
    ring_.reserve(64);
    fan_.reserve(64);
    choices_.reserve(64);
    if (aliveCount_ <= target) return;
    for (uint32_t u = 0; u < positions; ++u) Choose(u);
    while (aliveCount_ > target && !heap_.empty()) {
        std::pop_heap(heap_.begin(), heap_.end());
        const Entry e = heap_.back();
        heap_.pop_back();
        const uint32_t u = e.vertex;
        if (dead_[u] || e.version != version_[u] || target_[u] == kNone) continue;
        uint32_t wedge;
        if (!Allowed(u, target_[u], wedge)) {
            Choose(u, true);
            continue;
        }
        Collapse(u, target_[u], wedge);
    }
}

Reduction Reducer::Result() const {
    Reduction r;
    r.corners.reserve(aliveCount_ * 3);
    r.triangles.reserve(aliveCount_);
    for (uint32_t t = 0; t < alive_.size(); ++t) {
        if (!alive_[t]) continue;
        r.corners.insert(r.corners.end(), &cornerWedge_[size_t(t) * kSlots],
                         &cornerWedge_[size_t(t) * kSlots] + 3);
        r.triangles.push_back(sourceTriangle_[t]);
    }
    return r;
}

}  // namespace

Reduction ReduceTriangles(const Vertices& vertices, std::span<const uint32_t> corners,
                          std::span<const uint32_t> groups, size_t targetTriangles) {
    Reducer r(vertices, corners, groups);
    r.Run(targetTriangles);
    return r.Result();
}

}  // namespace nk::mesh
