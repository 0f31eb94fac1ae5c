// Limbs: the frames of an object by depth-first number. Adding, removing and linking
// rebuild the lists; the limb vectors make each frame's adjustment.
#include <cmath>

#include "engine/objects/limbs.h"
#include "engine/objects/mesh.h"
#include "engine/objects/objects.h"
#include "engine/objects/state.h"
#include "engine/objects/textures.h"
#include "engine/objects/transform.h"

namespace nk::objects {

// The ceiling is checked first, so a number above kMaxNumber reports kLimbRange, while a negative
// number or one past the list reports kNoLimb. The number indexes o.frames, the depth-first list,
// so numbers shift when the tree changes.
FrameRecord* FindLimb(ObjectRecord& o, int limb) {
    if (limb > kMaxNumber) {
        Error(kLimbRange);
        return nullptr;
    }
    if (limb < 0 || size_t(limb) >= o.frames.size()) {
        Error(kNoLimb);
        return nullptr;
    }
    return o.frames[size_t(limb)];
}

ObjectRecord* OwnerOf(ObjectRecord& o) {
    // A non-zero instanceSource is looked up by number, and callers treat a null result as an
    // object with no limbs.
    return o.instanceSource ? S().objects.Find(o.instanceSource) : &o;
}

namespace {

// The pointer that owns frame f: a child or sibling link, or the root.
std::unique_ptr<FrameRecord>* Slot(std::unique_ptr<FrameRecord>& from, const FrameRecord* f) {
    // Each node is tested, then its whole child subtree, before the search moves along the sibling
    // chain. Returning the owning pointer's address lets callers splice the tree in place.
    for (std::unique_ptr<FrameRecord>* p = &from; *p; p = &(*p)->sibling) {
        if (p->get() == f) return p;
        if (std::unique_ptr<FrameRecord>* below = Slot((*p)->child, f)) return below;
    }
    return nullptr;
}

std::unique_ptr<FrameRecord> Unlink(ObjectRecord& o, FrameRecord* f) {
    std::unique_ptr<FrameRecord>* slot = Slot(o.root, f);
    if (!slot) return nullptr;
    // The frame keeps its children and its slot takes over its sibling, so the rest of the chain
    // stays in the tree.
    std::unique_ptr<FrameRecord> owned = std::move(*slot);
    *slot = std::move(owned->sibling);
    owned->parent = nullptr;
    return owned;
}

// True when f is the ancestor itself or lies anywhere beneath it. LinkLimb uses this to refuse a
// move that would cut a frame off from the root.
bool Below(const FrameRecord* f, const FrameRecord* ancestor) {
    for (; f; f = f->parent)
        if (f == ancestor) return true;
    return false;
}

// After the tree changed: lists, matrices, bounds, and the instances' visibility bytes.
void TreeChanged(ObjectRecord& o, int number) {
    // The lists are rebuilt first because the later steps walk o.frames. ComputeObjectBounds also
    // reads each frame's combined matrix, so the matrices must be current before it runs.
    RebuildLists(o);
    UpdateFrameMatrices(o);
    ComputeObjectBounds(o);
    Recompose(o);
    // Each instance of this object keeps one visibility byte per frame. Resizing keeps the count
    // in step, and new frames start visible at 255.
    if (o.instances == 0) return;
    for (auto& [n, other] : S().objects)
        if (other->instanceSource == number) other->limbVisibility.resize(o.frames.size(), 255);
}

// The limb of an object (instances allowed where marked) and its frame; reported on failure.
struct Limb {
    ObjectRecord* object = nullptr;
    FrameRecord* frame = nullptr;
    explicit operator bool() const { return frame != nullptr; }
};
// A missing object or limb gives an empty Limb. The number is resolved in the owner, so an
// instance shares its source's numbering.
Limb FindObjectLimb(int object, int limb, bool instanceAllowed) {
    ObjectRecord* o = FindObject(object, instanceAllowed);
    if (!o) return {};
    ObjectRecord* owner = OwnerOf(*o);
    if (!owner) return {};
    FrameRecord* f = FindLimb(*owner, limb);
    return f ? Limb{o, f} : Limb{};
}

// Frame matrices are rebuilt at once after an offset, rotation or scale change, and every frame's
// worldValid flag is cleared.
void Adjusted(ObjectRecord& o) {
    UpdateFrameMatrices(o);
    for (FrameRecord* f : o.frames) f->worldValid = false;
}

// World matrix of a limb as drawn: its combined matrix x the object's world.
math::Matrix LimbWorld(const Limb& l) { return l.frame->combined * l.object->world; }

}  // namespace

}  // namespace nk::objects

