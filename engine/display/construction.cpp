// Start and end of the display module: the device system, the hardware tables, the
// record and the external-window settings; the module's entries.
#include <algorithm>
#include <cstring>
#include <sstream>
#include <vector>

#include "engine/core/host.h"
#include "engine/display/display.h"
#include "engine/display/state.h"
#include "engine/platform/os/files.h"
#include "engine/platform/os/window.h"

namespace nk::display {

using namespace render;

void FindHardwareInfo() {
    DisplayState& d = State();
    if (!d.system) {
        ReportRuntimeMessage("Invalid D3D device for FindHardWareInfo");
        return;
    }
    static const Format kCandidates[] = {kFormatX8R8G8B8, kFormatA8R8G8B8, kFormatX1R5G5B5,
                                         kFormatA1R5G5B5, kFormatR5G6B5,   kFormatA2R10G10B10};
    for (uint32_t i = 0; i < d.adapters.size(); ++i) {
        Adapter& a = d.adapters[i];
        if (Failed(d.system->GetAdapterDisplayMode(i, &a.current)))
            ReportRuntimeMessage("Failed to get adapter display mode");
        if (Failed(d.system->GetDeviceCaps(i, kDeviceHardware, &a.caps)))
            ReportRuntimeMessage("Failed to get device caps");
        if (Failed(d.system->GetAdapterIdentifier(i, 0, &a.identifier)))
            ReportRuntimeMessage("Failed to get adapter identifier");
        a.name.assign(a.identifier.description, strnlen(a.identifier.description, 255));
        a.modes.clear();
        for (Format f : kCandidates) {
            uint32_t count = d.system->GetAdapterModeCount(i, f);
            for (uint32_t n = 0; n < count; ++n) {
                DisplayMode m{};
                if (Failed(d.system->EnumAdapterModes(i, f, n, &m))) {
                    ReportRuntimeMessage("Failed to enumerate adapter display modes");
                    continue;
                }
                // Modes differing only in refresh rate collapse to the first of a run.
                if (!a.modes.empty()) {
                    const DisplayMode& p = a.modes.back();
                    if (p.width == m.width && p.height == m.height &&
                        DepthOfFormat(p.format) == DepthOfFormat(m.format))
                        continue;
                }
                a.modes.push_back(m);
            }
        }
    }
}

namespace {

// A settings file is a few lines: anything larger is not one.
constexpr size_t kMaxSettingsFile = 1 << 20;

bool Constructor() {
    DisplayState& d = State();
    d = DisplayState{};
    d.system = CreateSystem(kSdkVersion);
    if (!d.system) {
        ReportRuntimeMessage("Unable to create Direct3D interface");
        return false;
    }
    d.adapters.resize(d.system->GetAdapterCount());
    d.targetWindow = nullptr;  // the main window arrives through OverrideHWND
    FindHardwareInfo();
    d.currentAdapter = 0;
    d.currentAdapterName = d.adapters.empty() ? std::string() : d.adapters[0].name;
    d.system->GetAdapterDisplayMode(0, &d.desktop);
    d.layout = WindowLayout{};
    d.windowed = 1;
    d.firstModeSet = true;
    return true;
}

void Destructor() {
    DisplayState& d = State();
    DropSurfaces();
    if (d.device) {
        if (d.sceneBegun) d.device->EndScene();
        d.device->Release();
    }
    if (d.system) d.system->Release();
    d = DisplayState{};
}

void SetErrorHandler(int* cell) { State().link.errorCell = cell; }

// Phase 0 (start): the record and the main window. Phase 1 (construction of the other
// modules): the record, a black back buffer, its surfaces in the record.
void PassCoreDataPhase(CoreData* core, int phase) {
    DisplayState& d = State();
    d.link.core = core;
    if (!core) return;
    if (phase == 0) {
        d.ownWindow = core->mainWindow;
        ReadExternalWindowSettings();
        return;
    }
    ClearBackBuffer(0, 0, 0);
    TakeSurfaces();
}

void PassCoreData(CoreData* core) { PassCoreDataPhase(core, 1); }

void OverrideHWND(os::Window* window) {
    DisplayState& d = State();
    if (!d.externalFound) d.targetWindow = window;
}

int SetDisplayModeExEntry(int w, int h, int depth, int windowed, int vp, int lockable) {
    return nk::SetDisplayModeEx(w, h, depth, windowed, vp, lockable);
}

}  // namespace

std::string SettingsFilePath(const std::string& program) {
    if (program.size() <= 4) return "";
    // "game.exe" gives "game.ini"; a program without an extension, as programs here
    // are, gets ".ini" added rather than losing the end of its name.
    size_t dot = program.find_last_of('.'), slash = program.find_last_of("/\\");
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        return program.substr(0, dot) + ".ini";
    return program + ".ini";
}

// The settings file beside the program: section "External", keys "Main Window" and
// "Child Window".
void ReadExternalWindowSettings() {
    DisplayState& d = State();
    const char* program = d.link.core ? d.link.core->programPath : nullptr;
    if (!program) return;
    std::string path = SettingsFilePath(program);
    if (path.empty()) return;
    std::vector<uint8_t> bytes;
    if (!os::ReadFile(os::ResolvePath(path.c_str()), bytes, kMaxSettingsFile)) return;
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string line, section;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            section = line.substr(
                1, line.find(']') == std::string::npos ? std::string::npos : line.find(']') - 1);
            continue;
        }
        size_t eq = line.find('=');
        if (section != "External" || eq == std::string::npos) continue;
        std::string key = line.substr(0, eq), value = line.substr(eq + 1, 259);
        if (key == "Main Window") d.externalMain = value;
        if (key == "Child Window") d.externalChild = value;
    }
    if (d.externalMain.empty()) return;
    // Windows of other programs cannot be reached here; a child window of this program
    // with the configured title is the only one that can be found.
    if (os::Window* w = os::FindTopLevelWindow(d.externalChild.c_str())) {
        d.targetWindow = w;
        d.link.core->mainWindow = w;
        d.externalFound = true;
    }
}

}  // namespace nk::display

namespace nk {

void WireDisplayModule(EntryTable& t) {
    // No RefreshD3D: the display is the one that broadcasts it.
    t.module[kModuleDisplay] = {display::Constructor, display::Destructor, display::SetErrorHandler,
                                display::PassCoreData, nullptr};
    t.display.PassCoreDataPhase = display::PassCoreDataPhase;
    t.display.OverrideHWND = display::OverrideHWND;
    t.display.BeginScene = display::BeginScene;
    t.display.EndScene = display::EndScene;
    t.display.Present = display::Present;
    t.display.ClearRgb = display::ClearBackBuffer;
    t.display.SetDisplayModeEx = display::SetDisplayModeExEntry;
    t.display.SaveBackBuffer = display::SaveBackBuffer;
}

}  // namespace nk
