// The mesh subset read from data objects by the standard templates' member order.
#include <strings.h>

#include <cstring>
#include <new>

#include "engine/platform/xfile/mesh.h"

namespace nk::xfile {

namespace {

// Template names are compared without regard to case, so a child written as "meshnormals" is found
// the same as "MeshNormals".
bool Is(const DataObject& o, const char* templateName) {
    return strcasecmp(o.templateName.c_str(), templateName) == 0;
}

// Fail stores the reason only when the caller passed somewhere to put it, and always returns false
// so that a reader can end with `return e.Fail(...)`.
struct Reading {
    std::string* why;
    bool Fail(const char* reason) {
        if (why) *why = reason;
        return false;
    }
};

// `count` faces of (n, n indices below `limit`), fanned into triangles.
bool ReadFaces(ValueReader& r, uint32_t count, uint32_t limit, std::vector<uint32_t>& triangles,
               std::vector<uint32_t>* faces) {
    std::vector<uint32_t> face;
    for (uint32_t f = 0; f < count; ++f) {
        uint32_t n;
        // Count has already checked that at least n values remain, so the resize below is bounded
        // by the object's own data and not by whatever number the file claims.
        if (!r.Count(n, 1)) return false;
        face.resize(n);
        for (uint32_t& i : face)
            if (!r.Integer(i) || i >= limit) return false;
        // Fan order: a face (4, 7, 2, 9) gives (4, 7, 2) and (4, 2, 9). With n below 3 the loop
        // never runs, so the face is dropped, but its indices have still been read and
        // range-checked.
        for (uint32_t k = 2; k < n; ++k) {
            triangles.insert(triangles.end(), {face[0], face[k - 1], face[k]});
            if (faces) faces->push_back(f);
        }
    }
    return true;
}

bool ReadReals(ValueReader& r, uint32_t count, uint32_t each, std::vector<float>& out) {
    // The product is taken in size_t so that count × each cannot wrap in 32 bits. Callers have
    // first checked through Count, with the same `each`, that this many values remain.
    out.resize(size_t(count) * each);
    return r.Reals(out.data(), int(out.size()));
}

// Member order is a four-real face colour, the power, three specular reals and three emissive
// reals: eleven reals in all. Only the first TextureFilename child that resolves to an object is
// read.
bool ReadMaterial(const DataObject& o, Material& out) {
    ValueReader r(o);
    if (!r.Reals(out.face, 4) || !r.Real(out.power) || !r.Reals(out.specular, 3) ||
        !r.Reals(out.emissive, 3))
        return false;
    for (const Child& c : o.children)
        if (c.target && Is(*c.target, "TextureFilename")) {
            ValueReader t(*c.target);
            if (!t.String(out.texture)) return false;
            break;
        }
    return true;
}

bool ReadMaterialList(const DataObject& o, MeshData& m) {
    ValueReader r(o);
    uint32_t declared, count;
    if (!r.Integer(declared) || !r.Count(count, 1)) return false;
    // One material index per listed face, read ahead of the Material children that follow the
    // values.
    std::vector<uint32_t> indices(count);
    for (uint32_t& i : indices)
        if (!r.Integer(i)) return false;
    // The material count comes from the Material children actually present, referenced or inline.
    // A child whose reference did not bind is skipped.
    for (const Child& c : o.children) {
        if (!c.target || !Is(*c.target, "Material")) continue;
        m.materials.emplace_back();
        if (!ReadMaterial(*c.target, m.materials.back())) return false;
    }
    // An index past the materials fails. So with no materials, any listed index fails, and only an
    // empty index list reaches the early return below.
    for (uint32_t i : indices)
        if (i >= m.materials.size()) return false;
    if (m.materials.empty()) return true;
    // Padding or trimming to the mesh's face count. With faceCount 5 and indices {0, 1}, the
    // result is {0, 1, 1, 1, 1}; an empty list pads with 0. Needs faceCount set before this call.
    indices.resize(m.faceCount, indices.empty() ? 0 : indices.back());
    m.faceMaterials = std::move(indices);
    return true;
}

bool ReadChildren(const DataObject& mesh, MeshData& m, Reading& e) {
    // Positions must be read already: the vertex count bounds texture coordinates and colour
    // indices.
    const uint32_t vertices = m.VertexCount();
    bool normals = false, coords = false, colours = false, materials = false;
    // Only the first child of each kind is read and later ones are ignored. Children whose
    // reference did not bind have no target and are skipped.
    for (const Child& c : mesh.children) {
        if (!c.target) continue;
        const DataObject& o = *c.target;
        ValueReader r(o);
        uint32_t n;
        if (Is(o, "MeshNormals") && !normals) {
            normals = true;
            uint32_t faces;
            // Normal-face indices are checked against the normal count n, not the vertex count,
            // since they index the normals.
            if (!r.Count(n, 3) || !ReadReals(r, n, 3, m.normals) || !r.Count(faces, 1) ||
                !ReadFaces(r, faces, n, m.normalTriangles, nullptr))
                return e.Fail("bad MeshNormals");
        } else if (Is(o, "MeshTextureCoords") && !coords) {
            coords = true;
            // There must be exactly one coordinate pair per vertex; any other count fails.
            if (!r.Count(n, 2) || n != vertices || !ReadReals(r, n, 2, m.textureCoords))
                return e.Fail("bad MeshTextureCoords");
        } else if (Is(o, "MeshVertexColors") && !colours) {
            colours = true;
            // Five values per entry: a vertex index and four colour reals.
            if (!r.Count(n, 5)) return e.Fail("bad MeshVertexColors");
            m.colours.resize(n);
            for (VertexColour& v : m.colours)
                if (!r.Integer(v.vertex) || v.vertex >= vertices || !r.Reals(v.rgba, 4))
                    return e.Fail("bad MeshVertexColors");
        } else if (Is(o, "MeshMaterialList") && !materials) {
            materials = true;
            if (!ReadMaterialList(o, m)) return e.Fail("bad MeshMaterialList");
        }
    }
    return true;
}

using Matrix = float[16];

// Row-major 4×4 product out = a × b. It is built in a local buffer, so out may be the same array
// as a or b.
void Multiply(const float* a, const float* b, float* out) {
    float r[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a[i * 4 + k] * b[k * 4 + j];
            r[i * 4 + j] = s;
        }
    std::memcpy(out, r, sizeof r);
}

constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

bool Place(const DataObject& mesh, const float* matrix, std::vector<PlacedMesh>& out,
           std::string* why) {
    out.emplace_back();
    std::memcpy(out.back().matrix, matrix, sizeof(float) * 16);
    return ReadMesh(mesh, out.back().mesh, why);
}

// For row vectors a point is transformed as v × local × parent, so the frame's own transform
// applies first and then each enclosing frame outward. Only owned children are walked: a
// referenced Frame or Mesh is not placed here.
bool WalkFrame(const DataObject& frame, const float* parent, std::vector<PlacedMesh>& out,
               std::string* why) {
    float local[16], combined[16];
    std::memcpy(local, kIdentity, sizeof local);
    // The first FrameTransformMatrix found is used; without one the frame adds the identity.
    for (const Child& c : frame.children)
        if (c.object && Is(*c.object, "FrameTransformMatrix")) {
            ValueReader r(*c.object);
            if (!r.Reals(local, 16)) return Reading{why}.Fail("bad FrameTransformMatrix");
            break;
        }
    Multiply(local, parent, combined);
    for (const Child& c : frame.children) {
        if (!c.object) continue;
        if (Is(*c.object, "Frame") && !WalkFrame(*c.object, combined, out, why)) return false;
        if (Is(*c.object, "Mesh") && !Place(*c.object, combined, out, why)) return false;
    }
    return true;
}

}  // namespace

bool ReadMesh(const DataObject& mesh, MeshData& m, std::string* why) {
    Reading e{why};
    // The output is reset first, so no data from an earlier mesh survives a failure part way
    // through.
    m = MeshData();
    m.name = mesh.name;
    ValueReader r(mesh);
    uint32_t vertices, faces;
    if (!r.Count(vertices, 3) || !ReadReals(r, vertices, 3, m.positions))
        return e.Fail("bad Mesh vertices");
    if (!r.Count(faces, 1) || !ReadFaces(r, faces, vertices, m.triangles, &m.triangleFaces))
        return e.Fail("bad Mesh faces");
    // Set before the children are read, because ReadMaterialList pads face materials to this
    // count.
    m.faceCount = faces;
    return ReadChildren(mesh, m, e);
}

// Function-try-block: an allocation failure anywhere in the nested reads clears the output rather
// than leaving some meshes placed.
bool ReadMeshes(const Document& document, std::vector<PlacedMesh>& out, std::string* why) try {
    out.clear();
    for (const auto& o : document.objects) {
        if (Is(*o, "Mesh") && !Place(*o, kIdentity, out, why)) return false;
        if (Is(*o, "Frame") && !WalkFrame(*o, kIdentity, out, why)) return false;
    }
    return true;
} catch (const std::bad_alloc&) {
    out.clear();
    return Reading{why}.Fail("out of memory");
}

uint32_t ColourToArgb(const float rgba[4]) {
    auto channel = [](float c) -> uint32_t {
        if (c >= 1) return 255;
        // `!(c > 0)` also maps NaN to 0. For example, 0.5 gives 0.5 × 255 + 0.5 = 128.
        if (!(c > 0)) return 0;
        return uint32_t(c * 255 + 0.5f);
    };
    // Alpha is in the top byte, then red, green and blue, read from the RGBA order of the input.
    return channel(rgba[3]) << 24 | channel(rgba[0]) << 16 | channel(rgba[1]) << 8 |
           channel(rgba[2]);
}

}  // namespace nk::xfile
