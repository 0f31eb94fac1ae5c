/*
 * Turns each primitive of a draw into raster records, in draw order. FindIndexRange first works
 * out how many indices the primitives read and the lowest and highest vertex number among them.
 * The Assembler then walks the primitives by topology and reads vertices through that range:
 * vertices[i] is vertex lo + i. Fully visible points, lines and triangles go straight to the Emit
 * functions. Partly hidden ones are clipped when clip planes are set and dropped when none are.
 * Screen-space quads are tried as rectangles first.
 */
#include "engine/platform/render/raster/assembly.h"

#include <algorithm>

namespace nk::render::raster {

// Index count per topology: a triangle strip or fan of 4 primitives reads 4 + 2 = 6 indices, a
// line strip of 4 reads 5. With zero primitives the loop does not run: lo stays INT64_MAX, hi
// stays -1, and the bounds test passes.
bool FindIndexRange(const DrawCall& call, uint32_t vertexCount, IndexRange& out) {
    uint32_t n = call.primitiveCount;
    switch (call.type) {
        case kPointList: out.count = n; break;
        case kLineList: out.count = n * 2; break;
        case kLineStrip: out.count = n + 1; break;
        case kTriangleList: out.count = n * 3; break;
        default: out.count = n + 2; break;
    }
    IndexReader indexAt(call);
    out.lo = INT64_MAX;
    out.hi = -1;
    for (uint32_t i = 0; i < out.count; ++i) {
        int64_t v = indexAt(i);
        out.lo = std::min(out.lo, v);
        out.hi = std::max(out.hi, v);
    }
    // The values are 64-bit and lo is checked against zero because baseVertex is added to each
    // index and can push a vertex number below zero.
    return out.lo >= 0 && out.hi < int64_t(vertexCount);
}

namespace {

class Assembler {
  public:
    Assembler(const DrawState& s, const AssemblyInput& in, RecordBuffer& records)
        : s_(s), in_(in), indexAt_(in.call), records_(records) {}

    void Run() {
        uint32_t n = in_.call.primitiveCount;
        switch (in_.call.type) {
            case kPointList:
                // Points are never clipped: a point is drawn only if its single vertex is visible,
                // with the size that vertex carries.
                for (uint32_t i = 0; i < n; ++i)
                    if (Visible(i)) EmitPoint(s_, Vtx(i), Vtx(i).v[kPointSize], records_);
                break;
            case kLineList:
                // Each line of a list is separate, so every line gets the state's last-pixel
                // setting.
                for (uint32_t i = 0; i < n; ++i) Line(2 * i, 2 * i + 1, s_.lastPixel);
                break;
            case kLineStrip:
                // Strip segments share endpoints, so only the final segment may draw its last
                // pixel. Otherwise each interior vertex would be drawn twice.
                for (uint32_t i = 0; i < n; ++i) Line(i, i + 1, s_.lastPixel && i + 1 == n);
                break;
            case kTriangleList:
                for (uint32_t i = 0; i < n; ++i) {
                    // Screen quads drawn as two listed triangles (text) go as one rectangle.
                    if (i + 1 < n && in_.pretransformed && ListedQuad(3 * i)) {
                        // ListedQuad has already emitted triangles i and i + 1 together. Its check
                        // on i + 1 < n keeps its six-vertex read inside the draw. If it declines,
                        // triangle i is drawn normally and i + 1 is tried next.
                        ++i;
                        continue;
                    }
                    Triangle(3 * i, 3 * i + 1, 3 * i + 2, 3 * i);
                }
                break;
            case kTriangleStrip:
                // A two-triangle strip with all four vertices visible is offered as one rectangle.
                // If EmitRectangle refuses it, the loop below draws the two triangles.
                if (n == 2 && Visible(0) && Visible(1) && Visible(2) && Visible(3) &&
                    EmitRectangle(s_, Vtx(0), Vtx(1), Vtx(2), Vtx(3), records_))
                    break;
                for (uint32_t i = 0; i < n; ++i) {
                    // Odd strip triangles swap their first two vertices to keep the same winding
                    // as even ones. For example, i = 1 becomes (2, 1, 3). The provoking vertex
                    // stays i.
                    if (i & 1)
                        Triangle(i + 1, i, i + 2, i);
                    else
                        Triangle(i, i + 1, i + 2, i);
                }
                break;
            case kTriangleFan:
                // Every fan triangle shares vertex 0; its flat-shading vertex is i + 1, the first
                // vertex after the center.
                for (uint32_t i = 0; i < n; ++i) Triangle(0, i + 1, i + 2, i + 1);
                break;
        }
    }

