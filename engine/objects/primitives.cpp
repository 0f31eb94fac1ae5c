/*
 * Builds primitive meshes in code. The sphere and box builders first call Storage, which either
 * creates storage or checks that the mesh's own storage is big enough. Each builder then writes
 * its vertices through SetVertex and any indices straight into mesh.indices, and ends with Draw,
 * which records the primitive type and draw counts. The box and the pyramid share BoxOrPyramid,
 * which writes the six faces from the kBoxFaces table. Every other builder creates fresh storage
 * of a fixed size.
 */
#include "engine/objects/primitives.h"

#include <algorithm>
#include <cmath>

#include "engine/objects/mesh.h"

namespace nk::objects {

namespace {

// Storage for the counts: made anew, or the mesh's own when it is big enough.
bool Storage(MeshRecord& mesh, bool create, uint32_t format, uint64_t vertices, uint64_t indices) {
    // Index counts above 65535 are refused before storage is touched, so a false return leaves the
    // mesh unchanged.
    if (vertices > 0xFFFFFFFFu || indices > 65535) return false;
    if (create) return CreateMesh(mesh, format, uint32_t(vertices), uint32_t(indices));
    VertexLayout l;
    // Reuse needs a known layout and counts and buffers that cover the request. The mesh's own
    // counts stay as they were, so a larger mesh keeps its extra vertices.
    return ComputeVertexLayout(mesh, l) && mesh.vertexCount >= vertices &&
           mesh.indexCount >= indices &&
           mesh.vertices.size() >= size_t(mesh.vertexCount) * mesh.vertexSize &&
           mesh.indices.size() >= indices;
}

void Draw(MeshRecord& mesh, uint32_t type, uint32_t vertices, uint32_t primitives) {
    mesh.primitiveType = type;
    mesh.drawVertexCount = vertices;
    mesh.drawPrimitiveCount = primitives;
}

VertexValues Vertex(math::Vec3 p, math::Vec3 n, uint32_t diffuse, float u, float v) {
    return {p.x, p.y, p.z, n.x, n.y, n.z, diffuse, u, v};
}

// The box's faces: corners by bit (1 x, 2 y, 4 z: set for the maximum), texture
// coordinates and the face normal.
struct BoxCorner {
    uint8_t corner;
    float u, v;
};
struct BoxFace {
    BoxCorner corners[4];
    math::Vec3 normal;
};
// Each face lists its corners so that the quad splits into 0-1-2 and 2-3-0. Face 0 uses corners 2,
// 3, 1 and 0, none of which has bit 4, so all of them lie on minimum z.
constexpr BoxFace kBoxFaces[6] = {
    {{{2, 0, 0}, {3, 1, 0}, {1, 1, 1}, {0, 0, 1}}, {0, 0, -1}},
    {{{6, 1, 0}, {4, 1, 1}, {5, 0, 1}, {7, 0, 0}}, {0, 0, 1}},
    {{{6, 0, 0}, {7, 1, 0}, {3, 1, 1}, {2, 0, 1}}, {0, 1, 0}},
    {{{4, 0, 1}, {0, 0, 0}, {1, 1, 0}, {5, 1, 1}}, {0, -1, 0}},
    {{{3, 0, 0}, {7, 1, 0}, {5, 1, 1}, {1, 0, 1}}, {1, 0, 0}},
    {{{2, 1, 0}, {0, 1, 1}, {4, 0, 1}, {6, 0, 0}}, {-1, 0, 0}},
};

// The box, with the top corners at `apex` when one is given (the pyramid).
bool BoxOrPyramid(MeshRecord& mesh, bool create, math::Vec3 lo, math::Vec3 hi, uint32_t format,
                  uint32_t diffuse, const math::Vec3* apex) {
    // Face f takes vertices 4f to 4f + 3 and indices 6f to 6f + 5.
    if (!Storage(mesh, create, format, 24, 36)) return false;
    for (uint32_t f = 0; f < 6; ++f) WriteBoxFace(mesh, 4 * f, 6 * f, f, lo, hi, diffuse, apex);
    Draw(mesh, render::kTriangleList, 24, 12);
    return true;
}

}  // namespace

void WriteBoxFace(MeshRecord& mesh, uint32_t vertex, uint32_t index, uint32_t face, math::Vec3 lo,
                  math::Vec3 hi, uint32_t diffuse, const math::Vec3* apex) {
    VertexLayout layout;
    ComputeVertexLayout(mesh, layout);
    for (uint32_t k = 0; k < 4; ++k) {
        const BoxCorner& c = kBoxFaces[face].corners[k];
        math::Vec3 p{c.corner & 1 ? hi.x : lo.x, c.corner & 2 ? hi.y : lo.y,
                     c.corner & 4 ? hi.z : lo.z};
        // Every corner with the y bit moves to the apex. That is the two top corners of each side
        // face, and all four corners of face 2 (6, 7, 3, 2), which shrinks to a point.
        if (apex && (c.corner & 2)) p = *apex;
        SetVertex(mesh, layout, vertex + k, Vertex(p, kBoxFaces[face].normal, diffuse, c.u, c.v));
    }
    // For face 2 at vertex 8, this writes 8, 9, 10, 10, 11, 8: two triangles sharing the diagonal
    // 8-10.
    const uint16_t b = uint16_t(vertex);
    const uint16_t quad[6] = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 3),
                              b};
    std::copy(quad, quad + 6, mesh.indices.begin() + index);
}

