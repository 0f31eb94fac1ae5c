/*
 * Builds a Burning's Video scene from the caller's arrays and draws it in one of three layouts.
 * Open turns the texels into a texture and the vertices and indices into one mesh that every
 * sphere node shares. It then adds the point lights, ambient light, linear fog, five cameras and a
 * square render target. Draw needs a Scene from Open: each frame it optionally renders camera 4
 * into that target, then draws camera 0 full-window or cameras 0 to 3 in quarters. Close shuts the
 * window and frees the Scene, which must not be used afterwards.
 */
#include "bench/peers/irrlicht_cameras.h"

#include <irrlicht/irrlicht.h>

#include "bench/peers/irrlicht_burnings.h"

namespace nk::bench::irrlicht3d {

using namespace irr;

// Cameras 0 to 3 serve the split views and camera 4 the render target; clear is the fog colour, so
// cleared pixels match fully fogged ones.
struct Scene {
    IrrlichtDevice* device;
    video::IVideoDriver* driver;
    scene::ISceneManager* smgr;
    scene::ICameraSceneNode* cameras[5];
    video::ITexture* image;
    video::SColor clear;
    int w, h;
};

Scene* Open(int w, int h, const SceneData& d, int imageSize) {
    IrrlichtDevice* device = OpenBurnings(w, h);
    if (!device) return nullptr;
    video::IVideoDriver* driver = device->getVideoDriver();
    scene::ISceneManager* smgr = device->getSceneManager();
    video::IImage* picture = driver->createImageFromData(
        video::ECF_A8R8G8B8, core::dimension2d<u32>(u32(d.textureSize), u32(d.textureSize)),
        const_cast<uint32_t*>(d.texels), false, false);
    video::ITexture* texture = driver->addTexture("spheres", picture);
    // The picture is dropped once addTexture has made the texture from it.
    picture->drop();

    scene::SMeshBuffer* buffer = new scene::SMeshBuffer();
    for (int i = 0; i < d.vertexCount; ++i) {
        // Eight floats a vertex, so vertex 2 starts at float 16; the colour is fixed white,
        // leaving the shade to texture and lighting.
        const float* v = d.vertices + 8 * i;
        buffer->Vertices.push_back(video::S3DVertex(v[0], v[1], v[2], v[3], v[4], v[5],
                                                    video::SColor(0xFFFFFFFF), v[6], v[7]));
    }
    for (int i = 0; i < d.indexCount; ++i) buffer->Indices.push_back(d.indices[i]);
    buffer->recalculateBoundingBox();
    video::SMaterial& m = buffer->Material;
    m.setTexture(0, texture);
    m.Lighting = true;
    m.FogEnable = true;
    m.SpecularColor = video::SColor(255, 178, 178, 178);
    m.Shininess = 24.0f;
    m.BackfaceCulling = true;
    scene::SMesh* mesh = new scene::SMesh();
    mesh->addMeshBuffer(buffer);
    mesh->recalculateBoundingBox();
    // The mesh holds the buffer and each node holds the mesh, so both are dropped once added.
    buffer->drop();
    for (int i = 0; i < d.spheres; ++i) {
        // Four floats a sphere: position, then turn about y in degrees.
        const float* p = d.placements + 4 * i;
        smgr->addMeshSceneNode(mesh, nullptr, -1, core::vector3df(p[0], p[1], p[2]),
                               core::vector3df(0, p[3], 0));
    }
    mesh->drop();
    for (int i = 0; i < d.lampCount; ++i) {
        const float* l = d.lamps + 6 * i;
        // Six floats a lamp: position and colour, each with radius 100.
        smgr->addLightSceneNode(nullptr, core::vector3df(l[0], l[1], l[2]),
                                video::SColorf(l[3], l[4], l[5]), 100.0f);
    }
    smgr->setAmbientLight(video::SColorf(video::SColor(d.ambient)));
    driver->setFog(video::SColor(d.fog), video::EFT_FOG_LINEAR, d.fogStart, d.fogEnd, 0.0f, false,
                   false);

    // Cameras start empty and image null until they are filled below.
    Scene* s = new Scene{device, driver, smgr, {}, nullptr, video::SColor(d.fog), w, h};
    for (int c = 0; c < 5; ++c) {
        // Four eyes a little apart for the split views; the fifth looks down on the grid.
        float dx = c < 4 ? float(c - 2) * 0.5f : 0.0f, dy = c < 4 ? 0.0f : 6.0f;
        s->cameras[c] = smgr->addCameraSceneNode(
            nullptr, core::vector3df(d.eye[0] + dx, d.eye[1] + dy, d.eye[2]),
            core::vector3df(d.target[0], d.target[1], d.target[2]), -1, false);
        s->cameras[c]->setFOV(d.fovY);
        s->cameras[c]->setNearValue(d.nearZ);
        s->cameras[c]->setFarValue(d.farZ);
    }
    // If this target is null, kViewAndImage draws only the main view.
    s->image = driver->addRenderTargetTexture(
        core::dimension2d<u32>(u32(imageSize), u32(imageSize)), "monitor", video::ECF_A8R8G8B8);
    return s;
}

static void View(Scene* s, int camera, const core::rect<s32>& area) {
    s->driver->setViewPort(area);
    // The aspect comes from each viewport, so 320 x 240 quarters of a 640 x 480 window keep 4:3.
    s->cameras[camera]->setAspectRatio(float(area.getWidth()) / float(area.getHeight()));
    s->smgr->setActiveCamera(s->cameras[camera]);
    s->smgr->drawAll();
}

void Draw(Scene* s, Layout layout) {
    // Pumps the window's events before drawing.
    s->device->run();
    s->driver->beginScene(true, true, s->clear);
    if (layout == kViewAndImage && s->image) {
        // The target is drawn before the main views, then the back buffer is restored without
        // clearing it again.
        s->driver->setRenderTarget(s->image, true, true, s->clear);
        core::dimension2d<u32> size = s->image->getSize();
        View(s, 4, core::rect<s32>(0, 0, s32(size.Width), s32(size.Height)));
        s->driver->setRenderTarget(nullptr, false, false, s->clear);
    }
    if (layout == kFourViews) {
        int hw = s->w / 2, hh = s->h / 2;
        for (int c = 0; c < 4; ++c) {
            // Bit 0 picks the column and bit 1 the row: c = 2 is bottom-left at (0, hh).
            int x = (c & 1) * hw, y = (c >> 1) * hh;
            View(s, c, core::rect<s32>(x, y, x + hw, y + hh));
        }
    } else {
        // kOneView and kViewAndImage both show camera 0 over the whole window.
        View(s, 0, core::rect<s32>(0, 0, s->w, s->h));
    }
    s->driver->endScene();
}

void Close(Scene* s) {
    // run after closeDevice lets the window close before the device is dropped.
    s->device->closeDevice();
    s->device->run();
    s->device->drop();
    delete s;
}

}  // namespace nk::bench::irrlicht3d
