// The core's commands: the frame loop, timer, random numbers, waits, typed keys,
// command line, date and time, and maths. Text results take the text the
// caller received last time (or nullptr), free it, and return a new one.
#pragma once
#include <cstdint>

namespace nk {

// The frame loop. The program's loop asks LoopTest and ends each pass with Sync.
bool LoopTest();  // false once the window was closed or Escape ended the program
void Sync();      // draw and present a frame, pump messages, per-frame updates
void FastSync();  // draw and present a frame only
void SyncOn();    // frames only when the program calls Sync
void SyncOff();   // frames also drawn by waits and printing
void SyncRate(
    int rate);  // frames per second (900 ms based); negative: drop frames closer than -rate ms
void SyncMask(uint32_t mask);  // bit c enables camera c; bit 0 also the 2D steps
void DrawSpritesFirst();       // sprites under the 3D scene
void DrawSpritesLast();        // sprites over it (the default)
void PresentFirstOn();         // present before the 3D render of a frame (the default)
void PresentFirstOff();

// Time and random numbers.
uint32_t Timer();  // milliseconds since system start
void Randomize(int seed);
int Rnd(int n);    // 0..n, 0 when n <= 0
int RandomDraw();  // one draw of the generator, 0..32767

// Waits: they keep the window alive and end at once when the program is quitting.
void Wait(int ms);
void SleepFor(int ms);
void WaitKey();  // a key held now must be released first
void SuspendForKey();
void WaitMouse();
void SuspendForMouse();

// Typed keys and text.
char* Inkey(char* previous);  // the character of the key held, "" when none
void ClearEntryBuffer();
void SetCommandLine(const char* text);  // kept, not copied
char* CommandLine(char* previous);
char* GetDateString(char* previous);  // "MM/DD/YY"
char* GetTimeString(char* previous);  // "HH:MM:SS"
char* GetApplicationText(char* previous);

// Maths, in degrees.
float Sin(float a);
float Cos(float a);
float Tan(float a);
float Asin(float a);
float Acos(float a);
float Atan(float a);
float Atan2(float y, float x);
float HSin(float a);
float HCos(float a);
float HTan(float a);
float Sqrt(float a);
float Abs(float a);
float Exp(float a);
int Int(float a);          // truncated toward zero
float WrapValue(float a);  // into 0 <= a < 360
float CurveValue(float destination, float current, float speed);
float CurveAngle(float destination, float current, float speed);
float NewXValue(float x, float angle, float distance);
float NewYValue(float y, float angle, float distance);
float NewZValue(float z, float angle, float distance);

}  // namespace nk