bool BuildSphere(MeshRecord& mesh, bool create, math::Vec3 centre, float r, int rings, int segments,
                 uint32_t format, uint32_t diffuse) {
    // Below one ring or segment the steps would divide by zero.
    const uint32_t R = uint32_t(std::max(rings, 1)), S = uint32_t(std::max(segments, 1));
    // With 16 rings and 32 segments this gives 17 x 33 = 561 vertices and 2 x 16 x 33 = 1056
    // indices. Since 2R is at least R + 1, the index count exceeds every vertex number, so
    // Storage's 65535 index cap also keeps them within uint16_t.
    const uint64_t vertices = uint64_t(R + 1) * (S + 1), indices = 2 * uint64_t(R) * (S + 1);
    if (!Storage(mesh, create, format, vertices, indices)) return false;
    VertexLayout layout;
    ComputeVertexLayout(mesh, layout);
    const float ringStep = 3.1415927f / float(R), segmentStep = 6.2831855f / float(S);
    // Each segment's turn, worked out once for all rings.
    thread_local std::vector<float> sines, cosines;
    // The tables are kept per thread and resized on each call, so a thread that builds many
    // spheres reuses their memory.
    sines.resize(S + 1), cosines.resize(S + 1);
    for (uint32_t j = 0; j <= S; ++j)
        sines[j] = std::sin(float(j) * segmentStep), cosines[j] = std::cos(float(j) * segmentStep);
    uint32_t n = 0;
    for (uint32_t i = 0; i <= R; ++i) {
        const float theta = float(i) * ringStep, v = float(i) / float(R);
        const float ringSine = std::sin(theta), ringCosine = std::cos(theta);
        for (uint32_t j = 0; j <= S; ++j) {
            // Ring 0 has theta 0, so d is (0, 1, 0), the top pole. Column S falls on column 0's
            // position up to rounding, but with u 0 instead of 1, which gives the texture seam its
            // own vertices.
            math::Vec3 d{sines[j] * ringSine, ringCosine, cosines[j] * ringSine};
            math::Vec3 p{centre.x + r * d.x, centre.y + r * d.y, centre.z + r * d.z};
            SetVertex(mesh, layout, n++,
                      Vertex(p, math::Normalize(d), diffuse, 1.0f - float(j) / float(S), v));
        }
    }
    size_t k = 0;
    for (uint32_t i = 0; i < R; ++i)
        for (uint32_t j = 0; j <= S; ++j) {
            mesh.indices[k++] = uint16_t(i * (S + 1) + j);
            mesh.indices[k++] = uint16_t((i + 1) * (S + 1) + j);
        }
    // In a strip, every index after the first two adds a triangle, so 1056 indices draw 1054.
    Draw(mesh, render::kTriangleStrip, uint32_t(vertices), uint32_t(indices - 2));
    return true;
}

bool BuildBox(MeshRecord& mesh, bool create, math::Vec3 min, math::Vec3 max, uint32_t format,
              uint32_t diffuse) {
    return BoxOrPyramid(mesh, create, min, max, format, diffuse, nullptr);
}

bool BuildPyramid(MeshRecord& mesh, float size) {
    const float c = size / 2;
    const math::Vec3 apex{0, c, 0};
    return BoxOrPyramid(mesh, true, {-c, -c, -c}, {c, c, c}, kFormatColoured, 0xFFFFFFFFu, &apex);
}

