// Input: keyboard, mouse, game controller, force feedback, typed text, clipboard and registry.
// Key and button state is read at the moment a command is called. Text results follow the
// engine's convention: pass back the text the command returned last time (or nullptr).
//
// Errors: 4001 no such controller; force feedback: 4101 no force-feedback controller
// selected, 4102 magnitude outside 0..100, 4103 negative delay, 4104 angle outside 0..360.
// Keyboard, mouse, clipboard and registry commands raise none.
#pragma once

namespace nk {

// Keyboard. The nine named keys return 1 while held; a 1 also clears the whole key state, which
// the next command reads again from the keyboard.
int UpKey();                // 1 while the up arrow is held
int DownKey();              // 1 while the down arrow is held
int LeftKey();              // 1 while the left arrow is held
int RightKey();             // 1 while the right arrow is held
int ControlKey();           // either control key
int ShiftKey();             // either shift key
int SpaceKey();             // 1 while the space bar is held
int EscapeKey();            // 1 while Escape is held
int ReturnKey();            // 1 while Return is held
int KeyState(int keyCode);  // 1 while the key with this code (0..255) is down
int ScanCode();             // lowest code of a key held down, 0 when none

// Typed text gathered by the main window. With applyBackspace 1, each backspace in the buffer
// removes the character before it. Null when nothing has been typed yet.
char* Entry(char* previous, int applyBackspace);  // the typed text
char* Entry(char* previous);                      // the typed text, backspaces kept
void ClearEntry();                                // empties the typed text

// Mouse.
int MouseX();                      // position in display coordinates
int MouseY();                      // position in display coordinates
int MouseZ();                      // wheel position (120 per notch)
int MouseMoveX();                  // movement since the last MouseMoveX
int MouseMoveY();                  // movement since the last MouseMoveY
int MouseMoveZ();                  // wheel movement since the last MouseMoveZ
int MouseClick();                  // 1 left, 2 right, 4 middle, 8 extra button; summed
void HideMouse();                  // hides the pointer over the window
void ShowMouse();                  // shows it again
void PositionMouse(int x, int y);  // display coordinates
void ChangeMouse(int index);       // 0 arrow, 1 busy, 2..31 the loaded pointer cursors

// Game controller: axes -1000..1000, twists and sliders 0..65535, hats in hundredths of a
// degree (-1 centred), buttons 1 while down.
int JoystickUp();                          // 1 while the stick is pushed up
int JoystickDown();                        // 1 while it is pulled down
int JoystickLeft();                        // 1 while it is pushed left
int JoystickRight();                       // 1 while it is pushed right
int JoystickX();                           // x axis
int JoystickY();                           // y axis
int JoystickZ();                           // z axis
int JoystickTwistX();                      // rotation about x
int JoystickTwistY();                      // rotation about y
int JoystickTwistZ();                      // rotation about z
int JoystickSliderA();                     // slider 0
int JoystickSliderB();                     // slider 1
int JoystickSliderC();                     // velocity slider 0
int JoystickSliderD();                     // velocity slider 1
int JoystickFireA();                       // button 0
int JoystickFireB();                       // button 1
int JoystickFireC();                       // button 2
int JoystickFireD();                       // button 3
int JoystickFireX(int button);             // button 0..31; 0 above
int JoystickHatAngle(int hat);             // hat 0..3; -1 for others
void PerformChecklistForControlDevices();  // names; value A 1 for force-feedback devices
// Selects the controller: index among the devices of that name. Raises 4001.
void SetControlDevice(const char* name, int index);
void SetControlDevice(const char* name);  // the first of that name; raises 4001
char* ControlDeviceName(char* previous);  // the selected controller's name

// Force feedback on the selected controller. Magnitudes 0..100, delays in ms (0: until
// stopped), angles 0..360. Each raises 4101 when no force-feedback controller is selected.
void ForceUp(int magnitude);                           // a short push up; 4101, 4102
void ForceDown(int magnitude);                         // a short push down; 4101, 4102
void ForceLeft(int magnitude);                         // a short push left; 4101, 4102
void ForceRight(int magnitude);                        // a short push right; 4101, 4102
void ForceAngle(int magnitude, int angle, int delay);  // a push at the angle; 4101..4104
void ForcePeriodicFast(int magnitude, int delay);      // a fast vibration; 4101..4103
void ForcePeriodicSlow(int magnitude, int delay);      // a slow vibration; 4101..4103
void ForceSteady(int magnitude, int delay);            // a steady push; 4101..4103
void ForceDamper(int magnitude, int delay);            // resistance to movement; 4101..4103
void ForceNoEffect();                                  // stops every effect; 4101
void ForceAutoCenterOn();                              // the stick centres itself; 4101
void ForceAutoCenterOff();                             // it does not; 4101

// Clipboard text.
void WriteToClipboard(const char* text);  // replaces the clipboard text
char* GetClipboard(char* previous);       // the clipboard text, null when none

// The machine-wide settings store: values under key paths (names up to 254 characters).
void WriteToRegistry(const char* key, const char* name, int value);  // stores a number
int GetRegistry(const char* key, const char* name);                  // the number, 0 when missing
// Stores a text.
void WriteStringToRegistry(const char* key, const char* name, const char* text);
// The text, "" when missing.
char* GetRegistryString(char* previous, const char* key, const char* name);

}  // namespace nk
