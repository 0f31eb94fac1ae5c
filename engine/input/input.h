// Input: keyboard, mouse, game controller, force feedback, typed text, clipboard and registry.
// Key and button state is read at the moment a command is called. Text results follow the
// engine's convention: pass back the text the command returned last time (or nullptr).
#pragma once

namespace nk {

// Keyboard. The nine named keys return 1 while held; a 1 also clears the whole key state, which
// the next command reads again from the keyboard.
int UpKey();
int DownKey();
int LeftKey();
int RightKey();
int ControlKey();  // either control key
int ShiftKey();    // either shift key
int SpaceKey();
int EscapeKey();
int ReturnKey();
int KeyState(int keyCode);  // 1 while the key with this code (0..255) is down
int ScanCode();             // lowest code of a key held down, 0 when none

// Typed text gathered by the main window. With applyBackspace 1, each backspace in the buffer
// removes the character before it. Null when nothing has been typed yet.
char* Entry(char* previous, int applyBackspace);
char* Entry(char* previous);
void ClearEntry();

// Mouse.
int MouseX();  // position in display coordinates
int MouseY();
int MouseZ();      // wheel position (120 per notch)
int MouseMoveX();  // movement since the last MouseMoveX
int MouseMoveY();
int MouseMoveZ();
int MouseClick();  // 1 left, 2 right, 4 middle, 8 extra button; summed
void HideMouse();
void ShowMouse();
void PositionMouse(int x, int y);  // display coordinates
void ChangeMouse(int index);       // 0 arrow, 1 busy, 2..31 the loaded pointer cursors

// Game controller: axes -1000..1000, twists and sliders 0..65535, hats in hundredths of a
// degree (-1 centred), buttons 1 while down.
int JoystickUp();
int JoystickDown();
int JoystickLeft();
int JoystickRight();
int JoystickX();
int JoystickY();
int JoystickZ();
int JoystickTwistX();
int JoystickTwistY();
int JoystickTwistZ();
int JoystickSliderA();
int JoystickSliderB();
int JoystickSliderC();
int JoystickSliderD();
int JoystickFireA();
int JoystickFireB();
int JoystickFireC();
int JoystickFireD();
int JoystickFireX(int button);                       // 0..31
int JoystickHatAngle(int hat);                       // 0..3
void PerformChecklistForControlDevices();            // names; value A 1 for force-feedback devices
void SetControlDevice(const char* name, int index);  // index among the devices of that name
void SetControlDevice(const char* name);
char* ControlDeviceName(char* previous);

// Force feedback on the selected controller. Magnitudes 0..100, delays in ms (0: until
// stopped), angles 0..360.
void ForceUp(int magnitude);
void ForceDown(int magnitude);
void ForceLeft(int magnitude);
void ForceRight(int magnitude);
void ForceAngle(int magnitude, int angle, int delay);
void ForcePeriodicFast(int magnitude, int delay);
void ForcePeriodicSlow(int magnitude, int delay);
void ForceSteady(int magnitude, int delay);
void ForceDamper(int magnitude, int delay);
void ForceNoEffect();
void ForceAutoCenterOn();
void ForceAutoCenterOff();

// Clipboard text.
void WriteToClipboard(const char* text);
char* GetClipboard(char* previous);

// The machine-wide settings store: values under key paths (names up to 254 characters).
void WriteToRegistry(const char* key, const char* name, int value);
int GetRegistry(const char* key, const char* name);
void WriteStringToRegistry(const char* key, const char* name, const char* text);
char* GetRegistryString(char* previous, const char* key, const char* name);

}  // namespace nk
