// Object files and clones: the native path of LoadObject, SaveObject and CloneObject. A clone
// is what a save and a load would give, made in memory.
#include "engine/core/host.h"
#include "engine/objects/limbs.h"
#include "engine/objects/native_format.h"
#include "engine/objects/objects.h"
#include "engine/objects/state.h"
#include "engine/objects/textures.h"
#include "engine/objects/transform.h"
#include "engine/platform/os/files.h"
#include "engine/platform/os/names.h"

namespace nk::objects {

namespace {

// The runtime message given when serialising or writing fails.
constexpr const char* kSaveFailed = "Failed to save object";

// The folder of a path, with its separator; "" for a bare name.
std::string FolderOf(const std::string& path) {
    // Only '/' separates: "models/car.nko" gives "models/", "car.nko" gives "".
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The object a block holds, added under the number and set up; null (the number left free)
// when any of it fails.
ObjectRecord* AddFromBlock(int number, const std::vector<uint8_t>& block, bool placeCamera) {
    // The block is read whole before the number is taken; a SetUpObject failure removes the
    // record, leaving the number free.
    std::unique_ptr<ObjectRecord> read = ReadNativeObject(block.data(), block.size());
    if (!read) return nullptr;
    ObjectRecord& o = S().objects.Add(number, std::move(read));
    if (!SetUpObject(o, -1, placeCamera)) {
        S().objects.Remove(number);
        return nullptr;
    }
    return &o;
}

void CopyTransform(ObjectRecord& to, const ObjectRecord& from) {
    to.position = from.position, to.rotation = from.rotation, to.scale = from.scale;
    to.look = from.look, to.up = from.up, to.right = from.right;
    to.previousPosition = from.previousPosition, to.previousRotation = from.previousRotation;
    to.freeRotation = from.freeRotation, to.pivot = from.pivot, to.worldLocked = from.worldLocked;
    // Glue goes through SetGlue, not a field copy.
    SetGlue(to, from.glueObject, from.glueLimb, from.gluePositionOnly);
    to.rotationOrder = from.rotationOrder;
    to.rotationMatrix = from.rotationMatrix, to.scaleRotation = from.scaleRotation;
    to.world = from.world, to.freeMatrix = from.freeMatrix, to.pivotMatrix = from.pivotMatrix;
    to.visible = from.visible, to.drawable = from.drawable, to.excluded = from.excluded;
    to.layered = from.layered, to.ghost = from.ghost;
    to.sortedTransparency = from.sortedTransparency, to.noDepth = from.noDepth;
    to.lockedToScreen = from.lockedToScreen;
    to.transparencyPriority = from.transparencyPriority;
    to.fieldOfView = from.fieldOfView, to.cameraMask = from.cameraMask;
}

// What the file does not carry: bounds, texture references, transform; with shared
// animation, the source's matrix keys instead of the clone's own.
void CopyFromSource(ObjectRecord& o, const ObjectRecord& from, bool shareAnimation) {
    // Bounds are copied from the source.
    o.boundsMin = from.boundsMin, o.boundsMax = from.boundsMax, o.centre = from.centre;
    o.radius = from.radius, o.scaledRadius = from.scaledRadius;
    o.cullRadius = from.cullRadius, o.scaledCullRadius = from.scaledCullRadius;
    for (size_t i = 0; i < o.meshes.size() && i < from.meshes.size(); ++i) {
        MeshRecord& m = *o.meshes[i];
        // The source's stages and ranges replace the read ones, and HoldStageImages is then called
        // on each mesh.
        m.textures = from.meshes[i]->textures;
        m.ranges = from.meshes[i]->ranges;
        HoldStageImages(m);
    }
    CopyTransform(o, from);
    // Sharing needs animation on both sides; otherwise the clone keeps the keys it read.
    if (!shareAnimation || !o.animation || !from.animation) return;
    std::vector<AnimationTrack>& tracks = o.animation->tracks;
    const std::vector<AnimationTrack>& source = from.animation->tracks;
    for (size_t i = 0; i < tracks.size() && i < source.size(); ++i) {
        // The clone's own keys are emptied, and its shared keys point at the source's shared keys
        // when it has them, else its own: clone B of A shares A's keys, and clone C of B gets A's
        // keys too.
        tracks[i].matrixKeys = std::make_shared<std::vector<MatrixKey>>();
        tracks[i].sharedMatrixKeys =
            source[i].sharedMatrixKeys ? source[i].sharedMatrixKeys : source[i].matrixKeys;
    }
}

}  // namespace

}  // namespace nk::objects

namespace nk {

using namespace objects;

void LoadObject(const char* file, int object, int textureMode, int textureFlags) {
    // A number FreeObjectNumber refuses stops the load.
    if (!FreeObjectNumber(object)) return;
    const std::string path = os::ResolvePath(file ? file : "");
    if (!os::CanReadFile(path.c_str())) {
        Error(kFileMissing);
        return;
    }
    // Other model formats come through their converters; until then they cannot be read.
    std::vector<uint8_t> bytes;
    ObjectRecord* o = nullptr;
    // Only a .nko file is read; any other extension or a failed read reports kNoFrames.
    if (os::HasExtension(path, ".nko") && os::ReadFile(path, bytes))
        o = AddFromBlock(object, bytes, true);
    if (!o) {
        Error(kNoFrames);
        return;
    }
    // Textures are looked for in the resolved file's folder.
    LoadModelTextures(*o, FolderOf(path), textureMode, textureFlags);
}
void LoadObject(const char* file, int object, int textureMode) {
    LoadObject(file, object, textureMode, 0);
}
void LoadObject(const char* file, int object) { LoadObject(file, object, 0, 0); }

void SaveObject(const char* file, int object) {
    ObjectRecord* o = FindObject(object, false);
    if (!o) return;
    const std::string name = file ? file : "";
    // The extension is checked on the name as given, before it is resolved.
    if (!os::HasExtension(name, ".nko")) {
        Error(kNotNativeName);
        return;
    }
    std::vector<uint8_t> bytes;
    // A failed serialisation counts as a failed write.
    const os::NewFile written = WriteNativeObject(*o, bytes)
                                    ? os::WriteNewFile(os::ResolvePath(name.c_str()), bytes)
                                    : os::NewFile::kFailed;
    // kExists reports kFileExists; kFailed reports the runtime message.
    if (written == os::NewFile::kExists) Error(kFileExists);
    if (written == os::NewFile::kFailed) ReportRuntimeMessage(kSaveFailed);
}

void CloneObject(int object, int source, int shareAnimation) {
    if (!FreeObjectNumber(object)) return;
    ObjectRecord* from = FindObject(source, true);
    // The clone is made from the record OwnerOf gives, not the one the number found.
    if (!from || !(from = OwnerOf(*from))) return;
    std::vector<uint8_t> bytes;
    // The clone is a save and a load in memory, with placeCamera false.
    ObjectRecord* o =
        WriteNativeObject(*from, bytes) ? AddFromBlock(object, bytes, false) : nullptr;
    if (!o) {
        Error(kNoFrames);
        return;
    }
    // The source adds what the block lacks.
    CopyFromSource(*o, *from, shareAnimation != 0);
}
// The short form never shares animation.
void CloneObject(int object, int source) { CloneObject(object, source, 0); }

}  // namespace nk