  private:
    const ClipVertex& Clip(uint32_t i) const {
        // The vertex number is made relative to range.lo; this relies on the range coming from
        // FindIndexRange for this same call.
        return in_.vertices[size_t(indexAt_(i) - in_.range.lo)];
    }
    const Vertex& Vtx(uint32_t i) const { return Clip(i).v; }
    // With clipping off only a vertex behind the eye is unusable.
    bool Visible(uint32_t i) const {
        return in_.planes.count ? in_.planes.Inside(Clip(i)) : Clip(i).pos[3] > 0.0f;
    }

    bool ListedQuad(uint32_t first) {
        const Vertex* p[6];
        for (uint32_t k = 0; k < 6; ++k) {
            if (!Visible(first + k)) return false;
            p[k] = &Vtx(first + k);
        }
        return EmitRectanglePair(s_, p, records_);
    }

    void Polygon(const Vertex* const* p, int n, const Vertex& flat) {
        if (s_.fillMode == kFillPoint || s_.fillMode == kFillWireframe) {
            // Culling still applies: only the corners or edges of faces that would be drawn.
            const Vertex &A = *p[0], &B = *p[1], &C = *p[2];
            // Twice the signed screen area, taken in double so the sign test and the zero-area
            // test are not disturbed by float rounding of the products.
            double area = (double(B.v[kX]) - A.v[kX]) * (double(C.v[kY]) - A.v[kY]) -
                          (double(C.v[kX]) - A.v[kX]) * (double(B.v[kY]) - A.v[kY]);
            // Zero-area triangles (those stitching strips) are not drawn, as in solid fill.
            if (area == 0.0) return;
            if (s_.cullMode == kCullCounterClockwise && area < 0) return;
            if (s_.cullMode == kCullClockwise && area > 0) return;
            bool front = area > 0;  // clockwise on screen
            for (int i = 0; i < n; ++i) {
                if (s_.fillMode == kFillPoint)
                    EmitPoint(s_, *p[i], 1.0f, records_, front);
                else
                    EmitLine(s_, *p[i], *p[(i + 1) % n], flat, false, records_, front);
            }
        } else {
            // Solid fill splits the (possibly clipped) convex polygon into a fan from p[0]. For
            // example, 5 vertices give (0,1,2), (0,2,3) and (0,3,4).
            for (int i = 1; i + 1 < n; ++i)
                EmitTriangle(s_, *p[0], *p[i], *p[i + 1], flat, records_);
        }
    }

    void Triangle(uint32_t a, uint32_t b, uint32_t c, uint32_t provoking) {
        // The flat-shading vertex is taken from the unclipped input, so clipping never changes a
        // triangle's flat colour.
        const Vertex& flat = Vtx(provoking);
        if (Visible(a) && Visible(b) && Visible(c)) {
            const Vertex* p[3] = {&Vtx(a), &Vtx(b), &Vtx(c)};
            Polygon(p, 3, flat);
            return;
        }
        // Without clip planes, a triangle with any vertex failing the w > 0 test is dropped whole.
        if (!in_.planes.count) return;
        // The array has room beyond three vertices because clipping against the planes can add
        // corners. ClipPolygon returns the new count.
        ClipVertex poly[3 + kMaxClipDistances] = {Clip(a), Clip(b), Clip(c)};
        int n = ClipPolygon(in_.planes, in_.screen, poly, 3);
        if (n < 3) return;
        const Vertex* p[3 + kMaxClipDistances];
        for (int i = 0; i < n; ++i) p[i] = &poly[i].v;
        Polygon(p, n, flat);
    }

    void Line(uint32_t a, uint32_t b, bool lastPixel) {
        if (Visible(a) && Visible(b)) {
            EmitLine(s_, Vtx(a), Vtx(b), Vtx(a), lastPixel, records_);
            return;
        }
        ClipVertex ca = Clip(a), cb = Clip(b);
        // Clipping works on copies, so the shared vertex array is never changed. The unclipped a
        // still supplies the flat values.
        if (in_.planes.count && ClipSegment(in_.planes, in_.screen, ca, cb))
            EmitLine(s_, ca.v, cb.v, Vtx(a), lastPixel, records_);
    }

    const DrawState& s_;
    const AssemblyInput& in_;
    IndexReader indexAt_;
    RecordBuffer& records_;
};

}  // namespace

// A fresh Assembler is built for each draw; it only holds references to the caller's state, input
// and record buffer.
void AssemblePrimitives(const DrawState& s, const AssemblyInput& in, RecordBuffer& records) {
    Assembler(s, in, records).Run();
}

}  // namespace nk::render::raster
