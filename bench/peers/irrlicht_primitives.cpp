/*
 * Starts a null-driver Irrlicht device and, for each call, makes count cube or sphere meshes with
 * the geometry creator. Each mesh goes into the scene as a mesh node, and all the nodes are
 * removed again before the call returns. Scene keeps the node list between the two loops only.
 * CloseScene drops the device.
 */
#include "bench/peers/irrlicht_primitives.h"

#include <irrlicht/irrlicht.h>

#include <vector>

namespace nk::bench::irrlichtprimitives {

using namespace irr;

struct Scene {
    IrrlichtDevice* device;
    std::vector<scene::ISceneNode*> nodes;
};

Scene* OpenScene() {
    SIrrlichtCreationParameters cp;
    cp.DriverType = video::EDT_NULL;
    cp.LoggingLevel = ELL_NONE;
    IrrlichtDevice* device = createDeviceEx(cp);
    return device ? new Scene{device, {}} : nullptr;
}

namespace {

template <typename Make>
void MakeAndRemove(Scene* s, int count, Make make) {
    scene::ISceneManager* smgr = s->device->getSceneManager();
    const scene::IGeometryCreator* geometry = smgr->getGeometryCreator();
    // Clearing drops the pointers from the last call, whose nodes were already removed.
    s->nodes.clear();
    for (int i = 0; i < count; ++i) {
        scene::IMesh* mesh = make(geometry);
        s->nodes.push_back(smgr->addMeshSceneNode(mesh));
        // The node holds its own reference, so dropping the creator's leaves the node as the
        // mesh's only owner.
        mesh->drop();
    }
    // remove detaches each node from the scene graph, and the node and its mesh go with the last
    // reference.
    for (scene::ISceneNode* node : s->nodes) node->remove();
}

}  // namespace

void MakeAndRemoveCubes(Scene* s, int count, float size) {
    MakeAndRemove(s, count, [&](const scene::IGeometryCreator* g) {
        return g->createCubeMesh(core::vector3df(size, size, size));
    });
}

void MakeAndRemoveSpheres(Scene* s, int count, float radius, int rings, int segments) {
    MakeAndRemove(s, count, [&](const scene::IGeometryCreator* g) {
        return g->createSphereMesh(radius, u32(rings), u32(segments));
    });
}

void CloseScene(Scene* s) {
    s->device->drop();
    delete s;
}

}  // namespace nk::bench::irrlichtprimitives
