// The core record, the module wiring and runtime errors.
#pragma once
#include "engine/core/coredata.h"
#include "engine/core/entries.h"

namespace nk {

// Zeroes CoreData, sets its defaults and fills the entry table.
bool WireModules();
CoreData* GetCoreData();

// Makes cell the engine's one error cell; every module receives the same pointer.
void SetErrorCell(int* cell);
// Stores code in the error cell, replacing any earlier code. Nothing else.
void ReportRuntimeError(int code);
// Shows text in a box captioned "Runtime Error" (one line on stderr with no display).
void ReportRuntimeMessage(const char* text);

}  // namespace nk
