// The 3D object records: objects (a tree of frames, called limbs by the
// commands), frames, meshes and their texture stages. Objects and bank meshes
// live in the module's numbered banks; an object owns its frames and, through
// them, its meshes.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/objects/pipeline/buffer_slot.h"
#include "engine/objects/pipeline/shadow_volume.h"
#include "engine/platform/math/math.h"
#include "engine/platform/render/render.h"

namespace nk::objects {

struct TextureStage {
    std::string fileName;
    int image = 0;  // negative: an image made for this object alone, freed with
                    // its last user
    render::BaseTexture* texture = nullptr;        // owned by the image module
    render::BaseTexture* secondTexture = nullptr;  // cube or effect texture, held by the stage
    int stage = 0;
    uint32_t colourOp = render::kTopSelectArg1;
    uint32_t colourArg1 = 0, colourArg2 = 0;
    uint32_t addressU = render::kAddressWrap, addressV = render::kAddressWrap;
    uint32_t magFilter = render::kFilterLinear, minFilter = render::kFilterLinear,
             mipFilter = render::kFilterLinear;
    int coordinateMode = 0;
    uint32_t reserved1 = 0, reserved2 = 0;  // carried unchanged through files
};

struct FrameRecord;
struct MeshCollision;  // its triangle tree (engine/objects/collision.h)

struct BoneRecord {
    std::string name;                // the frame the bone follows
    std::vector<uint32_t> vertices;  // influenced vertices
    std::vector<float> weights;      // one a vertex
    math::Matrix offset = math::Matrix::Identity();
    const FrameRecord* frame = nullptr;  // bound by name at set-up
};

struct MaterialRange {
    std::string name;  // the range's texture file
    int image = 0;     // as a stage's image
    render::BaseTexture* texture = nullptr;
    render::Material material{{1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0};
    uint32_t start = 0, indexCount = 0, primitiveCount = 0;
};

struct MeshRecord {
    uint32_t format = 0;  // flexible vertex format
    uint32_t vertexSize = 0;
    std::vector<render::VertexElement> declaration;  // read when the format is 0
    std::vector<uint8_t> vertices;                   // vertexCount * vertexSize bytes
    std::vector<uint8_t> backup;    // the vertices as loaded: skinning and morphing start here
    std::vector<uint16_t> indices;  // empty for a mesh drawn without indices
    uint32_t vertexCount = 0, indexCount = 0;
    uint32_t primitiveType = render::kTriangleList;
    uint32_t drawVertexCount = 0, drawPrimitiveCount = 0;

    std::vector<TextureStage> textures;
    render::Material material{{1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0};
    bool ownMaterial = false;  // drawn with the material and without vertex colours
    bool alphaFactorOn = false;
    uint32_t alphaFactor = 0;

    // Render flags.
    bool wireframe = false, lighting = true, culling = true, fog = true, ambient = true,
         transparency = false;
    uint32_t alphaTestReference = 0;
    bool ghost = false, visible = true, depthTest = true, depthWrite = true;
    uint32_t ghostMode = 2;
    bool depthBiasOn = false;
    float slopeBias = 0, depthBias = 0;
    uint32_t cullDirection = 0;
    float mipmapBias = 0;
    bool lockedToBaseMatrix = false;
    bool showFrameBounds = false;  // its frame's bound meshes are drawn

    bool verticesChanged = false;  // the device copy must be refreshed
    BufferSlot slot;

    math::Vec3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0}, centre{0, 0, 0};
    float radius = 0;

    std::vector<BoneRecord> bones;
    std::vector<MaterialRange> ranges;
    bool drawnByRanges = false;
    // Each with its own mesh; read only, so copies of the mesh share them.
    std::vector<std::shared_ptr<const FrameRecord>> morphFrames;
    int currentMorphFrame = 0;
    bool usesEffect = false;
    std::string effectFileName;
    uint32_t collisionMode = 0;
    // Counts changes of the vertices made in place (an unlock, skinning, a morph), so that
    // the collision tree knows to refit.
    uint32_t geometryStamp = 0;
    std::shared_ptr<MeshCollision> collision;
};

struct FrameRecord {
    FrameRecord() = default;
    FrameRecord(const FrameRecord&) = delete;
    FrameRecord& operator=(const FrameRecord&) = delete;
    // Root limbs chain as siblings by the thousand: freed in a loop, not by recursion.
    ~FrameRecord() {
        while (sibling) sibling = std::move(sibling->sibling);
    }

