/*
 * Starts null-driver Irrlicht devices, with no window, for two workloads. The first is a set of
 * empty scene nodes that MoveNodes places, turns and brings up to date. The second is one mesh
 * buffer built from flat position and index arrays, whose normals RecalculateNormals rebuilds
 * through the mesh manipulator. Each Open pairs with its Close, which drops the device and the
 * heap holder.
 */
#include "bench/peers/irrlicht_objects.h"

#include <irrlicht/irrlicht.h>

#include <vector>

namespace nk::bench::irrlichtobjects {

using namespace irr;

struct Nodes {
    IrrlichtDevice* device;
    std::vector<scene::ISceneNode*> nodes;
};

Nodes* OpenNodes(int count) {
    SIrrlichtCreationParameters cp;
    cp.DriverType = video::EDT_NULL;
    cp.LoggingLevel = ELL_NONE;
    IrrlichtDevice* device = createDeviceEx(cp);
    if (!device) return nullptr;
    Nodes* n = new Nodes{device, {}};
    scene::ISceneManager* smgr = device->getSceneManager();
    // Nodes hang under the scene manager's root, so dropping the device in CloseNodes frees them.
    for (int i = 0; i < count; ++i) n->nodes.push_back(smgr->addEmptySceneNode());
    return n;
}

void MoveNodes(Nodes* n, float t) {
    for (size_t i = 0; i < n->nodes.size(); ++i) {
        float f = float(i);
        scene::ISceneNode* node = n->nodes[i];
        // Node 100 at t = 1 sits at (2, 2, 1) with rotation (1, 11, 0).
        node->setPosition(core::vector3df(f * 0.01f + t, f * 0.02f, t));
        node->setRotation(core::vector3df(t, f * 0.1f + t, 0));
        node->updateAbsolutePosition();
    }
}

void CloseNodes(Nodes* n) {
    n->device->drop();
    delete n;
}

struct Mesh {
    IrrlichtDevice* device;
    scene::SMeshBuffer* buffer;
};

Mesh* OpenMesh(const float* positions, int vertexCount, const uint32_t* triangles,
               int triangleCount) {
    SIrrlichtCreationParameters cp;
    cp.DriverType = video::EDT_NULL;
    cp.LoggingLevel = ELL_NONE;
    IrrlichtDevice* device = createDeviceEx(cp);
    if (!device) return nullptr;
    // The buffer starts with one reference, which Mesh holds until CloseMesh drops it.
    scene::SMeshBuffer* b = new scene::SMeshBuffer();
    for (int i = 0; i < vertexCount; ++i)
        b->Vertices.push_back(video::S3DVertex(positions[3 * i], positions[3 * i + 1],
                                               positions[3 * i + 2], 0, 0, 0,
                                               video::SColor(0xFFFFFFFF), 0, 0));
    for (int i = 0; i < 3 * triangleCount; ++i) b->Indices.push_back(u16(triangles[i]));
    return new Mesh{device, b};
}

void RecalculateNormals(Mesh* m, bool smooth) {
    // The last argument, false, leaves the normals unweighted by angle.
    m->device->getSceneManager()->getMeshManipulator()->recalculateNormals(m->buffer, smooth,
                                                                           false);
}

void CloseMesh(Mesh* m) {
    m->buffer->drop();
    m->device->drop();
    delete m;
}

}  // namespace nk::bench::irrlichtobjects
