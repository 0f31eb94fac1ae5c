// The light bank and the module's settings, shared by the module's files.
#pragma once
#include <map>
#include <memory>

#include "engine/core/bank.h"
#include "engine/core/module.h"
#include "engine/platform/math/math.h"
#include "engine/platform/render/render.h"

namespace nk::light {

struct Light {
    render::Light light{};  // the description pushed to the device
    int kind = 1;           // 1 directional, 2 point, 3 spot
    bool enabled = true;
    float range = 1000;
};

struct State {
    ModuleLink link;
    render::Device* device = nullptr;
    std::map<int, std::unique_ptr<Light>> lights;
    int ambientLevel = 25;  // percent
    uint8_t ambientRed = 255, ambientGreen = 255, ambientBlue = 255;
    uint32_t fogColour = 0;
    float fogStart = 0, fogEnd = 3000;
    bool normalize = false, specular = false;
};
State& S();

// The light a command names: null after reporting 7301 (out of range) or 7303 (missing).
Light* Target(int number);
Light* Find(int number);
// Sends a light's description and switch to the device (device index = light number).
void Push(int number, const Light& l);
// Makes l a directional light along d and pushes it.
void Directional(int number, Light& l, math::Vec3 d);
// Sends the ambient colour, the fog settings and the switches.
void PushAmbient();
void PushFog();
void PushSwitches();

}  // namespace nk::light
