// The system module's one state and its internal helpers.
#pragma once
#include <cstdint>

#include "engine/core/module.h"
#include "engine/platform/sysinfo/sysinfo.h"

namespace nk::system {

inline constexpr int kLibrarySlots = 256;  // slot 0 is never used

struct SystemState {
    ModuleLink link;
    sysinfo::Library* libraries[kLibrarySlots] = {};
};

SystemState& State();

// Runtime-error codes of this module.
enum : int {
    kChecklistIndexOutOfRange = 9001,
    kChecklistIndexAboveQuantity = 9002,
    kChecklistHasNoStrings = 9003,
    kChecklistHasNoValues = 9004,
    kChecklistNotValid = 9005,
    kLibrarySlotEmpty = 9702,
    kLibrarySlotTaken = 9703,
    kLibraryFunctionMissing = 9704,
    kLibrarySlotOutOfRange = 9705,
    kLibraryTooManyArguments = 9706,
};

// Text blocks from the core's text service.
char* NewText(const char* text);
void FreeText(char* text);

// A byte count in megabytes, rounded up (1 byte gives 1).
int MegabytesRoundedUp(uint64_t bytes);
// The leading decimal integer of text after blanks, as C's atoi reads it (0 when none).
int LeadingInteger(const char* text);
// The memory figure of the report's first display device, 0 when it lists none.
int VideoMemoryFromReport(const sysinfo::SystemReport& report);

}  // namespace nk::system
