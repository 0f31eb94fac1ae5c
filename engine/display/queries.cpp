// Queries, checklists, the locked back buffer, render-state helpers and retired commands.
#include <cstdio>
#include <cstring>

#include "engine/core/host.h"
#include "engine/display/display.h"
#include "engine/display/services.h"
#include "engine/display/state.h"

namespace nk::display {

using namespace render;

// Both are null until a system or device exists.
render::System* GetSystem() { return State().system; }
render::Device* GetDevice() { return State().device; }

void UnlockBackbufferSurface() {
    DisplayState& d = State();
    // Unlocks, then releases the reference LockBackbuffer took; the Backbuffer queries then return
    // -1.
    if (!d.lockSurface) return;
    d.lockSurface->UnlockRect();
    d.lockSurface->Release();
    d.lockSurface = nullptr;
    d.lockBits = nullptr;
    d.lockPitch = d.lockWidth = d.lockHeight = d.lockDepth = 0;
    d.lockFormat = kFormatUnknown;
}

}  // namespace nk::display

namespace nk {

using namespace render;
using display::DisplayState;
using display::State;

// Both sizes are 0 without core data.
int ScreenWidth() { return State().link.core ? State().link.core->displayWidth : 0; }
int ScreenHeight() { return State().link.core ? State().link.core->displayHeight : 0; }
// The depth of the last accepted mode request, not a device query.
int ScreenDepth() { return State().depth; }

bool ScreenInvalid() {
    CoreData* core = State().link.core;
    if (!core) return false;
    // Read and cleared, so a second call returns false until the window is activated again.
    bool activated = core->activated != 0;
    core->activated = 0;
    return activated;
}

bool IsWindowed() { return State().windowed == 1; }

bool IsHardwareDevice() {
    DisplayState& d = State();
    Caps caps{};
    // False with no device or when the caps query fails.
    return d.device && Succeeded(d.device->GetDeviceCaps(&caps)) &&
           caps.deviceType == kDeviceHardware;
}

int AdapterCount() { return State().system ? int(State().system->GetAdapterCount()) : 0; }

int AdapterModeCount() {
    DisplayState& d = State();
    // Counts modes of adapter 0 in the format Setup last chose, whatever the current adapter.
    return d.system ? int(d.system->GetAdapterModeCount(0, d.adapterFormat)) : 0;
}

void DisplayModeText(int index, char* buffer) {
    DisplayState& d = State();
    if (!buffer || d.adapters.empty()) return;
    const auto& modes = d.adapters[size_t(d.currentAdapter)].modes;
    // An index outside the list leaves the buffer unchanged.
    if (index < 0 || size_t(index) >= modes.size()) return;
    const DisplayMode& m = modes[size_t(index)];
    // Formats 20 to 22 are shown as 32 bits and every other as 16, so the text can differ from
    // DepthOfFormat.
    long depth = m.format >= 20 && m.format <= 22 ? 32 : 16;
    std::snprintf(buffer, 64, "%ld x %ld x %ld", long(m.width), long(m.height), depth);
}

char* CurrentGraphicsCard(char* previous) {
    CoreData* core = State().link.core;
    if (!core || !core->CreateDeleteString) return nullptr;
    // The previous string is freed through the core's string function with size 0; the new one has
    // room for the terminator, and null is returned if none was made.
    if (previous) core->CreateDeleteString(&previous, 0);
    const std::string& name = State().currentAdapterName;
    char* text = nullptr;
    core->CreateDeleteString(&text, uint32_t(name.size() + 1));
    if (text) std::memcpy(text, name.c_str(), name.size() + 1);
    return text;
}

void PerformChecklistForDisplayModes() {
    DisplayState& d = State();
    CoreData* core = d.link.core;
    if (!core || d.adapters.empty()) return;
    // A copy without duplicates (same size and depth class).
    std::vector<DisplayMode> modes;
    for (const DisplayMode& m : d.adapters[size_t(d.currentAdapter)].modes) {
        bool dup = false;
        for (const DisplayMode& k : modes)
            dup |= k.width == m.width && k.height == m.height &&
                   DepthOfFormat(k.format) == DepthOfFormat(m.format);
        if (!dup) modes.push_back(m);
    }
    core->checklistHasValues = 1;
    core->checklistHasStrings = 1;
    int n = 0;
    for (const DisplayMode& m : modes) {
        int depth = DepthOfFormat(m.format);
        // Modes below 16 bits are skipped and take no entry.
        if (depth < 16) continue;
        EnsureChecklistEntry(n, 32);
        // Stops when the checklist cannot grow; the quantity is the number filled.
        if (n >= core->checklistCapacity) break;
        ChecklistEntry& e = core->checklist[n];
        e.valueA = int(m.width);
        e.valueB = int(m.height);
        e.valueC = depth;
        std::snprintf(e.string, size_t(e.stringCapacity), "%dx%dx%d", int(m.width), int(m.height),
                      depth);
        ++n;
    }
    core->checklistQuantity = n;
    core->checklistValid = n > 0;
}

void PerformChecklistForGraphicsCards() {
    DisplayState& d = State();
    CoreData* core = d.link.core;
    if (!core) return;
    core->checklistHasValues = 0;
    core->checklistHasStrings = 1;
    size_t longest = 0;
    // Every entry is sized for the longest adapter name, so each name fits.
    for (const display::Adapter& a : d.adapters) longest = std::max(longest, a.name.size());
    int n = 0;
    for (const display::Adapter& a : d.adapters) {
        EnsureChecklistEntry(n, int(longest));
        if (n >= core->checklistCapacity) break;
        ChecklistEntry& e = core->checklist[n];
        std::snprintf(e.string, size_t(e.stringCapacity), "%s", a.name.c_str());
        ++n;
    }
    core->checklistQuantity = n;
    core->checklistValid = n > 0;
}

void LockBackbuffer() {
    DisplayState& d = State();
    // Locks do not nest: a call while locked does nothing.
    if (d.lockSurface || !d.device) return;
    Surface* back = nullptr;
    if (Failed(d.device->GetBackBuffer(0, 0, kBackBufferTypeMono, &back))) return;
    LockedRect lr{};
    // The reference from GetBackBuffer is kept until unlock; a failed lock releases it at once.
    if (Failed(back->LockRect(&lr, nullptr, kLockNoSysLock))) {
        back->Release();
        return;
    }
    d.lockSurface = back;
    d.lockBits = lr.bits;
    d.lockPitch = lr.pitch;
    d.lockWidth = int(back->GetWidth());
    d.lockHeight = int(back->GetHeight());
    d.lockFormat = back->GetFormat();
    d.lockDepth = DepthOfFormat(d.lockFormat);
}

void UnlockBackbuffer() { display::UnlockBackbufferSurface(); }

intptr_t BackbufferPointer() {
    DisplayState& d = State();
    return d.lockSurface ? reinterpret_cast<intptr_t>(d.lockBits) : -1;
}
int BackbufferWidth() { return State().lockSurface ? State().lockWidth : -1; }
int BackbufferHeight() { return State().lockSurface ? State().lockHeight : -1; }
int BackbufferDepth() { return State().lockSurface ? State().lockDepth : -1; }
int BackbufferPitch() { return State().lockSurface ? State().lockPitch : -1; }

void SetDisplayRenderState(int state, int value) {
    // Values go to the device unchanged; with no device nothing happens.
    if (Device* d = State().device) d->SetRenderState(uint32_t(state), uint32_t(value));
}
void SetDisplayDither(int on) { SetDisplayRenderState(kRsDitherEnable, on); }
void SetDisplayShadeMode(int mode) { SetDisplayRenderState(kRsShadeMode, mode); }
void SetDisplayLighting(int on) { SetDisplayRenderState(kRsLighting, on); }
void SetDisplayCullMode(int mode) { SetDisplayRenderState(kRsCullMode, mode); }
void SetDisplaySpecular(int on) { SetDisplayRenderState(kRsSpecularEnable, on); }

bool SetDisplayDebug() {
    // Changes nothing and always returns true after the message.
    ReportRuntimeMessage("SetDisplayDebug mode disabled");
    return true;
}

namespace {
int Retired() {
    // Each retired command raises 116 through the link and returns 0.
    State().link.Error(116);
    return 0;
}
}  // namespace

int RetiredDisplayCommand1() { return Retired(); }
int RetiredDisplayCommand2() { return Retired(); }
int RetiredDisplayCommand3() { return Retired(); }
int RetiredDisplayCommand4() { return Retired(); }

}  // namespace nk
