// The mesh subset of X files: Mesh with its MeshNormals, MeshTextureCoords, MeshVertexColors
// and MeshMaterialList (Material, TextureFilename), read into plain arrays, and every Mesh of
// a file found with the frame matrices above it; and the text writer of one mesh.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/xfile/xfile.h"

namespace nk::xfile {

struct Material {
    float face[4] = {0, 0, 0, 1};  // red, green, blue, alpha
    float power = 0;
    float specular[3] = {}, emissive[3] = {};
    std::string texture;  // TextureFilename, empty without one
};

struct VertexColour {
    uint32_t vertex = 0;
    float rgba[4] = {};
};

// Faces of n >= 3 indices become the n - 2 triangles (i0, i1, i2), (i0, i2, i3) ...; faces
// of fewer are dropped. Every index is checked against what it indexes.
struct MeshData {
    std::string name;
    std::vector<float> positions;         // x, y, z per vertex
    uint32_t faceCount = 0;               // faces as the file lists them
    std::vector<uint32_t> triangles;      // three position indices per triangle
    std::vector<uint32_t> triangleFaces;  // the face each triangle comes from

    std::vector<float> normals;             // x, y, z per normal; empty without MeshNormals
    std::vector<uint32_t> normalTriangles;  // the normal faces made triangles the same way

    std::vector<float> textureCoords;  // u, v per vertex; empty without MeshTextureCoords
    std::vector<VertexColour> colours;

    std::vector<Material> materials;      // in list order, by value or by reference
    std::vector<uint32_t> faceMaterials;  // one per face, a short list padded with its last
                                          // value; empty without MeshMaterialList

    uint32_t VertexCount() const { return uint32_t(positions.size() / 3); }
    // Normals fit only when their faces make as many triangles as the mesh's own.
    bool NormalsFit() const {
        return !normals.empty() && normalTriangles.size() == triangles.size();
    }
};

// A Mesh data object (its children included). False with a reason for missing or short data
// and for any index out of range.
bool ReadMesh(const DataObject& mesh, MeshData& out, std::string* why = nullptr);

struct PlacedMesh {
    MeshData mesh;
    float matrix[16];  // row-vector transform into the file's space, row by row
};

// Every Mesh of the file in file order: top-level ones as they are, those inside Frames
// placed by the product of the FrameTransformMatrix values from the frame outward. False
// for a bad mesh or when memory runs out.
bool ReadMeshes(const Document& document, std::vector<PlacedMesh>& out, std::string* why = nullptr);

// ARGB with each channel c as 255 for c >= 1, 0 for c <= 0, else the integer part of
// c x 255 + 0.5.
uint32_t ColourToArgb(const float rgba[4]);

// One mesh as a text X file ("xof 0303txt 0032"): the Mesh with its faces from the
// triangles, MeshNormals when there are normals (their faces from normalTriangles),
// MeshTextureCoords, MeshVertexColors and MeshMaterialList when present. Reals are written
// so that they read back exactly. Names and strings lose characters the text form cannot
// hold (quotes, braces, controls).
std::string WriteMeshText(const MeshData& mesh);

}  // namespace nk::xfile
