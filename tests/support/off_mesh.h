// A reader for OFF mesh files (the sample meshes of CGAL): positions and triangles, larger
// faces split into fans. Just enough for tests and benches; a file it cannot read gives an
// empty mesh.
#pragma once
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace nk::testing {

struct OffMesh {
    std::vector<float> positions;  // x, y, z a vertex
    std::vector<uint32_t> triangles;
    uint32_t VertexCount() const { return uint32_t(positions.size() / 3); }
};

inline OffMesh ReadOff(const std::string& path) {
    OffMesh m;
    std::ifstream in(path);
    std::string magic;
    size_t vertices = 0, faces = 0, edges = 0;
    if (!(in >> magic) || magic != "OFF" || !(in >> vertices >> faces >> edges) ||
        vertices > 10000000 || faces > 10000000)
        return {};
    m.positions.resize(vertices * 3);
    for (float& f : m.positions)
        if (!(in >> f)) return {};
    for (size_t i = 0; i < faces; ++i) {
        size_t corners = 0;
        if (!(in >> corners) || corners < 3 || corners > 64) return {};
        std::vector<uint32_t> f(corners);
        for (uint32_t& c : f)
            if (!(in >> c) || c >= vertices) return {};
        std::string rest;
        std::getline(in, rest);  // a colour, when there is one
        for (size_t k = 2; k < corners; ++k)
            m.triangles.insert(m.triangles.end(), {f[0], f[k - 1], f[k]});
    }
    return m;
}

// Where install-deps unpacks CGAL's sample meshes.
inline std::string CgalMesh(const char* name) {
    return std::string(NERIK_CONTENT_DIR) + "/cgal/data/meshes/" + name;
}

}  // namespace nk::testing
