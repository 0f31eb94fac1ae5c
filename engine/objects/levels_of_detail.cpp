// Levels of detail: another object's meshes drawn in place of an object's own from a camera
// distance on, frame by frame where the names match.
#include <algorithm>
#include <cctype>

#include "engine/objects/mesh.h"
#include "engine/objects/objects.h"
#include "engine/objects/state.h"
#include "engine/objects/textures.h"

namespace nk::objects {

namespace {

bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

const FrameRecord* FrameNamed(const ObjectRecord& o, const std::string& name) {
    for (const FrameRecord* f : o.frames)
        if (f->mesh && SameName(f->name, name)) return f;
    return nullptr;
}

// The source's mesh with the object's own stages; bones follow the object's frames.
std::unique_ptr<MeshRecord> LevelMesh(const ObjectRecord& o, const FrameRecord& frame,
                                      const MeshRecord& from) {
    auto copy = std::make_unique<MeshRecord>(from);  // the settings and the rest
    if (!CopyMeshTransformed(*copy, from)) return nullptr;
    copy->backup = copy->vertices;
    copy->verticesChanged = false;
    copy->textures = frame.mesh ? frame.mesh->textures : std::vector<TextureStage>{};
    HoldStageImages(*copy);
    for (BoneRecord& b : copy->bones) {
        auto it = std::find_if(o.frames.begin(), o.frames.end(),
                               [&](const FrameRecord* f) { return SameName(f->name, b.name); });
        b.frame = it == o.frames.end() ? nullptr : *it;
    }
    return copy;
}

}  // namespace

void ReleaseLevelMeshes(FrameRecord& frame) {
    for (auto& mesh : frame.lodMesh)
        if (mesh) ReleaseStageImages(*mesh);
}

}  // namespace nk::objects

namespace nk {

using namespace objects;

void AddLODToObject(int object, int source, int level, float distance) {
    ObjectRecord* o = FindObject(object, false);
    if (!o) return;
    ObjectRecord* from = FindObject(source, false);
    if (!from || level < 0 || level > 1) return;
    o->hasLevelsOfDetail = true;
    o->lodDistance[level] = distance;
    o->lod = 0;
    // Skinned or morphed meshes are copied as loaded.
    for (MeshRecord* m : from->meshes)
        if (!m->backup.empty() && m->backup.size() == m->vertices.size()) {
            m->vertices = m->backup;
            m->verticesChanged = true;
        }
    for (FrameRecord* f : o->frames) {
        if (f->lodMesh[level]) continue;
        if (const FrameRecord* match = FrameNamed(*from, f->name))
            f->lodMesh[level] = LevelMesh(*o, *f, *match->mesh);
    }
}

}  // namespace nk
