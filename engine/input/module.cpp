// The input module's entries, its wiring into the entry table, and text results.
#include <cstring>

#include "engine/core/host.h"
#include "engine/input/state.h"

namespace nk {
namespace inputmodule {

InputState& State() {
    static InputState state;
    return state;
}

namespace {

// Forgets the devices and their state; the layer stays open.
void ReleaseDevices() {
    InputState& s = State();
    ReleaseController();
    s.keyboard = s.mouse = false;
    std::memset(s.keys, 0, sizeof s.keys);
    s.mouseState = {};
    s.moveX = s.moveY = s.moveZ = 0;
}

// A device that cannot be had takes everything else down with it, as the message says.
void DeviceFailure(const char* message) {
    ReleaseDevices();
    ReportRuntimeMessage(message);
}

bool Constructor() {
    InputState& s = State();
    ReleaseDevices();
    s.controllerName.clear();
    s.started = input::Open();
    if (!s.started) ReportRuntimeMessage("Unable to create DirectInput interface");
    return true;
}

void Destructor() {
    InputState& s = State();
    ReleaseDevices();
    if (s.started) input::Close();
    s.started = false;
}

void SetErrorHandler(int* cell) { State().link.errorCell = cell; }

void PassCoreData(CoreData* core) {
    InputState& s = State();
    s.link.core = core;
    s.wheel = 0;
    ReleaseDevices();
    if (!input::KeyboardAvailable())
        return DeviceFailure("Unable to access keyboard for input library");
    s.keyboard = true;
    if (!input::MouseAvailable()) return DeviceFailure("Unable to access mouse for input library");
    s.mouse = true;
    SelectController("", 0);
}

void RefreshD3D(int) {}

// Keys and buttons are read when a command asks, so a frame needs nothing.
void FrameHook() {}

}  // namespace

void FreeText(char* previous) {
    CoreData* core = State().link.core;
    if (previous && core && core->CreateDeleteString) core->CreateDeleteString(&previous, 0);
}

char* NewText(char* previous, size_t size) {
    FreeText(previous);
    CoreData* core = State().link.core;
    auto service = core ? core->CreateDeleteString : nullptr;
    if (!service || size == 0 || size > UINT32_MAX) return nullptr;
    char* block = nullptr;
    service(&block, static_cast<uint32_t>(size));
    if (block) std::memset(block, 0, size);
    return block;
}

char* TextResult(char* previous, std::string_view value) {
    char* block = NewText(previous, value.size() + 1);
    if (block && !value.empty()) std::memcpy(block, value.data(), value.size());
    return block;
}

}  // namespace inputmodule

void WireInputModule(EntryTable& t) {
    using namespace inputmodule;
    t.module[kModuleInput] = {Constructor, Destructor, SetErrorHandler, PassCoreData, RefreshD3D};
    t.input.FrameHook = FrameHook;
}

}  // namespace nk
