// X files: any bytes through the reader and the mesh subset; every mesh accepted is written
// as text, and that text must read back as the same triangles.
#include <cstdlib>

#include "engine/platform/xfile/mesh.h"
#include "engine/platform/xfile/xfile.h"
#include "fuzz/harness/targets.h"

NK_FUZZ_TARGET(xfile, ".x") {
    using namespace nk::xfile;
    Document document;
    std::vector<PlacedMesh> meshes;
    if (!Read(data, document) || !ReadMeshes(document, meshes)) return;
    for (const PlacedMesh& m : meshes) {
        const std::string text = WriteMeshText(m.mesh);
        Document again;
        std::vector<PlacedMesh> back;
        const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
        if (!Read({bytes, text.size()}, again) || !ReadMeshes(again, back) || back.size() != 1 ||
            back[0].mesh.triangles != m.mesh.triangles ||
            back[0].mesh.positions.size() != m.mesh.positions.size())
            std::abort();
    }
}
