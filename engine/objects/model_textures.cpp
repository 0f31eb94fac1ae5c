// The textures of a loaded model, found again by the names its file keeps. The texture mode
// says how each found texture is combined with the mesh's material.
#include "engine/image/services.h"
#include "engine/objects/state.h"
#include "engine/objects/textures.h"

namespace nk::objects {

namespace {

bool IsOneOf(int mode, std::initializer_list<int> modes) {
    for (int m : modes)
        if (mode == m) return true;
    return false;
}

// Each range finds its texture; the first that does becomes the mesh's only stage.
void LoadRangeTextures(MeshRecord& m, const std::string& folder, int mode, int flags) {
    bool replaced = false;
    for (MaterialRange& g : m.ranges) {
        g.image = FindTexture(g.name, folder, flags);
        g.texture = g.image ? image::ImageTexture(g.image) : nullptr;
        if (mode == 0) g.material.diffuse = {1, 1, 1, 1};
        if (!IsOneOf(mode, {2, 3, 5})) g.material.ambient = g.material.diffuse;
        if (!g.image || replaced) continue;
        replaced = true;
        TextureStage t;
        t.fileName = g.name;
        t.image = g.image;
        t.texture = g.texture;
        t.colourOp = render::kTopModulate;
        t.colourArg1 = render::kTaTexture;
        if (t.image < 0) ++S().internalImageUsers[t.image];  // the range holds it too
        m.textures.assign(1, t);
    }
    if (mode == 5) m.ownMaterial = true;
}

void LoadStageTextures(MeshRecord& m, const std::string& folder, int mode, int flags) {
    for (size_t i = 0; i < m.textures.size(); ++i) {
        TextureStage& t = m.textures[i];
        t.image = FindTexture(t.fileName, folder, flags);
        t.texture = t.image ? image::ImageTexture(t.image) : nullptr;
        if (!t.image) continue;
        if (mode == 4) {
            if (i == 0) {
                t.colourOp = render::kTopModulate;
                t.colourArg1 = render::kTaTexture;
                t.colourArg2 = render::kTaDiffuse;
            }
        } else if (mode == 3) {
            t.colourArg1 = render::kTaTexture;
        } else if (mode != 2) {
            t.colourOp = render::kTopModulate;
            t.colourArg1 = render::kTaTexture;
            m.material.diffuse = {1, 1, 1, 1};
        }
    }
    if (!IsOneOf(mode, {2, 3, 4})) m.material.ambient = m.material.diffuse;
}

}  // namespace

void LoadModelTextures(ObjectRecord& object, const std::string& folder, int mode, int flags) {
    for (MeshRecord* m : object.meshes) {
        if (m->drawnByRanges) {
            LoadRangeTextures(*m, folder, mode, flags);
        } else {
            LoadStageTextures(*m, folder, mode, flags);
        }
    }
}

}  // namespace nk::objects
