// Controller selection, the controller read and the controller commands.
#include <cstring>

#include "engine/core/host.h"
#include "engine/input/input.h"
#include "engine/input/state.h"

namespace nk {
namespace inputmodule {

namespace {

// Used whenever no reading is available, so the joystick commands report a neutral state instead
// of stale values.
void ClearControllerState() {
    ControllerState& c = State().controllerState;
    c = ControllerState{};
    for (int32_t& pov : c.pov) pov = -1;  // a cleared hat is centred, not pushed north
}

}  // namespace

// Every joystick command calls this through Read, so each query polls the device afresh. No
// controller, a failed poll or a failed read all leave the cleared state.
void ReadController() {
    InputState& s = State();
    if (!s.controller || !s.controller->Poll() || !s.controller->Read(s.controllerState))
        ClearControllerState();
}

void ReleaseController() {
    InputState& s = State();
    // Effects belong to the device that made them, so they go with it.
    for (int& handle : s.effects) {
        // Every slot is set to -1 even without a controller, so Prepare later creates fresh
        // effects instead of updating stale handles.
        if (handle >= 0 && s.controller) s.controller->ReleaseEffect(handle);
        handle = -1;
    }
    s.controller.reset();
    s.forceFeedback = false;
    ClearControllerState();
}

// Returns false before the module has started. The index counts only devices with that name, or
// every device when the name is empty: name "" and index 1 picks the second listed device.
bool SelectController(std::string_view name, int index) {
    InputState& s = State();
    if (!s.started) return false;
    // Force-feedback devices are looked through first, then every device.
    for (bool forceOnly : {true, false}) {
        int seen = 0;
        // The count restarts at 0 on each pass, and the second list includes force-feedback
        // devices again, so a match in the first pass wins.
        for (const input::ControllerInfo& info : input::ListControllers(forceOnly)) {
            if (!name.empty() && info.name != name) continue;
            if (seen++ != index) continue;
            // A device that fails to open ends the search without trying the other pass, and the
            // current controller stays selected.
            std::unique_ptr<Controller> controller = Controller::Open(info);
            if (!controller) return false;
            controller->SetAutoCenter(false);
            // The old controller is released only after the new one has opened, so a failed open
            // leaves the previous one in use.
            ReleaseController();
            // Force feedback is on only when the device came from the force-feedback list and also
            // reports the capability.
            s.forceFeedback = forceOnly && controller->HasForceFeedback();
            s.controller = std::move(controller);
            s.controllerName = info.name;
            return true;
        }
    }
    return false;
}

namespace {

// Reads afresh, then returns the shared state, which the next read overwrites.
const ControllerState& Read() {
    ReadController();
    return State().controllerState;
}

// Buttons outside 0..31 give 0 without polling. A button is down when the top bit of its byte is
// set.
int Button(int button) {
    if (button < 0 || button > 31) return 0;
    return (Read().buttons[button] & 0x80) ? 1 : 0;
}

}  // namespace
}  // namespace inputmodule

using namespace inputmodule;

// Only the sign is tested, so any nonzero deflection counts as a direction.
int JoystickUp() { return Read().y < 0 ? 1 : 0; }
int JoystickDown() { return Read().y > 0 ? 1 : 0; }
int JoystickLeft() { return Read().x < 0 ? 1 : 0; }
int JoystickRight() { return Read().x > 0 ? 1 : 0; }
int JoystickX() { return Read().x; }
int JoystickY() { return Read().y; }
int JoystickZ() { return Read().z; }
int JoystickTwistX() { return Read().rx; }
int JoystickTwistY() { return Read().ry; }
int JoystickTwistZ() { return Read().rz; }
// C and D read the velocity sliders rather than further plain sliders.
int JoystickSliderA() { return Read().slider[0]; }
int JoystickSliderB() { return Read().slider[1]; }
int JoystickSliderC() { return Read().velocitySlider[0]; }
int JoystickSliderD() { return Read().velocitySlider[1]; }
int JoystickFireA() { return Button(0); }
int JoystickFireB() { return Button(1); }
int JoystickFireC() { return Button(2); }
int JoystickFireD() { return Button(3); }
int JoystickFireX(int button) { return Button(button); }

// The device is polled before the hat number is checked, so a bad hat still reads the controller.
int JoystickHatAngle(int hat) {
    const ControllerState& c = Read();
    return hat >= 0 && hat <= 3 ? c.pov[hat] : -1;
}

// The flags and quantity are cleared first, so a list cut short leaves checklistValid 0 and counts
// only the entries already filled.
void PerformChecklistForControlDevices() {
    CoreData* core = State().link.core;
    if (!core) return;
    core->checklistValid = core->checklistHasValues = core->checklistHasStrings = 0;
    core->checklistQuantity = 0;
    std::vector<input::ControllerInfo> devices = input::ListControllers(false);
    for (size_t i = 0; i < devices.size(); ++i) {
        const std::string& name = devices[i].name;
        int length = static_cast<int>(name.size());
        // If EnsureChecklistEntry leaves no room for entry i, the checks below end the list there.
        EnsureChecklistEntry(static_cast<int>(i), length);
        if (!core->checklist || static_cast<int>(i) >= core->checklistCapacity) return;
        ChecklistEntry& e = core->checklist[i];
        if (!e.string || e.stringCapacity < length) return;  // no memory for the list
        std::memcpy(e.string, name.c_str(), name.size() + 1);
        e.valueA = devices[i].forceFeedback ? 1 : 0;
        e.valueB = e.valueC = e.valueD = 0;
        e.floatA = e.floatMiddle = e.floatB = 0;
        ++core->checklistQuantity;
    }
    core->checklistHasStrings = 1;
    core->checklistHasValues = 1;  // value A tells force-feedback devices apart
    core->checklistValid = 1;
}

// A null name becomes empty, which matches any device. A failed selection raises 4001.
void SetControlDevice(const char* name, int index) {
    if (!SelectController(name ? name : "", index)) State().link.Error(kErrorNoController);
}

void SetControlDevice(const char* name) { SetControlDevice(name, 0); }

// The name of the last selected controller; ReleaseController leaves it in place.
char* ControlDeviceName(char* previous) { return TextResult(previous, State().controllerName); }

}  // namespace nk
