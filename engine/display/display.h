// Display: the device and its display mode, window layout, gamma, frame rate, the
// back buffer for direct pixel access.
#pragma once
#include <cstdint>

namespace nk {

// Display modes. Windowed 0/1; vertex processing 0 or 0x40 hardware, 1, 2 or 0x20
// software; lockable 0/1 (a lockable back buffer). The short forms do not tell the
// other modules to rebuild their device objects; SetDisplayMode does.
bool SetDisplayModeEx(int width, int height, int depth, int windowed, int vertexProcessing,
                      int lockable);
bool SetDisplayModeEx(int width, int height, int depth, int windowed, int vertexProcessing);
bool SetDisplayModeEx(int width, int height, int depth, int windowed);
bool SetDisplayModeEx(int width, int height, int depth);
void SetDisplayMode(int width, int height, int depth);
bool CheckDisplayMode(int width, int height, int depth);  // the adapter lists it
void SetWindowOn();                                       // windowed
void SetWindowOff();                                      // full screen
void CheckDeviceLost();
void ResetDisplayDevice();

// Queries.
int ScreenWidth();
int ScreenHeight();
int ScreenDepth();
int ScreenFPS();
bool ScreenInvalid();  // the window was activated since the last call
bool IsWindowed();
bool IsHardwareDevice();
int AdapterCount();
int AdapterModeCount();
void DisplayModeText(int index, char* buffer);  // "640 x 480 x 32"; buffer of 64 bytes
char* CurrentGraphicsCard(char* previous);
void PerformChecklistForDisplayModes();
void PerformChecklistForGraphicsCards();

// Gamma: each channel's ramp is i * value (255 = linear).
void SetGamma(int red, int green, int blue);
void GetGamma(int* red, int* green, int* blue);

// The game window.
void SetWindowLayout(int style, int caption, int icon);
void SetWindowPosition(int x, int y);
void SetWindowSize(int width, int height);
void HideWindow();
void ShowWindow();
void MinimiseWindow();
void MaximiseWindow();
void RestoreWindow();
void SetWindowTitle(const char* title);
bool WindowExist(const char* title);
void WindowToBack();
void WindowToFront();
void NamedWindowToBack(const char* title);
void NamedWindowToFront(const char* title);

// The back buffer for direct pixel access (values -1 while not locked).
void LockBackbuffer();
void UnlockBackbuffer();
intptr_t BackbufferPointer();
int BackbufferWidth();
int BackbufferHeight();
int BackbufferDepth();
int BackbufferPitch();

// Render states of the display device.
void SetDisplayDither(int on);
void SetDisplayShadeMode(int mode);
void SetDisplayLighting(int on);
void SetDisplayCullMode(int mode);
void SetDisplaySpecular(int on);
void SetDisplayRenderState(int state, int value);
bool SetDisplayDebug();  // shows that the debug mode is not available

// Commands kept for old programs: each reports error 116 and returns 0.
int RetiredDisplayCommand1();
int RetiredDisplayCommand2();
int RetiredDisplayCommand3();
int RetiredDisplayCommand4();

}  // namespace nk
