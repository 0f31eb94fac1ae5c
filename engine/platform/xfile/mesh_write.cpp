// The text writer of one mesh. Reals go out in their shortest form that reads back to the
// same float.
#include <cctype>
#include <charconv>

#include "engine/platform/xfile/mesh.h"

namespace nk::xfile {

namespace {

// Accumulates the file in `out`. to_chars without a format gives the shortest text that reads back
// to the same value; a uint32_t needs at most ten digits.
class Text {
  public:
    Text& operator<<(const char* s) {
        out += s;
        return *this;
    }
    Text& operator<<(const std::string& s) {
        out += s;
        return *this;
    }
    Text& operator<<(uint32_t v) {
        char buffer[16];
        auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
        out.append(buffer, end);
        return *this;
    }
    Text& operator<<(float v) {
        char buffer[32];
        auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
        out.append(buffer, end);
        return *this;
    }
    // Reals of one item: "a;b;c;".
    void Reals(const float* v, int count) {
        // Each real is followed by its own ';', so (1, 2, 3) becomes "1;2;3;".
        for (int i = 0; i < count; ++i) *this << v[i] << ";";
    }
    // Closes item i of n: "," between items, ";" after the last.
    void ItemEnd(size_t i, size_t n) { out += i + 1 < n ? ",\n" : ";\n"; }

    std::string out;
};

// Letters, digits, '_', '-' and '.' are kept; anything else becomes '_'.
std::string SafeName(const std::string& name) {
    std::string s = name;
    for (char& c : s)
        if (!std::isalnum(uint8_t(c)) && c != '_' && c != '-' && c != '.') c = '_';
    return s;
}

// A string loses the quotes that would end it and the controls.
std::string SafeString(const std::string& text) {
    std::string s;
    for (char c : text)
        if (c != '"' && uint8_t(c) >= 0x20) s += c;
    return s;
}

// Triangles are written as faces of three, "3;a,b,c;", separated by ',' and ended with ';'.
void Faces(Text& t, const std::vector<uint32_t>& triangles) {
    size_t n = triangles.size() / 3;
    t << uint32_t(n) << ";\n";
    for (size_t i = 0; i < n; ++i) {
        t << "3;" << triangles[3 * i] << "," << triangles[3 * i + 1] << "," << triangles[3 * i + 2]
          << ";";
        t.ItemEnd(i, n);
    }
    // With no items, the list still needs its closing ';' after the count.
    if (n == 0) t << ";\n";
}

void Items(Text& t, const std::vector<float>& values, int each) {
    size_t n = values.size() / size_t(each);
    t << uint32_t(n) << ";\n";
    for (size_t i = 0; i < n; ++i) {
        t.Reals(&values[i * size_t(each)], each);
        t.ItemEnd(i, n);
    }
    if (n == 0) t << ";\n";
}

}  // namespace

std::string WriteMeshText(const MeshData& m) {
    Text t;
    // An unnamed mesh is written as "Mesh{" with no space.
    t << "xof 0303txt 0032\n\nMesh " << SafeName(m.name) << (m.name.empty() ? "{\n" : " {\n");
    Items(t, m.positions, 3);
    Faces(t, m.triangles);
    if (!m.normals.empty()) {
        t << "MeshNormals {\n";
        Items(t, m.normals, 3);
        Faces(t, m.normalTriangles);
        t << "}\n";
    }
    if (!m.textureCoords.empty()) {
        t << "MeshTextureCoords {\n";
        Items(t, m.textureCoords, 2);
        t << "}\n";
    }
    if (!m.colours.empty()) {
        t << "MeshVertexColors {\n" << uint32_t(m.colours.size()) << ";\n";
        for (size_t i = 0; i < m.colours.size(); ++i) {
            t << m.colours[i].vertex << ";";
            t.Reals(m.colours[i].rgba, 4);
            // This second ';' closes the colour as a member after its four reals, giving
            // "index;r;g;b;a;;".
            t << ";";
            t.ItemEnd(i, m.colours.size());
        }
        t << "}\n";
    }
    if (!m.materials.empty()) {
        // The face count here is the triangle count, since the Mesh was written with triangles as
        // its faces. Each triangle takes its source face's material. For example, with
        // triangleFaces {0, 0, 1} and faceMaterials {2, 5}, the list is 2, 2, 5. A missing face
        // entry or material falls back as shown below.
        size_t n = m.triangles.size() / 3;
        t << "MeshMaterialList {\n"
          << uint32_t(m.materials.size()) << ";\n"
          << uint32_t(n) << ";\n";
        for (size_t i = 0; i < n; ++i) {
            size_t face = i < m.triangleFaces.size() ? m.triangleFaces[i] : i;
            t << (face < m.faceMaterials.size() ? m.faceMaterials[face] : 0u);
            t.ItemEnd(i, n);
        }
        if (n == 0) t << ";\n";
        for (const Material& mat : m.materials) {
            t << "Material {\n";
            t.Reals(mat.face, 4);
            // The extra ';' closes the face colour before the power.
            t << ";\n" << mat.power << ";\n";
            t.Reals(mat.specular, 3);
            t << ";\n";
            t.Reals(mat.emissive, 3);
            t << ";\n";
            if (!mat.texture.empty())
                t << "TextureFilename {\n\"" << SafeString(mat.texture) << "\";\n}\n";
            t << "}\n";
        }
        t << "}\n";
    }
    t << "}\n";
    return t.out;
}

}  // namespace nk::xfile
