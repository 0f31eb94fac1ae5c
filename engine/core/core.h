// Core: the program's entry point and its runtime errors, the frame loop, time and random
// numbers, waits, typed keys, the command line, and date and time.
// Text results take the text the caller received last time (or nullptr), free it,
// and return a new one. None of these commands raises a runtime error.
#pragma once
#include <cstdint>

namespace nk {

// The program's entry point: starts the engine (windowed 640 x 480, depth 32),
// runs routine and returns 0. A failed start is not examined: routine runs anyway.
int RunProgram(void (*routine)());
// Commands report misuse by a runtime-error code (each module lists its codes
// beside its commands) and go on; the code stays until another error replaces it.
int RuntimeError();        // the last code, 0 when none since the start or the last clear
void ClearRuntimeError();  // back to 0

// The frame loop. The program's loop asks LoopTest and ends each pass with Sync.
bool LoopTest();  // false once the window was closed or Escape ended the program
void Sync();      // draw and present a frame, pump messages, per-frame updates
void FastSync();  // draw and present a frame only
void SyncOn();    // frames only when the program calls Sync
void SyncOff();   // frames also drawn by waits and printing
// Frames per second (900 ms based); negative: drop frames closer than -rate ms.
void SyncRate(int rate);
void SyncMask(uint32_t mask);  // bit c enables camera c; bit 0 also the 2D steps
void DrawSpritesFirst();       // sprites under the 3D scene
void DrawSpritesLast();        // sprites over it (the default)
void PresentFirstOn();         // present before the 3D render of a frame (the default)
void PresentFirstOff();        // present after it

// Time and random numbers.
uint32_t Timer();          // milliseconds since system start
void Randomize(int seed);  // seeds the generator
int Rnd(int n);            // 0..n, 0 when n <= 0
int RandomDraw();          // one draw of the generator, 0..32767

// Waits: they keep the window alive and end at once when the program is quitting.
void Wait(int ms);       // for ms milliseconds
void SleepFor(int ms);   // the same
void WaitKey();          // a key held now must be released first
void SuspendForKey();    // the same
void WaitMouse();        // a button held now must be released first
void SuspendForMouse();  // the same

// Typed keys and text.
char* Inkey(char* previous);               // the character of the key held, "" when none
void ClearEntryBuffer();                   // empties the typed text
void SetCommandLine(const char* text);     // kept, not copied
char* CommandLine(char* previous);         // the command line set, "" when none
char* GetDateString(char* previous);       // "MM/DD/YY"
char* GetTimeString(char* previous);       // "HH:MM:SS"
char* GetApplicationText(char* previous);  // the application text, "" when none

}  // namespace nk
