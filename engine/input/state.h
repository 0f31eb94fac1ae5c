// Inside the input module: its one state record.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/module.h"
#include "engine/platform/input/controller.h"
#include "engine/platform/input/input.h"

namespace nk::inputmodule {

using input::Controller;
using input::ControllerState;
using input::MouseState;

// Runtime-error codes of the input module.
inline constexpr int kErrorNoController = 4001;
inline constexpr int kErrorNoForceFeedback = 4101;
inline constexpr int kErrorMagnitude = 4102;
inline constexpr int kErrorDelay = 4103;
inline constexpr int kErrorAngle = 4104;

// The effect objects, each created on first use.
enum EffectSlot : int {
    kEffectUp,
    kEffectDown,
    kEffectLeft,
    kEffectRight,
    kEffectAngle,
    kEffectPeriodicFast,
    kEffectPeriodicSlow,
    kEffectSteady,
    kEffectDamperA,
    kEffectDamperB,
    kEffectCount
};

struct InputState {
    ModuleLink link;
    bool started = false;   // the input layer is open
    bool keyboard = false;  // keyboard and mouse devices taken in PassCoreData
    bool mouse = false;

    uint8_t keys[256] = {};
    MouseState mouseState{};
    int32_t moveX = 0, moveY = 0, moveZ = 0;  // movement since last taken
    int32_t wheel = 0;                        // wheel position, never reset

    std::unique_ptr<Controller> controller;
    bool forceFeedback = false;
    std::string controllerName;
    ControllerState controllerState{};
    int effects[kEffectCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};  // handles, -1 none
};

InputState& State();

// Device reads before each command of their kind.
void ReadKeys();
void ReadMouseDevice();
void ReadController();

// Selects the controller called name (any when empty) at index among those so called.
bool SelectController(std::string_view name, int index);
// Releases the controller and its effects.
void ReleaseController();

// Text results through the core's text service: previous is freed; null when no block.
void FreeText(char* previous);
char* NewText(char* previous, size_t size);
char* TextResult(char* previous, std::string_view value);

}  // namespace nk::inputmodule
