// What a module keeps of the core: the record and the error cell, handed over by
// the standard entries PassCoreData and SetErrorHandler. Each module owns one
// ModuleLink and reports its command errors through it.
#pragma once
#include "engine/core/coredata.h"
#include "engine/core/entries.h"

namespace nk {

struct ModuleLink {
    CoreData* core = nullptr;
    int* errorCell = nullptr;

    // Stores a runtime-error code in the engine's one error cell.
    void Error(int code) const {
        if (errorCell) *errorCell = code;
    }
};

}  // namespace nk
