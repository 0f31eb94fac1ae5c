/*
 * Builds an Irrlicht collision world on the null driver and runs two workloads against it. Every
 * AddMesh call adds an octree triangle selector to one meta selector, which is the world.
 * CastSegments asks that world for the nearest hit along each segment, and StepSpheres moves nodes
 * whose collision response animators were made over it. OpenScene must come first, AddMesh before
 * the queries, and CloseScene last.
 */
#include "bench/peers/irrlicht_collision.h"

#include <irrlicht/irrlicht.h>

namespace nk::bench::irrlichtcollision {

using namespace irr;

// world is owned here and dropped in CloseScene; the scene manager owns the sphere nodes, and the
// vector only lists them.
struct Scene {
    IrrlichtDevice* device;
    scene::IMetaTriangleSelector* world;
    std::vector<scene::ISceneNode*> spheres;
};

Scene* OpenScene() {
    SIrrlichtCreationParameters cp;
    cp.DriverType = video::EDT_NULL;
    cp.LoggingLevel = ELL_NONE;
    IrrlichtDevice* device = createDeviceEx(cp);
    if (!device) return nullptr;
    return new Scene{device, device->getSceneManager()->createMetaTriangleSelector(), {}};
}

void CloseScene(Scene* s) {
    // The world is dropped before the device, while the scene manager still exists.
    s->world->drop();
    s->device->drop();
    delete s;
}

void AddMesh(Scene* s, const std::vector<float>& positions,
             const std::vector<uint32_t>& triangles) {
    scene::ISceneManager* smgr = s->device->getSceneManager();
    scene::SMesh* mesh = new scene::SMesh;
    // 16-bit indices: a buffer holds at most 65,536 vertices, so triangles go into buffers
    // of their own corners.
    scene::SMeshBuffer* buffer = nullptr;
    // One or two trailing indices are ignored; an empty list gives an empty mesh.
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        // Each triangle gets three fresh vertices, so a buffer fills at 65,535 vertices (21,845
        // triangles), and the top index 65,534 still fits in 16 bits.
        if (!buffer || buffer->Vertices.size() + 3 > 65535) {
            if (buffer) {
                buffer->recalculateBoundingBox();
                mesh->addMeshBuffer(buffer);
                buffer->drop();
            }
            buffer = new scene::SMeshBuffer;
        }
        for (int k = 0; k < 3; ++k) {
            // Each index must be below positions.size() / 3; it is not checked.
            const float* p = &positions[3 * triangles[t + k]];
            buffer->Indices.push_back(u16(buffer->Vertices.size()));
            buffer->Vertices.push_back(video::S3DVertex(p[0], p[1], p[2], 0, 1, 0,
                                                        video::SColor(255, 255, 255, 255), 0, 0));
        }
    }
    if (buffer) {
        buffer->recalculateBoundingBox();
        mesh->addMeshBuffer(buffer);
        buffer->drop();
    }
    mesh->recalculateBoundingBox();
    scene::IMeshSceneNode* node = smgr->addMeshSceneNode(mesh);
    // Splits the mesh into an octree of 32 triangles a node; the node and the world each keep the
    // selector, so it is dropped here.
    scene::ITriangleSelector* selector = smgr->createOctreeTriangleSelector(mesh, node, 32);
    node->setTriangleSelector(selector);
    s->world->addTriangleSelector(selector);
    selector->drop();
    mesh->drop();
}

int CastSegments(Scene* s, const std::vector<float>& segments, double* distanceSum) {
    scene::ISceneCollisionManager* collision =
        s->device->getSceneManager()->getSceneCollisionManager();
    int hits = 0;
    double sum = 0;
    // Fewer than six trailing floats are ignored.
    for (size_t i = 0; i + 5 < segments.size(); i += 6) {
        const core::line3df ray(segments[i], segments[i + 1], segments[i + 2], segments[i + 3],
                                segments[i + 4], segments[i + 5]);
        core::vector3df point;
        core::triangle3df triangle;
        scene::ISceneNode* node = nullptr;
        if (collision->getCollisionPoint(ray, s->world, point, triangle, node)) {
            ++hits;
            // Distance runs from the segment's start to the hit.
            sum += point.getDistanceFrom(ray.start);
        }
    }
    *distanceSum = sum;
    return hits;
}

void AddSpheres(Scene* s, const std::vector<float>& points, float radius) {
    scene::ISceneManager* smgr = s->device->getSceneManager();
    for (size_t i = 0; i + 2 < points.size(); i += 3) {
        scene::ISceneNode* node = smgr->addEmptySceneNode(nullptr, -1);
        node->setPosition(core::vector3df(points[i], points[i + 1], points[i + 2]));
        // Equal radii on all three axes give a sphere, and the zero gravity and zero offset leave
        // only the push out of the world.
        scene::ISceneNodeAnimator* response = smgr->createCollisionResponseAnimator(
            s->world, node, core::vector3df(radius, radius, radius), core::vector3df(0, 0, 0),
            core::vector3df(0, 0, 0));
        node->addAnimator(response);
        response->drop();
        s->spheres.push_back(node);
    }
}

void StepSpheres(Scene* s, float dx, float dy, float dz, uint32_t timeMs) {
    for (scene::ISceneNode* node : s->spheres) {
        node->setPosition(node->getPosition() + core::vector3df(dx, dy, dz));
        // Moving first, then animating, lets the animator resolve the step against the world.
        node->OnAnimate(timeMs);
    }
}

double SphereHeightSum(Scene* s) {
    double sum = 0;
    for (scene::ISceneNode* node : s->spheres) sum += node->getPosition().Y;
    return sum;
}

}  // namespace nk::bench::irrlichtcollision
