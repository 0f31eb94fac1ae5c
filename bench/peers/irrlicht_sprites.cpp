/*
 * Draws many copies of one ARGB texture with Burning's Video's 2D image call. Open loads the
 * texels into a texture called "sprite". Draw begins the frame and draws without ending it. Read
 * may then take a screenshot of that unfinished frame, and Present ends it. The sequence must be
 * Draw, optionally Read, then Present; Close closes and drops the device.
 */
#include "bench/peers/irrlicht_sprites.h"

#include <irrlicht/irrlicht.h>

#include "bench/peers/irrlicht_burnings.h"

namespace nk::bench::irrlicht {

struct Peer {
    irr::IrrlichtDevice* device;
    irr::video::IVideoDriver* driver;
    irr::video::ITexture* texture;
    int w, h, size;
};

Peer* Open(int w, int h, const uint32_t* texels, int size) {
    irr::IrrlichtDevice* device = OpenBurnings(w, h);
    if (!device) return nullptr;
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    irr::video::IImage* image = driver->createImageFromData(
        irr::video::ECF_A8R8G8B8, irr::core::dimension2d<irr::u32>(irr::u32(size), irr::u32(size)),
        const_cast<uint32_t*>(texels), false, false);
    irr::video::ITexture* texture = driver->addTexture("sprite", image);
    image->drop();
    return new Peer{device, driver, texture, w, h, size};
}

void Draw(Peer* p, const int* xy, int n, uint32_t background) {
    p->device->run();
    // Only the colour buffer is cleared; 2D drawing needs no depth buffer.
    p->driver->beginScene(true, false, irr::video::SColor(background));
    // The source rectangle covers the whole size x size texture.
    const irr::core::rect<irr::s32> source(0, 0, p->size, p->size);
    const irr::video::SColor white(0xFFFFFFFF);
    for (int i = 0; i < n; ++i)
        p->driver->draw2DImage(p->texture,
                               irr::core::position2d<irr::s32>(xy[2 * i], xy[2 * i + 1]), source,
                               nullptr, white, true);
}

bool Read(Peer* p, uint32_t* argb) {
    irr::video::IImage* shot = p->driver->createScreenShot();
    if (!shot) return false;
    // argb must hold w * h words, filled row by row: pixel (x, y) goes to y * w + x.
    for (int y = 0; y < p->h; ++y)
        for (int x = 0; x < p->w; ++x)
            argb[y * p->w + x] = shot->getPixel(irr::u32(x), irr::u32(y)).color;
    shot->drop();
    return true;
}

void Present(Peer* p) { p->driver->endScene(); }

void Close(Peer* p) {
    p->device->closeDevice();
    p->device->run();
    p->device->drop();
    delete p;
}

}  // namespace nk::bench::irrlicht
