// The object renderer: the draw lists, the state cache and what a pass keeps between
// objects. One per module (in the module's State); the frame loop reaches it through the
// scene entries in passes.h.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/objects/pipeline/pools.h"
#include "engine/objects/pipeline/state_cache.h"
#include "engine/objects/records.h"

namespace nk::objects {

struct ListedObject {
    ObjectRecord* object;
    int number;
};

struct SortKey {
    ObjectRecord* object;
    int number;
    int key;  // the image of the first texture stage of the first mesh
};

struct LayeredObject {
    ObjectRecord* object;
    int number;
    float distance;
};

struct ShadowSettings {
    bool passes = true;  // the stencil passes run at all
    uint32_t colour = 0, strength = 64;
    int layers = 1;
    int light = 0;  // -1: the position below
    math::Vec3 position{0, 0, 0};
};

// The reflection planes' stencil pass and the reflected pass after it.
struct ReflectionSettings {
    uint32_t tint = 0x40000000;  // laid over the reflection
    // The first plane marked this frame: what the reflected pass mirrors through.
    math::Plane plane{0, 1, 0, 0};
    bool clip = false;
    // What the reflected pass changes and gives back.
    math::Matrix savedView = math::Matrix::Identity();
    uint32_t savedClipEnable = 0, savedFogEnable = 0;
    float savedClipPlane[4] = {};
};

struct ObjectManager {
    // Objects grouped by their first texture (lower images first, ties in creation order),
    // and what they were sorted from: an object and its key for each of the bank, in
    // creation order. Any difference there rebuilds the list.
    std::vector<ListedObject> sorted;
    std::vector<SortKey> keys, order;
    std::vector<ListedObject> visible;  // this camera's, every pass 0
    std::vector<LayeredObject> layered;
    math::Plane frustum[6]{};

    StateCache cache;
    BufferPools pools;
    ShadowSettings shadows;
    ReflectionSettings reflection;
    bool markingPlanes = false;        // meshes drawn into the stencil only
    std::vector<uint32_t> fanIndices;  // scratch for fans drawn in batches
    uint32_t savedFog = 0, savedAmbient = 0;
    uint32_t defaultCull = render::kCullCounterClockwise;
    uint32_t stagesUsed = 0;    // texture stages the last mesh set up
    float lastFieldOfView = 0;  // the override in force; 0: the camera's own
    bool factorAsColour = false, factorAsAlpha = false;  // an instance's stage-0 overrides

    // The object numbers drawn for the camera, in order (read by tests and the example).
    std::vector<int> drawn;
};

}  // namespace nk::objects