bool BuildCylinder(MeshRecord& mesh, float size) {
    // The radius is half the size and the height is the whole size, from y = r down to y = -r. The
    // 62 vertices are drawn in order without indices, giving 60 strip triangles.
    if (!CreateMesh(mesh, kFormatTextured, 62, 0)) return false;
    const float r = size / 2;
    for (uint32_t k = 0; k <= 30; ++k) {
        const float a = float(k) * 0.20943952f;
        const float x = r * std::sin(a), z = r * std::cos(a);
        // Of size 0 the ring point is the centre: its direction is the ring's own.
        const math::Vec3 n =
            r == 0 ? math::Vec3{std::sin(a), 0, std::cos(a)} : math::Normalize(math::Vec3{x, 0, z});
        const float u = 1.0f - float(k) * 0.033333335f;
        SetVertex(mesh, 2 * k, Vertex({x, r, z}, n, 0xFFFFFFFFu, u, 0));
        SetVertex(mesh, 2 * k + 1, Vertex({x, -r, z}, n, 0xFFFFFFFFu, u, 1));
    }
    Draw(mesh, render::kTriangleStrip, 62, 60);
    return true;
}

bool BuildCone(MeshRecord& mesh, float size) {
    // The 23 vertices are an apex and a base point for each of steps 0 to 10 (vertices 0 to 21),
    // plus base point 22, which closes the ring.
    if (!CreateMesh(mesh, kFormatTextured, 23, 33)) return false;
    const float h = size / 2;
    // size / h is 2 for every size but 0, where it would be 0 / 0.
    const float slope = (90.0f - std::atan(2.0f) * 57.2957763671875f) / 90.0f;
    for (uint32_t k = 0; k <= 11; ++k) {
        const float a = float(k) * 0.5711987f;
        const float x = h * std::sin(a), z = h * std::cos(a);
        const math::Vec3 n = h == 0 ? math::Normalize(math::Vec3{std::sin(a), slope, std::cos(a)})
                                    : math::Normalize(math::Vec3{x, slope, z});
        const float u = k == 11 ? 0.0f : 1.0f - float(k) / 11.0f;
        if (k < 11) SetVertex(mesh, 2 * k, Vertex({0, h, 0}, n, 0xFFFFFFFFu, u, 0));
        SetVertex(mesh, k < 11 ? 2 * k + 1 : 22, Vertex({x, -h, z}, n, 0xFFFFFFFFu, u, 1));
    }
    for (uint32_t k = 0; k <= 10; ++k) {
        mesh.indices[3 * k] = uint16_t(2 * k);
        mesh.indices[3 * k + 1] = uint16_t(2 * k + 1);
        // Triangle k is apex 2k, base 2k + 1 and the next base 2k + 3. For k = 10 that would be
        // 23, past the last vertex, so 22 is used instead.
        mesh.indices[3 * k + 2] = uint16_t(k == 10 ? 22 : 2 * k + 3);
    }
    Draw(mesh, render::kTriangleList, 23, 11);
    return true;
}

bool BuildPlane(MeshRecord& mesh, float width, float height) {
    // The two triangles are (-w, h), (w, h), (-w, -h) and (w, h), (w, -h), (-w, -h). u runs from 1
    // at -x to 0 at +x, and v from 0 at the top to 1 at the bottom.
    if (!CreateMesh(mesh, kFormatTextured, 6, 0)) return false;
    const float w = width / 2, h = height / 2;
    const VertexValues corners[6] = {
        {-w, h, 0, 0, 0, 1, 0xFFFFFFFFu, 1, 0},  {w, h, 0, 0, 0, 1, 0xFFFFFFFFu, 0, 0},
        {-w, -h, 0, 0, 0, 1, 0xFFFFFFFFu, 1, 1}, {w, h, 0, 0, 0, 1, 0xFFFFFFFFu, 0, 0},
        {w, -h, 0, 0, 0, 1, 0xFFFFFFFFu, 0, 1},  {-w, -h, 0, 0, 0, 1, 0xFFFFFFFFu, 1, 1},
    };
    for (uint32_t i = 0; i < 6; ++i) SetVertex(mesh, i, corners[i]);
    Draw(mesh, render::kTriangleList, 6, 2);
    return true;
}

bool BuildTriangle(MeshRecord& mesh, math::Vec3 a, math::Vec3 b, math::Vec3 c) {
    if (!CreateMesh(mesh, kFormatTextured, 3, 0)) return false;
    // The normal is (0, 0, -1) whatever the corners are.
    SetVertex(mesh, 0, Vertex(a, {0, 0, -1}, 0xFFFFFFFFu, 0, 0));
    SetVertex(mesh, 1, Vertex(b, {0, 0, -1}, 0xFFFFFFFFu, 1, 0));
    SetVertex(mesh, 2, Vertex(c, {0, 0, -1}, 0xFFFFFFFFu, 1, 1));
    Draw(mesh, render::kTriangleList, 3, 1);
    return true;
}

}  // namespace nk::objects
