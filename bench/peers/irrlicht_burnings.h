// Irrlicht's software renderer (Burning's Video) in a window of its own, as every peer that
// draws opens it: 32-bit, no vsync, no stencil, quiet, no mipmaps, 32-bit textures.
#pragma once
#include <irrlicht/irrlicht.h>

#include <chrono>
#include <thread>

namespace nk::bench {

inline irr::IrrlichtDevice* OpenBurnings(int w, int h) {
    irr::SIrrlichtCreationParameters cp;
    cp.DriverType = irr::video::EDT_BURNINGSVIDEO;
    cp.WindowSize = irr::core::dimension2d<irr::u32>(irr::u32(w), irr::u32(h));
    cp.Bits = 32;
    cp.Vsync = false;
    cp.Stencilbuffer = false;
    cp.LoggingLevel = irr::ELL_NONE;
    // Xvfb sometimes refuses a connection made just after another one closed: retry.
    irr::IrrlichtDevice* device = nullptr;
    for (int attempt = 0; attempt < 10 && !device; ++attempt) {
        if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        device = irr::createDeviceEx(cp);
    }
    if (!device) return nullptr;
    irr::video::IVideoDriver* driver = device->getVideoDriver();
    driver->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS, false);
    driver->setTextureCreationFlag(irr::video::ETCF_ALWAYS_32_BIT, true);
    return device;
}

}  // namespace nk::bench
