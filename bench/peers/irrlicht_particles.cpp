/*
 * Runs one or more Irrlicht particle system nodes on Burning's Video or on Mesa's software OpenGL,
 * under a timer that only the caller moves. Open stops the timer at 0 and builds `systems` copies
 * of one box emitter with gravity and fade-out affectors, splitting the emission rate among them.
 * Frame adds stepMs to the timer, then draws and presents a frame. Advance adds the time and
 * registers only the last copy, so that copy's particles move without a frame being drawn. Close
 * accepts null.
 */
#include "bench/peers/irrlicht_particles.h"

#include <irrlicht/irrlicht.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "bench/peers/irrlicht_burnings.h"

namespace nk::bench::irrlichtparticles {

using namespace irr;

struct Scene {
    IrrlichtDevice* device;
    video::IVideoDriver* driver;
    scene::ISceneManager* smgr;
    scene::IParticleSystemSceneNode* system;
};

namespace {

IrrlichtDevice* OpenOpenGL(int w, int h) {
    // These are set before the device is created, so Mesa picks its llvmpipe software renderer for
    // the context.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    SIrrlichtCreationParameters cp;
    cp.DriverType = video::EDT_OPENGL;
    cp.WindowSize = core::dimension2d<u32>(u32(w), u32(h));
    cp.Bits = 32;
    cp.Vsync = false;
    cp.Stencilbuffer = false;
    cp.LoggingLevel = ELL_NONE;
    IrrlichtDevice* device = nullptr;
    for (int attempt = 0; attempt < 10 && !device; ++attempt) {
        if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        device = createDeviceEx(cp);
    }
    if (!device) return nullptr;
    device->getVideoDriver()->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, false);
    return device;
}

core::vector3df V(const float* v) { return core::vector3df(v[0], v[1], v[2]); }

}  // namespace

Scene* Open(Driver driver, int w, int h, const Setup& s) {
    IrrlichtDevice* device = driver == kBurnings ? OpenBurnings(w, h) : OpenOpenGL(w, h);
    if (!device) return nullptr;
    video::IVideoDriver* video = device->getVideoDriver();
    scene::ISceneManager* smgr = device->getSceneManager();
    // With the timer stopped at 0, time moves only by the steps Frame and Advance add, so particle
    // counts repeat from run to run.
    device->getTimer()->stop();
    device->getTimer()->setTime(0);

    scene::IParticleSystemSceneNode* ps = nullptr;
    const int copies = s.systems > 0 ? s.systems : 1;
    // The rate is split by integer division: 30,000 per second over 3 systems gives 10,000 each,
    // while 10,001 over 3 gives 3,333 each, or 9,999 in all.
    const u32 rate = u32(s.perSecond / copies);
    for (int copy = 0; copy < copies; ++copy) {
        // false: the node is created without its default emitter.
        ps = smgr->addParticleSystemSceneNode(false);
        // Equal minimum and maximum rate, colour, life and size, with a spread angle of 0, make
        // every particle alike.
        scene::IParticleEmitter* emitter = ps->createBoxEmitter(
            core::aabbox3df(V(s.boxMin), V(s.boxMax)), V(s.direction), rate, rate,
            video::SColor(s.colour), video::SColor(s.colour), u32(s.lifeMs), u32(s.lifeMs), 0,
            core::dimension2df(s.size, s.size), core::dimension2df(s.size, s.size));
        ps->setEmitter(emitter);
        emitter->drop();
        // The gravity affector's force fades out over lifeMs.
        scene::IParticleAffector* gravity = ps->createGravityAffector(V(s.gravity), u32(s.lifeMs));
        ps->addAffector(gravity);
        gravity->drop();
        scene::IParticleAffector* fade =
            ps->createFadeOutParticleAffector(video::SColor(0, 0, 0, 0), u32(s.fadeMs));
        ps->addAffector(fade);
        fade->drop();
        ps->setMaterialFlag(video::EMF_LIGHTING, false);
        // With additive blending and no depth writes, the particles need no sorting.
        ps->setMaterialFlag(video::EMF_ZWRITE_ENABLE, false);
        ps->setMaterialTexture(0, video->getTexture(s.texture));
        ps->setMaterialType(video::EMT_TRANSPARENT_ADD_COLOR);
    }

    scene::ICameraSceneNode* camera = smgr->addCameraSceneNode(nullptr, V(s.eye), V(s.target));
    camera->setAspectRatio(float(w) / float(h));
    // system holds the last copy made, and Advance moves only that node.
    return new Scene{device, video, smgr, ps};
}

int Frame(Scene* scene, int stepMs) {
    ITimer* timer = scene->device->getTimer();
    // The time moves before run and drawAll, so the emitters see this step.
    timer->setTime(timer->getTime() + u32(stepMs));
    scene->device->run();
    scene->driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
    scene->smgr->drawAll();
    scene->driver->endScene();
    // Each particle is drawn as a quad of two triangles, so halving the primitive count gives
    // particles.
    return int(scene->driver->getPrimitiveCountDrawn() / 2);
}

void Advance(Scene* scene, int stepMs) {
    ITimer* timer = scene->device->getTimer();
    timer->setTime(timer->getTime() + u32(stepMs));
    // Registering moves the system on (a hidden one stands still); the frame that would draw
    // it never comes, so the render list only grows until the next Frame.
    scene->system->OnRegisterSceneNode();
}

void Close(Scene* scene) {
    // Close accepts a null Scene, such as a failed Open gives.
    if (!scene) return;
    scene->device->closeDevice();
    scene->device->run();
    scene->device->drop();
    delete scene;
}

}  // namespace nk::bench::irrlichtparticles
