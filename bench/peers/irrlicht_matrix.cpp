/*
 * Opens an Irrlicht window on Burning's Video or on OpenGL and puts two hidden terrain nodes on
 * one heightmap and texture, with a directional light, an ambient level and a camera. Open must
 * come first, and Close ends the Scene after any number of Draw and Height calls. Draw makes
 * exactly one of the two nodes visible, draws a frame and gives back the primitives drawn. Height
 * asks the full-detail node whichever node was last drawn. The device owns both nodes, the light
 * and the camera, so dropping it in Close releases them all.
 */
#include "bench/peers/irrlicht_matrix.h"

#include <irrlicht/irrlicht.h>

#include <chrono>
#include <thread>

#include "bench/peers/irrlicht_burnings.h"

namespace nk::bench::irrlichtterrain {

using namespace irr;

struct Scene {
    IrrlichtDevice* device;
    video::IVideoDriver* driver;
    scene::ITerrainSceneNode* nodes[2];  // full detail, default levels
};

static IrrlichtDevice* OpenOpenGl(int w, int h) {
    SIrrlichtCreationParameters cp;
    cp.DriverType = video::EDT_OPENGL;
    cp.WindowSize = core::dimension2d<u32>(u32(w), u32(h));
    cp.Bits = 32;
    cp.Vsync = false;
    cp.Stencilbuffer = false;
    cp.LoggingLevel = ELL_NONE;
    IrrlichtDevice* device = nullptr;
    // There are up to ten attempts, with a 200 ms pause before each retry, so at most 1.8 s of
    // waiting before giving up with null.
    for (int attempt = 0; attempt < 10 && !device; ++attempt) {
        if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        device = createDeviceEx(cp);
    }
    // Mipmaps are turned off before Open loads the terrain texture, so the flag covers that
    // texture.
    if (device)
        device->getVideoDriver()->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, false);
    return device;
}

Scene* Open(Driver kind, int w, int h, const TerrainData& d) {
    IrrlichtDevice* device = kind == kBurnings ? OpenBurnings(w, h) : OpenOpenGl(w, h);
    if (!device) return nullptr;
    video::IVideoDriver* driver = device->getVideoDriver();
    scene::ISceneManager* smgr = device->getSceneManager();
    video::ITexture* texture = driver->getTexture(d.texture);
    // The empty braces zero both node pointers, so a Scene that fails half built holds no garbage.
    Scene* s = new Scene{device, driver, {}};
    for (int i = 0; i < 2; ++i) {
        scene::ITerrainSceneNode* t = smgr->addTerrainSceneNode(
            d.heightmap, nullptr, -1, core::vector3df(0, 0, 0), core::vector3df(0, 0, 0),
            core::vector3df(d.tileSize, d.heightScale, d.tileSize),
            video::SColor(255, 255, 255, 255), i == 0 ? 1 : 5, scene::ETPS_17, 0);
        if (!t) {
            // Dropping the device in Close also frees any node already added.
            Close(s);
            return nullptr;
        }
        t->setMaterialTexture(0, texture);
        t->setMaterialFlag(video::EMF_LIGHTING, true);
        t->setMaterialFlag(video::EMF_BILINEAR_FILTER, true);
        // Each tile holds the whole texture.
        t->scaleTexture(float(d.tiles));
        // Both nodes start hidden; Draw shows one of them per frame.
        t->setVisible(false);
        s->nodes[i] = t;
    }
    scene::ILightSceneNode* sun = smgr->addLightSceneNode();
    video::SLight& l = sun->getLightData();
    l.Type = video::ELT_DIRECTIONAL;
    l.DiffuseColor = video::SColorf(1, 1, 1, 1);
    sun->setLightType(video::ELT_DIRECTIONAL);
    // getHorizontalAngle turns the direction vector into the node rotation that aims the light
    // along it.
    sun->setRotation(core::vector3df(d.lightDirection[0], d.lightDirection[1], d.lightDirection[2])
                         .getHorizontalAngle());
    smgr->setAmbientLight(video::SColorf(video::SColor(d.ambient)));
    scene::ICameraSceneNode* camera =
        smgr->addCameraSceneNode(nullptr, core::vector3df(d.eye[0], d.eye[1], d.eye[2]),
                                 core::vector3df(d.target[0], d.target[1], d.target[2]), -1, true);
    camera->setFOV(d.fovY);
    camera->setNearValue(d.nearZ);
    camera->setFarValue(d.farZ);
    camera->setAspectRatio(float(w) / float(h));
    return s;
}

int Draw(Scene* s, bool defaultLevels) {
    // Exactly one node is visible, so the count returned belongs to that node alone.
    s->nodes[0]->setVisible(!defaultLevels);
    s->nodes[1]->setVisible(defaultLevels);
    // run pumps the window's events before the frame is drawn.
    s->device->run();
    s->driver->beginScene(true, true, video::SColor(255, 40, 60, 90));
    s->device->getSceneManager()->drawAll();
    s->driver->endScene();
    return int(s->driver->getPrimitiveCountDrawn());
}

float Height(Scene* s, float x, float z) { return s->nodes[0]->getHeight(x, z); }

void Close(Scene* s) {
    s->device->closeDevice();
    // run after closeDevice lets the window process its close before the device is dropped.
    s->device->run();
    s->device->drop();
    delete s;
}

}  // namespace nk::bench::irrlichtterrain