namespace nk {

using namespace objects;

void AddLimb(int object, int limb, int mesh) {
    ObjectRecord* o = FindObject(object, false);
    if (!o) return;
    MeshRecord* source = FindMesh(mesh);
    if (!source) return;
    // Only the next number is accepted. The new frame becomes the last sibling of the root, which
    // the depth-first walk visits last, so with 3 frames AddLimb(object, 3, mesh) makes limb 3.
    if (limb < 0 || size_t(limb) != o->frames.size()) {
        Error(kLimbNotNext);
        return;
    }
    auto frame = std::make_unique<FrameRecord>();
    frame->name = "new limb";
    frame->mesh = std::make_unique<MeshRecord>();
    // On failure the unlinked frame is freed as it leaves scope, and the tree is untouched.
    if (!CopyMeshTransformed(*frame->mesh, *source)) {
        Error(kLimbNotAdded);
        return;
    }
    frame->mesh->backup = frame->mesh->vertices;
    SetStageImage(*frame->mesh, -1, 0);
    std::unique_ptr<FrameRecord>* end = &o->root;
    while (*end) end = &(*end)->sibling;
    *end = std::move(frame);
    TreeChanged(*o, object);
}

void RemoveLimb(int object, int limb) {
    ObjectRecord* o = FindObject(object, false);
    if (!o) return;
    // Limb 0 is the root that holds the whole tree and cannot be removed.
    if (limb == 0) {
        Error(kLimbRange);
        return;
    }
    FrameRecord* f = FindLimb(*o, limb);
    if (!f) return;
    // Meshes are forgotten while the frame still exists, because the discarded result of Unlink
    // destroys it. Its children go too, and later limb numbers drop by the size of that subtree.
    ForgetMeshesOf(*f);
    Unlink(*o, f);  // freed here with its children and meshes
    TreeChanged(*o, object);
}

void LinkLimb(int object, int parent, int limb) {
    ObjectRecord* o = FindObject(object, false);
    if (!o) return;
    FrameRecord* p = FindLimb(*o, parent);
    if (!p) return;
    FrameRecord* f = FindLimb(*o, limb);
    if (!f) return;
    // Limb 0 holds the tree; a limb cannot go under itself or its own children.
    if (limb == 0) {
        Error(kLimbRange);
        return;
    }
    if (Below(p, f)) {
        Error(kNoLimb);
        return;
    }
    std::unique_ptr<FrameRecord> owned = Unlink(*o, f);
    if (!owned) return;
    owned->parent = p;
    // The limb is appended as the last child of its new parent, and the rebuild then renumbers all
    // limbs in depth-first order.
    std::unique_ptr<FrameRecord>* end = &p->child;
    while (*end) end = &(*end)->sibling;
    *end = std::move(owned);
    TreeChanged(*o, object);
}

void OffsetLimb(int object, int limb, float x, float y, float z) {
    // The setters refuse instances, because they pass false to FindObjectLimb.
    if (Limb l = FindObjectLimb(object, limb, false)) {
        l.frame->offset = {x, y, z};
        Adjusted(*l.object);
    }
}
void RotateLimb(int object, int limb, float x, float y, float z) {
    if (Limb l = FindObjectLimb(object, limb, false)) {
        l.frame->rotation = {x, y, z};
        Adjusted(*l.object);
    }
}
void ScaleLimb(int object, int limb, float x, float y, float z) {
    if (Limb l = FindObjectLimb(object, limb, false)) {
        // Scale is given in percent and stored as a factor, so 150 becomes 1.5; LimbScaleX
        // multiplies by 100 again.
        l.frame->scale = {x / 100, y / 100, z / 100};
        Adjusted(*l.object);
    }
}
// The mode argument has no stated meaning: accepted and ignored.
void OffsetLimb(int object, int limb, float x, float y, float z, int) {
    OffsetLimb(object, limb, x, y, z);
}
void RotateLimb(int object, int limb, float x, float y, float z, int) {
    RotateLimb(object, limb, x, y, z);
}
void ScaleLimb(int object, int limb, float x, float y, float z, int) {
    ScaleLimb(object, limb, x, y, z);
}

void ShowLimb(int object, int limb) {
    // For an instance the number indexes its own visibility bytes, and a number past them is
    // ignored. Otherwise the mesh's visible flag changes, and a frame without a mesh is left
    // alone.
    Limb l = FindObjectLimb(object, limb, true);
    if (!l) return;
    if (l.object->instanceSource) {
        if (size_t(limb) < l.object->limbVisibility.size())
            l.object->limbVisibility[size_t(limb)] = 255;
    } else if (l.frame->mesh) {
        l.frame->mesh->visible = true;
    }
}
void HideLimb(int object, int limb) {
    Limb l = FindObjectLimb(object, limb, true);
    if (!l) return;
    if (l.object->instanceSource) {
        if (size_t(limb) < l.object->limbVisibility.size())
            l.object->limbVisibility[size_t(limb)] = 0;
    } else if (l.frame->mesh) {
        l.frame->mesh->visible = false;
    }
}

void TextureLimb(int object, int limb, int image) {
    Limb l = FindObjectLimb(object, limb, false);
    if (l && l.frame->mesh) SetStageImage(*l.frame->mesh, -1, image);
}
void TextureLimb(int object, int limb, int stage, int image) {
    Limb l = FindObjectLimb(object, limb, false);
    // The stage must lie between 0 and 7; any other stage is ignored without an error.
    if (l && l.frame->mesh && stage >= 0 && stage <= 7) SetStageImage(*l.frame->mesh, stage, image);
}

void ColorLimb(int object, int limb, uint32_t colour) {
    Limb l = FindObjectLimb(object, limb, false);
    if (!l || !l.frame->mesh) return;
    MeshRecord& m = *l.frame->mesh;
    // The colour is read as ARGB: the four components in order come from bits 16-23, 8-15, 0-7 and
    // 24-31, each divided by 255. For example, 0x80FF0000 gives 1, 0, 0 and about 0.502.
    m.material.diffuse = {float((colour >> 16) & 255) / 255.0f, float((colour >> 8) & 255) / 255.0f,
                          float(colour & 255) / 255.0f, float(colour >> 24) / 255.0f};
    m.ownMaterial = true;
}

void ChangeMesh(int object, int limb, int mesh) {
    MeshRecord* source = FindMesh(mesh);
    if (!source) return;
    Limb l = FindObjectLimb(object, limb, false);
    if (!l) return;
    if (!l.frame->mesh) {
        Error(kLimbWithoutMesh);
        return;
    }
    auto copy = std::make_unique<MeshRecord>();
    if (!CopyMeshTransformed(*copy, *source)) {
        Error(kObjectNotBuilt);
        return;
    }
    copy->backup = copy->vertices;
    // The new mesh keeps the old mesh's texture stages.
    copy->textures = l.frame->mesh->textures;
    // The old mesh is forgotten before it is replaced and freed. TreeChanged then rebuilds
    // o.meshes, which still held its raw pointer, and recomputes the bounds.
    ForgetMesh(l.frame->mesh.get());
    l.frame->mesh = std::move(copy);
    TreeChanged(*l.object, object);
}

int LimbExist(int object, int limb) {
    if (limb > kMaxNumber) {
        Error(kLimbRange);
        return 0;
    }
    // The object is looked up directly rather than through FindObject. Only a limb above
    // kMaxNumber reports an error; a missing object or limb simply gives 0.
    ObjectRecord* o = ValidNumber(object) ? S().objects.Find(object) : nullptr;
    ObjectRecord* owner = o ? OwnerOf(*o) : nullptr;
    return owner && limb >= 0 && size_t(limb) < owner->frames.size() ? 1 : 0;
}

float LimbOffsetX(int object, int limb) {
    Limb l = FindObjectLimb(object, limb, true);
    // The getters accept instances, read the owner's frame and return 0 when the limb is not
    // found.
    return l ? l.frame->offset.x : 0;
}
float LimbOffsetY(int object, int limb) {
    Limb l = FindObjectLimb(object, limb, true);
    return l ? l.frame->offset.y : 0;
}
float LimbOffsetZ(int object, int limb) {
    Limb l = FindObjectLimb(object, limb, true);
    return l ? l.frame->offset.z : 0;
}
float LimbAngleX(int object, int limb) {
    Limb l = FindObjectLimb(object, limb, true);
    return l ? l.frame->rotation.x : 0;
}
float LimbAngleY(int object, int limb) {
    Limb l = FindObjectLimb(object, limb, true);
    return l ? l.frame->rotation.y : 0;
}
float LimbAngleZ(int object, int limb) {
    Limb l = FindObjectLimb(object, limb, true);
    return l ? l.frame->rotation.z : 0;
}
float LimbScaleX(int object, int limb) {
    Limb l = FindObjectLimb(object, limb, true);
    return l ? l.frame->scale.x * 100 : 0;
}
float LimbScaleY(int object, int limb) {
    Limb l = FindObjectLimb(object, limb, true);
    return l ? l.frame->scale.y * 100 : 0;
}
float LimbScaleZ(int object, int limb) {
    Limb l = FindObjectLimb(object, limb, true);
    return l ? l.frame->scale.z * 100 : 0;
}
float LimbPositionX(int object, int limb) {
    Limb l = FindObjectLimb(object, limb, true);
    // Row 3 of the limb's world matrix holds its translation, built from the owner's frame and the
    // world matrix of the object asked for.
    return l ? LimbWorld(l).m[3][0] : 0;
}
float LimbPositionY(int object, int limb) {
    Limb l = FindObjectLimb(object, limb, true);
    return l ? LimbWorld(l).m[3][1] : 0;
}
float LimbPositionZ(int object, int limb) {
    Limb l = FindObjectLimb(object, limb, true);
    return l ? LimbWorld(l).m[3][2] : 0;
}

namespace {
// Euler angles of a limb's world rotation, its rows freed of their scale.
math::Vec3 LimbAngles(const Limb& l) {
    math::Matrix m = LimbWorld(l);
    // Each axis row is divided by its length so that scale does not skew the angles; row (2,0,0)
    // becomes (1,0,0). A zero-length row is left as it is.
    for (int r = 0; r < 3; ++r) {
        float len =
            std::sqrt(m.m[r][0] * m.m[r][0] + m.m[r][1] * m.m[r][1] + m.m[r][2] * m.m[r][2]);
        if (len > 0)
            for (int c = 0; c < 3; ++c) m.m[r][c] /= len;
    }
    return EulerAngles(m, 0);
}
}  // namespace

float LimbDirectionX(int object, int limb) {
    Limb l = FindObjectLimb(object, limb, true);
    return l ? LimbAngles(l).x : 0;
}
float LimbDirectionY(int object, int limb) {
    Limb l = FindObjectLimb(object, limb, true);
    return l ? LimbAngles(l).y : 0;
}
float LimbDirectionZ(int object, int limb) {
    Limb l = FindObjectLimb(object, limb, true);
    return l ? LimbAngles(l).z : 0;
}

int LimbTexture(int object, int limb) {
    Limb l = FindObjectLimb(object, limb, true);
    // Returns the image on stage 0, or 0 when the limb has no mesh or no stages.
    if (!l || !l.frame->mesh || l.frame->mesh->textures.empty()) return 0;
    return l.frame->mesh->textures[0].image;
}
int LimbVisible(int object, int limb) {
    Limb l = FindObjectLimb(object, limb, true);
    if (!l) return 0;
    // An instance reads its own byte, and a number past its bytes counts as hidden.
    if (l.object->instanceSource)
        return size_t(limb) < l.object->limbVisibility.size() &&
               l.object->limbVisibility[size_t(limb)] != 0;
    return l.frame->mesh && l.frame->mesh->visible ? 1 : 0;
}
int LimbCount(int object) {
    ObjectRecord* o = FindObject(object, true);
    ObjectRecord* owner = o ? OwnerOf(*o) : nullptr;
    // Counts the owner's frames, so an instance reports its source's limb count.
    return owner ? int(owner->frames.size()) : 0;
}
}  // namespace nk
