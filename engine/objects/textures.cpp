// Texture stages of an object's meshes.
#include "engine/objects/textures.h"
#include "engine/image/services.h"
#include "engine/objects/objects.h"
#include "engine/objects/state.h"

namespace nk::objects {

void SetStageImage(MeshRecord& mesh, int stage, int image) {
    if (stage < 0) {
        mesh.textures.assign(1, TextureStage{});
        stage = 0;
    } else if (size_t(stage) >= mesh.textures.size()) {
        mesh.textures.resize(size_t(stage) + 1);
    }
    TextureStage& t = mesh.textures[size_t(stage)];
    t.stage = stage;
    t.image = image;
    t.texture = image ? image::ImageTexture(image) : nullptr;
    if (t.texture) {
        t.colourOp = render::kTopModulate;
        t.colourArg1 = render::kTaTexture;
        t.colourArg2 = render::kTaDiffuse;
    } else {
        t.colourOp = render::kTopSelectArg1;
        t.colourArg1 = render::kTaDiffuse;
    }
    t.coordinateMode = 0;
    const char* name = image ? image::ImageFileName(image) : nullptr;
    t.fileName = name ? name : "";
    mesh.ownMaterial = false;
}

void TextureObjectStage(ObjectRecord& object, int stage, int image) {
    for (MeshRecord* m : object.meshes) SetStageImage(*m, stage, image);
}

void ForgetTexture(render::BaseTexture* texture) {
    if (!texture) return;
    for (auto& [n, o] : S().objects)
        for (MeshRecord* m : o->meshes)
            for (TextureStage& t : m->textures)
                if (t.texture == texture) t.texture = nullptr;
    for (auto& [n, m] : S().meshes)
        for (TextureStage& t : m->textures)
            if (t.texture == texture) t.texture = nullptr;
}

}  // namespace nk::objects

namespace nk {

using namespace objects;

void TextureObject(int object, int image) {
    if (ObjectRecord* o = FindObject(object, false)) TextureObjectStage(*o, -1, image);
}

void TextureObject(int object, int stage, int image) {
    if (stage < 0 || stage > 7) return;
    if (ObjectRecord* o = FindObject(object, false)) TextureObjectStage(*o, stage, image);
}

}  // namespace nk
