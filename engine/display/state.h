// The display module's state: one instance, and the steps its files share.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/formats.h"
#include "engine/core/module.h"
#include "engine/platform/render/render.h"

namespace nk::display {

struct Adapter {
    std::string name;  // the identifier's description (at most 255 characters)
    render::Caps caps{};
    render::AdapterIdentifier identifier{};
    render::DisplayMode current{};
    std::vector<render::DisplayMode> modes;  // refresh-rate duplicates collapsed
};

struct WindowLayout {
    std::string title;
    uint32_t style = 0x00CF0000;  // overlapped window
    int showCommand = 10;         // show default
    int width = 0, height = 0;    // client size
    int borderWidth = 0, borderHeight = 0;
    bool ownIcon = false;
};

struct DisplayState {
    ModuleLink link;
    render::System* system = nullptr;
    render::Device* device = nullptr;
    std::vector<Adapter> adapters;
    int currentAdapter = 0;
    std::string currentAdapterName;
    os::Window* targetWindow = nullptr;
    os::Window* ownWindow = nullptr;
    render::DisplayMode desktop{};

    int windowed = 1;
    int width = 0, height = 0, depth = 0;
    uint32_t behaviour = 0;
    int lockable = 0;
    render::Format adapterFormat = render::kFormatUnknown;
    render::Format depthFormat = render::kFormatUnknown;
    int offsetX = 0, offsetY = 0;
    render::PresentParameters params{};
    bool haveParams = false;
    bool resetDone = false;

    bool sceneBegun = false, frameBegun = false, deviceLost = false;
    bool firstModeSet = true, modeSetBefore = false;
    int gammaRed = 255, gammaGreen = 255, gammaBlue = 255;
    WindowLayout layout;

    std::string externalMain, externalChild;
    bool externalFound = false;

    render::Surface* lockSurface = nullptr;
    void* lockBits = nullptr;
    int lockPitch = 0, lockWidth = 0, lockHeight = 0, lockDepth = 0;
    render::Format lockFormat = render::kFormatUnknown;

    std::vector<render::Rect> presentRects;
    bool rectPresent = false;

    int frames = 0;
    double lastMeasure = 0.0, rate = 0.0;
    double timerStart = 0.0, timerPause = 0.0, timerLast = 0.0;
    bool timerPaused = false;
};

DisplayState& State();

// Shared steps.
void FindHardwareInfo();
void Broadcast(int mode);  // the RefreshD3D broadcast
void TakeSurfaces();       // back buffer and depth into CoreData
void DropSurfaces();       // and out again
void UnlockBackbufferSurface();
void BeginScene();
void EndScene();
void Present();
void ClearBackBuffer(int red, int green, int blue);
bool SaveBackBuffer(const char* file);  // PNG
void ApplyWindowLayout(bool styleChange);
void ReadExternalWindowSettings();
// The settings file of a program path ("" when the path is too short to have one).
std::string SettingsFilePath(const std::string& program);
double PreciseTimer(int operation);

}  // namespace nk::display
