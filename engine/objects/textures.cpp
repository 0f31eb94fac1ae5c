// Texture stages of an object's meshes.
#include "engine/objects/textures.h"

#include <utility>

#include "engine/image/services.h"
#include "engine/objects/limbs.h"
#include "engine/objects/mesh.h"
#include "engine/objects/objects.h"
#include "engine/objects/state.h"

namespace nk::objects {

void SetStageImage(MeshRecord& mesh, int stage, int image) {
    // An image the object had for itself, and a cube the stage held, are let go first.
    if (stage < 0 ||
        (size_t(stage) < mesh.textures.size() &&
         (mesh.textures[size_t(stage)].image < 0 || mesh.textures[size_t(stage)].secondTexture))) {
        // The holds are dropped through a temporary record: with stage < 0 every stage is swapped
        // into it, leaving the mesh without stages; otherwise a copy of the one stage goes there
        // and the stage itself is overwritten below.
        MeshRecord one;
        if (stage < 0) {
            one.textures.swap(mesh.textures);
        } else {
            one.textures.push_back(mesh.textures[size_t(stage)]);
        }
        ReleaseStageImages(one);
    }
    // A stage past the end grows the list with default stages, so stage 3 on a mesh with one stage
    // gives four.
    if (stage < 0) {
        mesh.textures.assign(1, TextureStage{});
        stage = 0;
    } else if (size_t(stage) >= mesh.textures.size()) {
        mesh.textures.resize(size_t(stage) + 1);
    }
    TextureStage& t = mesh.textures[size_t(stage)];
    t.stage = stage;
    t.image = image;
    t.secondTexture = nullptr;  // let go above
    // A texture found for the image is modulated with the diffuse colour; image 0, or an image
    // without a texture, leaves the diffuse colour alone.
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

int FindTexture(const std::string& stored, const std::string& folder, int flags) {
    size_t slash = stored.find_last_of("/\\");
    std::string base = slash == std::string::npos ? stored : stored.substr(slash + 1);
    for (size_t i = 0; i < base.size(); ++i)
        if (static_cast<unsigned char>(base[i]) < 32) {
            base.resize(i);
            break;
        }
    // For stored "maps\\wall.bmp" and folder "data/" the tries are "data/wall.bmp",
    // "data/wall.dds", "maps\\wall.bmp" and "wall.bmp"; a base without a dot gets ".dds" appended
    // whole.
    std::vector<std::string> tries = {folder + base};
    if (base.size() > 4) {
        size_t dot = base.find_last_of('.');
        tries.push_back(folder + (dot == std::string::npos ? base : base.substr(0, dot)) + ".dds");
    }
    tries.push_back(stored);
    tries.push_back(base);
    for (const std::string& name : tries) {
        // A stored name ending in a slash gives an empty base, which is skipped; the first nonzero
        // image wins.
        if (name.empty()) continue;
        if (int image = image::LoadInternalImage(name.c_str(), flags)) {
            if (image < 0) ++S().internalImageUsers[image];
            return image;
        }
    }
    return 0;
}

namespace {

// Only negative images are counted, others leave the holder untouched. An image missing from the
// count is not freed, but the holder is cleared either way.
template <typename Holder>
void ReleaseImage(Holder& h) {
    auto& users = S().internalImageUsers;
    if (h.image >= 0) return;
    auto it = users.find(h.image);
    if (it != users.end() && --it->second <= 0) {
        users.erase(it);
        image::FreeInternalImage(h.image);
    }
    h.image = 0;
    h.texture = nullptr;
}

}  // namespace

// Each stage's second texture pointer is cleared before its reference is dropped, so no stage
// points at a released object.
void ReleaseStageImages(MeshRecord& mesh) {
    for (TextureStage& t : mesh.textures) {
        ReleaseImage(t);
        if (render::BaseTexture* held = std::exchange(t.secondTexture, nullptr)) {
            // Images standing for its faces must not keep pointing at a freed cube; the cast
            // comes first, as the object is gone after the last release.
            const render::CubeTexture* cube = held->GetType() == render::kResourceCubeTexture
                                                  ? static_cast<const render::CubeTexture*>(held)
                                                  : nullptr;
            if (held->Release() == 0 && cube) image::ForgetCubeLinks(cube);
        }
    }
    for (MaterialRange& g : mesh.ranges) ReleaseImage(g);
}

// Takes the holds ReleaseStageImages drops: a user for each negative image of a stage or range and
// a reference for each second texture.
void HoldStageImages(MeshRecord& mesh) {
    for (const TextureStage& t : mesh.textures) {
        if (t.image < 0) ++S().internalImageUsers[t.image];
        if (t.secondTexture) t.secondTexture->AddRef();
    }
    for (const MaterialRange& g : mesh.ranges)
        if (g.image < 0) ++S().internalImageUsers[g.image];
}

void TextureObjectStage(ObjectRecord& object, int stage, int image) {
    for (MeshRecord* m : object.meshes) SetStageImage(*m, stage, image);
}

void ForgetTexture(render::BaseTexture* texture) {
    if (!texture) return;
    auto forget = [&](MeshRecord& m) {
        for (TextureStage& t : m.textures)
            if (t.texture == texture) t.texture = nullptr;
        for (MaterialRange& g : m.ranges)
            if (g.texture == texture) g.texture = nullptr;
    };
    // Object meshes and their level-of-detail meshes lose the pointer in stages and ranges; bank
    // meshes below in their stages.
    for (auto& [n, o] : S().objects) {
        for (MeshRecord* m : o->meshes) forget(*m);
        for (FrameRecord* f : o->frames)
            for (auto& level : f->lodMesh)
                if (level) forget(*level);
    }
    for (auto& [n, m] : S().meshes)
        for (TextureStage& t : m->textures)
            if (t.texture == texture) t.texture = nullptr;
}

}  // namespace nk::objects

namespace nk {

using namespace objects;

// Stage -1: each mesh of the object is left with one stage holding the image. Instances are
// refused.
void TextureObject(int object, int image) {
    if (ObjectRecord* o = FindObject(object, false)) TextureObjectStage(*o, -1, image);
}

void TextureObject(int object, int stage, int image) {
    // Stages outside 0..7 are ignored without an error.
    if (stage < 0 || stage > 7) return;
    if (ObjectRecord* o = FindObject(object, false)) TextureObjectStage(*o, stage, image);
}

}  // namespace nk

namespace nk::objects {

namespace {

// Texture coordinates of set `set` of every vertex: u, v = f(u, v).
template <typename F>
void EachCoordinate(MeshRecord& m, int set, F f) {
    // Nothing changes for a set outside 0..7, a layout not matching the stored vertex size, a set
    // the format lacks, or one of fewer than two coordinates; only the first two coordinates are
    // touched.
    VertexLayout l;
    if (set < 0 || set > 7 || !ComputeVertexLayout(m.format, l) || l.bytes != m.vertexSize ||
        set >= l.textureSets || l.textureSize[set] < 2)
        return;
    uint32_t at = l.texture[set];
    for (uint32_t i = 0; i < m.vertexCount; ++i) {
        float u = ReadFloat(m, i, at), v = ReadFloat(m, i, at + 1);
        f(u, v);
        WriteFloat(m, i, at, u);
        WriteFloat(m, i, at + 1, v);
    }
    m.verticesChanged = true;
}

// Stage `stage` of every mesh: the image with a colour operation over the stage before.
void MapStage(int object, int stage, int image, uint32_t op, int coordinateMode) {
    // SetStageImage grows the list to reach `stage`, so the index below is valid; the callers pass
    // 1 or 0..7.
    ObjectRecord* o = FindObject(object, false);
    if (!o) return;
    for (MeshRecord* m : o->meshes) {
        SetStageImage(*m, stage, image);
        TextureStage& t = m->textures[size_t(stage)];
        t.colourOp = op;
        t.colourArg1 = render::kTaTexture;
        // Argument 2 is the current result, so the image combines with what the earlier stages
        // made rather than the diffuse colour SetStageImage set.
        t.colourArg2 = render::kTaCurrent;
        t.coordinateMode = coordinateMode;
    }
}

}  // namespace

}  // namespace nk::objects

namespace nk {

using namespace objects;

// u 0.25 with du 0.5 becomes 0.75; meshes whose format lacks the set are passed over.
void ScrollObjectTexture(int object, int set, float du, float dv) {
    if (ObjectRecord* o = FindObject(object, false))
        for (MeshRecord* m : o->meshes)
            EachCoordinate(*m, set, [&](float& u, float& v) { u += du, v += dv; });
}
void ScrollObjectTexture(int object, float du, float dv) { ScrollObjectTexture(object, 0, du, dv); }
// v 0.4 with sv 2 becomes 0.8.
void ScaleObjectTexture(int object, int set, float su, float sv) {
    if (ObjectRecord* o = FindObject(object, false))
        for (MeshRecord* m : o->meshes)
            EachCoordinate(*m, set, [&](float& u, float& v) { u *= su, v *= sv; });
}
void ScaleObjectTexture(int object, float su, float sv) { ScaleObjectTexture(object, 0, su, sv); }

// Limb versions change only set 0 of the limb's own mesh; a limb without a mesh is left alone.
void ScrollLimbTexture(int object, int limb, float du, float dv) {
    ObjectRecord* o = FindObject(object, false);
    FrameRecord* f = o ? FindLimb(*o, limb) : nullptr;
    if (f && f->mesh) EachCoordinate(*f->mesh, 0, [&](float& u, float& v) { u += du, v += dv; });
}
void ScaleLimbTexture(int object, int limb, float su, float sv) {
    ObjectRecord* o = FindObject(object, false);
    FrameRecord* f = o ? FindLimb(*o, limb) : nullptr;
    if (f && f->mesh) EachCoordinate(*f->mesh, 0, [&](float& u, float& v) { u *= su, v *= sv; });
}

void SetObjectTextureMode(int object, int stage, int addressMode, int mipFilter) {
    ObjectRecord* o = FindObject(object, false);
    if (!o || stage < 0) return;
    for (MeshRecord* m : o->meshes) {
        // Stages a mesh lacks are skipped, not created; the address mode goes to both U and V.
        if (size_t(stage) >= m->textures.size()) continue;
        TextureStage& t = m->textures[size_t(stage)];
        t.addressU = t.addressV = uint32_t(addressMode);
        t.mipFilter = uint32_t(mipFilter);
    }
}
void SetObjectTextureMode(int object, int addressMode, int mipFilter) {
    SetObjectTextureMode(object, 0, addressMode, mipFilter);
}

// Each mapping puts the image on stage 1 of every mesh: sphere mapping with coordinate mode 1,
// light and detail mapping with mode 3, detail adding instead of modulating.
void SetSphereMapping(int object, int image) {
    MapStage(object, 1, image, render::kTopModulate, 1);
}
void SetLightMapping(int object, int image) { MapStage(object, 1, image, render::kTopModulate, 3); }
void SetDetailMapping(int object, int image) { MapStage(object, 1, image, render::kTopAdd, 3); }
// The shorter forms default to coordinate mode 3 and, without a stage, stage 1.
void SetBlendMapping(int object, int stage, int image, int operation, int coordinateMode) {
    if (stage < 0 || stage > 7) return;
    MapStage(object, stage, image, uint32_t(operation), coordinateMode);
}
void SetBlendMapping(int object, int stage, int image, int operation) {
    SetBlendMapping(object, stage, image, operation, 3);
}
void SetBlendMapping(int object, int image, int operation) {
    SetBlendMapping(object, 1, image, operation, 3);
}

}  // namespace nk
