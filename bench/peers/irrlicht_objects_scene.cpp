/*
 * Builds a software-rendered Irrlicht scene from flat arrays. Open turns each ARGB texel block
 * into a named texture and adds a mesh node for each MeshData. Consecutive entries with the same
 * vertex pointer and texture share one mesh. It then adds point lights, ambient light, linear fog
 * and a camera, keeping the camera, the original target and a look-away point in Scene. Draw
 * points the camera at one of those two points, clears to the fog colour and returns the
 * primitives drawn. Close closes and drops the device and deletes Scene.
 */
#include "bench/peers/irrlicht_objects_scene.h"

#include <irrlicht/irrlicht.h>

#include "bench/peers/irrlicht_burnings.h"

#include <vector>

namespace nk::bench::irrlichtscene {

using namespace irr;

struct Scene {
    IrrlichtDevice* device;
    video::IVideoDriver* driver;
    scene::ISceneManager* smgr;
    scene::ICameraSceneNode* camera;
    // away is the target mirrored through the eye, so the camera faces the opposite way: eye (0,
    // 0, 10) and target (0, 0, 0) give away (0, 0, 20).
    core::vector3df target, away;
    // The clear colour is the fog colour, so the backdrop and the fully fogged distance share one
    // colour.
    video::SColor clear;
};

namespace {

scene::SMesh* MakeMesh(const MeshData& d, video::ITexture* texture) {
    scene::SMeshBuffer* buffer = new scene::SMeshBuffer();
    for (int i = 0; i < d.vertexCount; ++i) {
        // Each vertex takes 8 floats: position, normal, then u, v.
        const float* v = d.vertices + 8 * i;
        buffer->Vertices.push_back(video::S3DVertex(v[0], v[1], v[2], v[3], v[4], v[5],
                                                    video::SColor(0xFFFFFFFF), v[6], v[7]));
    }
    for (int i = 0; i < d.indexCount; ++i) buffer->Indices.push_back(d.indices[i]);
    // The scene manager culls nodes by this box, so it must cover every vertex before any node
    // uses the mesh.
    buffer->recalculateBoundingBox();
    video::SMaterial& m = buffer->Material;
    m.setTexture(0, texture);
    m.Lighting = true;
    // FogEnable lets the driver's setFog in Open apply to this material.
    m.FogEnable = true;
    m.BackfaceCulling = true;
    scene::SMesh* mesh = new scene::SMesh();
    mesh->addMeshBuffer(buffer);
    mesh->recalculateBoundingBox();
    mesh->setHardwareMappingHint(scene::EHM_STATIC);
    // addMeshBuffer holds its own reference, so this drop leaves the mesh as the buffer's only
    // owner. The mesh returns with one reference, held by the caller.
    buffer->drop();
    return mesh;
}

}  // namespace

Scene* Open(int w, int h, const SceneData& d) {
    IrrlichtDevice* device = OpenBurnings(w, h);
    if (!device) return nullptr;
    video::IVideoDriver* driver = device->getVideoDriver();
    scene::ISceneManager* smgr = device->getSceneManager();
    std::vector<video::ITexture*> textures;
    for (int t = 0; t < d.textureCount; ++t) {
        video::IImage* picture = driver->createImageFromData(
            video::ECF_A8R8G8B8, core::dimension2d<u32>(u32(d.textureSize), u32(d.textureSize)),
            const_cast<uint32_t*>(d.texels[t]), false, false);
        textures.push_back(
            driver->addTexture(core::stringc("texture") + core::stringc(t), picture));
        picture->drop();
    }
    // Meshes with the same data share one Irrlicht mesh, as the cubes do.
    const float* lastData = nullptr;
    int lastTexture = -1;
    scene::SMesh* mesh = nullptr;
    for (int i = 0; i < d.meshCount; ++i) {
        const MeshData& m = d.meshes[i];
        // Sharing only follows runs of consecutive entries: data A, A, B, A builds three meshes.
        if (m.vertices != lastData || m.texture != lastTexture) {
            // Each node added holds its own reference, so dropping the previous mesh here leaves
            // it alive.
            if (mesh) mesh->drop();
            // m.texture must be below textureCount.
            mesh = MakeMesh(m, textures[size_t(m.texture)]);
            lastData = m.vertices, lastTexture = m.texture;
        }
        smgr->addMeshSceneNode(
            mesh, nullptr, -1, core::vector3df(m.position[0], m.position[1], m.position[2]),
            core::vector3df(0, m.angle, 0), core::vector3df(m.scale, m.scale, m.scale));
    }
    if (mesh) mesh->drop();
    for (int i = 0; i < d.lampCount; ++i) {
        // Each lamp takes 7 floats, the last of which is its radius.
        const float* l = d.lamps + 7 * i;
        smgr->addLightSceneNode(nullptr, core::vector3df(l[0], l[1], l[2]),
                                video::SColorf(l[3], l[4], l[5]), l[6]);
    }
    smgr->setAmbientLight(video::SColorf(video::SColor(d.ambient)));
    // Fog is linear from fogStart to fogEnd, with a density of 0 and neither per-pixel nor range
    // fog.
    driver->setFog(video::SColor(d.fog), video::EFT_FOG_LINEAR, d.fogStart, d.fogEnd, 0.0f, false,
                   false);
    core::vector3df eye(d.eye[0], d.eye[1], d.eye[2]),
        target(d.target[0], d.target[1], d.target[2]);
    scene::ICameraSceneNode* camera = smgr->addCameraSceneNode(nullptr, eye, target, -1, true);
    camera->setFOV(d.fovY);
    camera->setNearValue(d.nearZ);
    camera->setFarValue(d.farZ);
    camera->setAspectRatio(float(w) / float(h));
    return new Scene{
        device, driver, smgr, camera, target, eye + (eye - target), video::SColor(d.fog)};
}

int Draw(Scene* s, bool lookAway) {
    s->device->run();
    // Looking away puts every node behind the camera, so drawAll culls them all and the frame
    // measures overhead only.
    s->camera->setTarget(lookAway ? s->away : s->target);
    s->driver->beginScene(true, true, s->clear);
    s->smgr->drawAll();
    s->driver->endScene();
    return int(s->driver->getPrimitiveCountDrawn());
}

void Close(Scene* s) {
    s->device->closeDevice();
    s->device->run();
    s->device->drop();
    delete s;
}

}  // namespace nk::bench::irrlichtscene
