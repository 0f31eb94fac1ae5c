/*
 * Sets up the engine's one core record and entry table, then has each linked module fill its own
 * slots in the table. WireModules zeroes the record, sets a few nonzero defaults, resets core
 * state and fills the core services before any module is wired, so each module is wired against a
 * prepared record and an empty table. Entries and GetCoreData hand out these private globals.
 * Runtime errors go to an int cell the host supplies; until one is set, reports are dropped and
 * RuntimeError reads 0.
 */
#include <cstring>

#include "engine/core/host.h"
#include "engine/core/state.h"

namespace nk {

// Each linked module fills its own slots. Add a module here when it is built.
// (declarations of the modules' wiring functions)
void WireTextModule(EntryTable&);
void WireInputModule(EntryTable&);
void WireDrawingModule(EntryTable&);
void WireBitmapModule(EntryTable&);
void WireSystemModule(EntryTable&);
void WireVectorsModule(EntryTable&);
void WireFtpModule(EntryTable&);
void WireSoundModule(EntryTable&);
void WireMusicModule(EntryTable&);
void WireAnimationModule(EntryTable&);
void WireImageModule(EntryTable&);
void WireSpriteModule(EntryTable&);
void WireDisplayModule(EntryTable&);
void WireCsgModule(EntryTable&);
void WireCameraModule(EntryTable&);
void WireLightModule(EntryTable&);
void WireMemblockModule(EntryTable&);
void WireFileModule(EntryTable&);
void WireObjectsModule(EntryTable&);
void WireMatrixModule(EntryTable&);
void WireParticlesModule(EntryTable&);
void WireMultiplayerModule(EntryTable&);

namespace {
CoreData gCore;
EntryTable gEntries;
int* gErrorCell = nullptr;
}  // namespace

EntryTable& Entries() { return gEntries; }
CoreData* GetCoreData() { return &gCore; }

bool WireModules() {
    // Every field not set below starts at zero, including errorCell, so the error cell must be set
    // again after each call.
    std::memset(&gCore, 0, sizeof gCore);
    gCore.mouseVisible = 1;
    gCore.inkColour = 0xFFFFFFFF;
    gCore.paperColour = 0;
    gCore.passCount = 1;
    gCore.passIndex = 0;
    gCore.escapeEnabled = 1;
    // Order matters: defaults first, then core state and services, then a fresh table, then the
    // modules.
    core::ResetState();
    core::FillServices(gCore);
    // Replacing the table drops any slots left by an earlier call, so only the modules wired below
    // are present.
    gEntries = EntryTable{};
    // (calls of the modules' wiring functions)
    WireTextModule(gEntries);
    WireInputModule(gEntries);
    WireDrawingModule(gEntries);
    WireBitmapModule(gEntries);
    WireSystemModule(gEntries);
    WireVectorsModule(gEntries);
    WireFtpModule(gEntries);
    WireSoundModule(gEntries);
    WireMusicModule(gEntries);
    WireAnimationModule(gEntries);
    WireImageModule(gEntries);
    WireSpriteModule(gEntries);
    WireDisplayModule(gEntries);
    WireCsgModule(gEntries);
    WireCameraModule(gEntries);
    WireLightModule(gEntries);
    WireMemblockModule(gEntries);
    WireFileModule(gEntries);
    WireObjectsModule(gEntries);
    WireMatrixModule(gEntries);
    WireParticlesModule(gEntries);
    WireMultiplayerModule(gEntries);
    return true;
}

// Kept both here and in the core record so modules reading the record report into the same int
// these functions read.
void SetErrorCell(int* cell) {
    gErrorCell = cell;
    gCore.errorCell = cell;
}

void ReportRuntimeError(int code) {
    if (gErrorCell) *gErrorCell = code;
}

// With no cell there is no error to read, so 0 is returned.
int RuntimeError() { return gErrorCell ? *gErrorCell : 0; }

void ClearRuntimeError() {
    if (gErrorCell) *gErrorCell = 0;
}

}  // namespace nk
