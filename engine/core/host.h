// The core's side that programs do not see: the shared record, module wiring,
// start and shutdown, the message pump and frame loop, runtime errors and the
// services modules take from it. Modules, hosts and tests include this; programs
// include only the commands (engine/nerik.h).
#pragma once
#include <cstdint>

#include "engine/core/core.h"
#include "engine/core/coredata.h"
#include "engine/core/entries.h"

namespace nk {

// Zeroes CoreData, sets its defaults and its service entries, resets the
// core's frame-loop state and fills the entry table.
bool WireModules();
CoreData* GetCoreData();

// Makes cell the engine's one error cell; every module receives the same pointer.
void SetErrorCell(int* cell);
// Stores code in the error cell, replacing any earlier code. Nothing else.
void ReportRuntimeError(int code);
// Shows text in a box captioned "Runtime Error" (one line on stderr with no display).
void ReportRuntimeMessage(const char* text);
// Tells that a generated program ran into a function declaration.
void ReportFunctionReached();

// Window mode: 0 hidden, 1 windowed and centred, 2 pop-up over the work area,
// 3 and 4 full-screen pop-up. Creates the main window, starts the display (its
// Constructor slot; an empty slot or a false result returns 1 with the window
// created and nothing else started), the text module and every other module,
// shows the window and renders for 100 ms. 0 when started; 1 when the display
// failed or the error cell holds a code after it started.
int StartEngine(int windowMode, int width, int height, int depth, void* instance,
                const char* title);
// Destroys the modules (the display last) and the window. Always 0.
int ShutdownEngine();

// Construction and destruction steps of the modules (StartEngine and
// ShutdownEngine call them; offered for hosts).
void ConstructBasicModules();
void ConstructModules(void* instance);
void ReconstructModules();
void DestroyModules();

// The message pump: 1 once the quit message has been seen (from then on at
// once), 0 otherwise.
int ProcessMessages();
// The pump, the per-frame updates, and a frame when automatic sync is on.
int PumpAndUpdate();
// The music, sound and animation per-frame updates.
void FrameUpdate();
// A frame, when automatic sync is on.
void AutoSync();
// Paces and draws one frame through the entry table.
void RenderFrame();

// Services handed to modules through CoreData.
void CreateDeleteString(char** text, uint32_t size);
void SetCursorByIndex(unsigned index);
void ResolveMediaPath(char* fileName);  // buffer of at least 780 bytes
void UnscrambleMediaFile(const char* fileName);
void RescrambleMediaFile(const char* fileName);
// Makes checklist entry index exist with room for a string of length characters.
void EnsureChecklistEntry(int index, int length);

// Host link: cells a host (editor, debugger) registers, and its messages.
void SetStopCell(int* cell);
void SetPauseCell(int* cell);
int PauseOrPump(int value);
int SendDebugMessage(int code, const void* data, int size);
void SendDebugText(const char* text);
int EndWithMessage();

}  // namespace nk
