// Display: the device and its display mode, window layout, gamma, frame rate, the
// back buffer for direct pixel access.
//
// Errors (mode changes only; each also shows its message): 1501 width or height
// below 1, 1502 depth not 16 or 32, 1503 windowed flag above 1, 1505 / 1507 no
// 16-bit / 32-bit mode of that size, 1508 unknown vertex processing, 1509 lockable
// flag above 1, 1510 no device interface, 1511 device creation refused, 1512 device
// not available, 1513 out of video memory, 1514 depth 24. The other commands raise
// none, apart from the retired ones (116).
#pragma once
#include <cstdint>

namespace nk {

// Display modes. Windowed 0/1; vertex processing 0 or 0x40 hardware, 1, 2 or 0x20
// software; lockable 0/1 (a lockable back buffer). The short forms do not tell the
// other modules to rebuild their device objects; SetDisplayMode does.
// Creates the device in that mode; false on failure. Raises 1501..1514.
bool SetDisplayModeEx(int width, int height, int depth, int windowed, int vertexProcessing,
                      int lockable);
// As above, lockable 0. Raises 1501..1514.
bool SetDisplayModeEx(int width, int height, int depth, int windowed, int vertexProcessing);
// As above, hardware vertex processing. Raises 1501..1514.
bool SetDisplayModeEx(int width, int height, int depth, int windowed);
// As above, windowed 0. Raises 1501..1514.
bool SetDisplayModeEx(int width, int height, int depth);
// Drops every module's device objects, changes the mode, re-creates them. Raises 1501..1514.
void SetDisplayMode(int width, int height, int depth);
bool CheckDisplayMode(int width, int height, int depth);  // the adapter lists it; no errors
void SetWindowOn();         // windowed; a mode change from full screen raises 1501..1514
void SetWindowOff();        // full screen; the mode change raises 1501..1514
void CheckDeviceLost();     // resets a lost device that can be reset; no errors
void ResetDisplayDevice();  // resets the device once with its own parameters; no errors

// Queries. No errors.
int ScreenWidth();                              // display width in pixels
int ScreenHeight();                             // display height in pixels
int ScreenDepth();                              // bits per pixel of the display mode
int ScreenFPS();                                // frames drawn in the last second
bool ScreenInvalid();                           // the window was activated since the last call
bool IsWindowed();                              // 1 while windowed
bool IsHardwareDevice();                        // the device reports itself as hardware
int AdapterCount();                             // display adapters
int AdapterModeCount();                         // modes listed by adapter 0
void DisplayModeText(int index, char* buffer);  // "640 x 480 x 32"; buffer of 64 bytes
char* CurrentGraphicsCard(char* previous);      // the current adapter's name
void PerformChecklistForDisplayModes();         // the checklist of listed modes
void PerformChecklistForGraphicsCards();        // the checklist of adapter names

// Gamma: each channel's ramp is i * value (255 = linear). No errors.
void SetGamma(int red, int green, int blue);     // sets the present ramp
void GetGamma(int* red, int* green, int* blue);  // the values set; null pointers: a message

// The game window. No errors.
void SetWindowLayout(int style, int caption, int icon);  // border style, caption and icon
void SetWindowPosition(int x, int y);                    // moves the window
void SetWindowSize(int width, int height);               // sizes its client area
void HideWindow();                                       // hides it
void ShowWindow();                                       // shows it
void MinimiseWindow();                                   // minimises it
void MaximiseWindow();                                   // maximises it
void RestoreWindow();                                    // restores its normal size
void SetWindowTitle(const char* title);                  // sets its caption
bool WindowExist(const char* title);                     // a top-level window of that title exists
void WindowToBack();                                     // the game window behind the others
void WindowToFront();                                    // the game window in front
void NamedWindowToBack(const char* title);               // that window behind the others
void NamedWindowToFront(const char* title);              // that window in front

// The back buffer for direct pixel access (values -1 while not locked). No errors.
void LockBackbuffer();         // locks the whole back buffer
void UnlockBackbuffer();       // unlocks it
intptr_t BackbufferPointer();  // its first pixel
int BackbufferWidth();         // its width in pixels
int BackbufferHeight();        // its height in pixels
int BackbufferDepth();         // its bits per pixel
int BackbufferPitch();         // bytes from one row to the next

// Render states of the display device. No errors.
void SetDisplayDither(int on);                     // dithering on or off
void SetDisplayShadeMode(int mode);                // flat (1) or Gouraud (2) shading
void SetDisplayLighting(int on);                   // fixed-function lighting on or off
void SetDisplayCullMode(int mode);                 // none (1), clockwise (2), counter-clockwise (3)
void SetDisplaySpecular(int on);                   // specular highlights on or off
void SetDisplayRenderState(int state, int value);  // any render state by number
bool SetDisplayDebug();                            // shows that the debug mode is not available

// Commands kept for old programs: each raises 116 and returns 0.
int RetiredDisplayCommand1();  // raises 116
int RetiredDisplayCommand2();  // raises 116
int RetiredDisplayCommand3();  // raises 116
int RetiredDisplayCommand4();  // raises 116

}  // namespace nk