    std::string name;
    std::unique_ptr<FrameRecord> child, sibling;
    FrameRecord* parent = nullptr;
    math::Matrix base = math::Matrix::Identity();  // relative to the parent, as loaded
    math::Matrix animated = math::Matrix::Identity();
    math::Matrix combined = math::Matrix::Identity();  // object space
    math::Matrix world = math::Matrix::Identity();
    math::Matrix adjustment = math::Matrix::Identity();  // from the three limb vectors
    math::Vec3 offset{0, 0, 0}, scale{1, 1, 1}, rotation{0, 0, 0};
    bool worldValid = false;
    std::unique_ptr<MeshRecord> mesh;
    // Wireframes of the mesh's bounds, made when first shown and refitted with
    // the bounds.
    std::unique_ptr<MeshRecord> boundBox, boundSphere;
    std::unique_ptr<MeshRecord> lodMesh[2];  // drawn instead at levels of detail 1 and 2
};

// Keys of an animation track; times are in frames.
struct PositionKey {
    uint32_t time = 0;
    math::Vec3 value{0, 0, 0}, delta{0, 0, 0};  // delta per time unit
};
using ScaleKey = PositionKey;
struct RotationKey {
    uint32_t time = 0;
    math::Quat value{0, 0, 0, 1};
};
struct MatrixKey {
    uint32_t time = 0;
    math::Matrix value = math::Matrix::Identity(), delta{};
};

struct AnimationTrack {
    std::string name;              // the frame it animates
    FrameRecord* frame = nullptr;  // bound by name at set-up
    int interpolation = 1;         // 1 linear; otherwise a spline through the positions
    std::vector<PositionKey> positionKeys;
    std::vector<RotationKey> rotationKeys;
    std::vector<ScaleKey> scaleKeys;
    // Held jointly with the clones that share this track's animation, so that deleting
    // either leaves the other's keys alive.
    std::shared_ptr<std::vector<MatrixKey>> matrixKeys = std::make_shared<std::vector<MatrixKey>>();
    std::shared_ptr<const std::vector<MatrixKey>> sharedMatrixKeys;  // a sharing clone's
    int matrixKeyCursor = 0;
    uint32_t keyed = 1;                // 0: the bone-matrix table below drives the meshes
    std::vector<uint32_t> frameIndex;  // one matrix number a vertex, across the meshes
    uint32_t boneMatrixEntries = 0, matricesPerEntry = 0;
    std::vector<math::Matrix> boneMatrices;  // entry by entry
};

// The matrix keys a track plays: a sharing clone's are its source's.
inline const std::vector<MatrixKey>& MatrixKeysOf(const AnimationTrack& track) {
    return track.sharedMatrixKeys ? *track.sharedMatrixKeys : *track.matrixKeys;
}

struct AnimationSet {
    std::string name;
    uint32_t length = 0;  // in frames
    std::vector<AnimationTrack> tracks;
    // Per animation frame, made at set-up.
    std::vector<math::Vec3> boundsMin, boundsMax, centres;
    std::vector<float> radii;
};

struct DeleteCallback {
    void (*function)(int object, int user);
    int user;
};

struct ObjectRecord {
    std::vector<MeshRecord*> meshes;   // every mesh, in frame order
    std::vector<FrameRecord*> frames;  // depth first: index = limb number
    std::unique_ptr<FrameRecord> root;
    std::unique_ptr<AnimationSet> animation;
    std::vector<uint8_t> customData;  // opaque, saved with the object

    math::Vec3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0}, centre{0, 0, 0};
    float radius = 0, scaledRadius = 0, cullRadius = 0, scaledCullRadius = 0;

    bool autoCollision = true;
    bool moved = false;
    int collisionResponse = 2;  // the shape: 1 sphere, 2 box, 3 polygons
    int lastHit = 0;            // first value of the collision state: the object last hit
    int lastHitKind = 0;        // that object's shape
    math::Vec3 collisionCorrection{0, 0, 0};  // how far the automatic pass moved it last
    float automaticRadius = 0;                // 0: the automatic pass leaves it alone
    int automaticResponse = 1;                // 0 steps back, 1 slides
    // A box given by command, in the object's space, turning with it or only following it.
    bool fixedCollisionBox = false, fixedBoxTurns = true;
    math::Vec3 fixedBoxMin{0, 0, 0}, fixedBoxMax{0, 0, 0};

    math::Vec3 position{0, 0, 0}, rotation{0, 0, 0}, scale{1, 1, 1};
    math::Vec3 look{0, 0, 1}, up{0, 1, 0}, right{1, 0, 0};
    math::Vec3 previousPosition{0, 0, 0}, previousRotation{0, 0, 0};
    bool freeRotation = false, pivot = false, worldLocked = false;
    // Glued to a limb of another object: world = own x that limb's world.
    // Set through SetGlue, which keeps the target's gluedHere count.
    int glueObject = 0, glueLimb = 0;  // glueObject 0: not glued
    bool gluePositionOnly = false;     // follows the limb's position, not its turn
    int gluedHere = 0;                 // objects glued to this one
    int rotationOrder = 0;             // 0: X, then Y, then Z; 1: Z, then Y, then X
    math::Matrix rotationMatrix = math::Matrix::Identity();
    math::Matrix scaleRotation = math::Matrix::Identity();
    math::Matrix world = math::Matrix::Identity();
    math::Matrix freeMatrix = math::Matrix::Identity();
    math::Matrix previousFreeMatrix = math::Matrix::Identity();
    math::Matrix pivotMatrix = math::Matrix::Identity();

    bool visible = true, drawable = false, excluded = false;
    bool layered = false;  // drawn in a later pass: any of the four below
    bool ghost = false, sortedTransparency = false, noDepth = false, lockedToScreen = false;
    bool transparencyPriority = false;
    bool showBounds = false;  // every frame's bound meshes are drawn
    float fieldOfView = 0;    // 0: the camera's
    uint32_t cameraMask = 0xFFFFFFFFu;

    bool shadowCaster = false;
    std::vector<ShadowVolume> shadowVolumes;
    // A stencil mirror: the plane through its position with its look axis as normal,
    // clipping the reflected scene to that side when the device has user clip planes.
    bool reflectionPlane = false, reflectionClip = false;
    int bufferMode = -1;  // the pools' mode when first placed: 1 own buffers, 0 shared
    bool hasLevelsOfDetail = false;
    float lodDistance[2] = {0, 0};  // where levels 1 and 2 begin; 0: not used
    int lod = 0;
    float cameraDistance = 0;  // from camera 0, when last drawn with levels of detail

    int instanceSource = 0;  // the object an instance draws, by number; 0 for an object
    int instances = 0;       // instances drawing this object
    std::vector<uint8_t> limbVisibility;  // instances: one byte a source limb, 255 shown
    bool instanceAlphaOn = false, instanceColourOn = false;
    uint32_t instanceAlpha = 0, instanceColour = 0;

    std::vector<DeleteCallback> callbacks;
    bool deleting = false;  // its delete callbacks are running
};

}  // namespace nk::objects
