/*
 * Holds the system module's single state and the text helpers the other system files use, and
 * wires its lifecycle entries. Text blocks come from the core's CreateDeleteString service. Before
 * PassCoreData stores the core, NewText returns null and FreeText does nothing.
 */
#include <string>

#include "engine/core/entries.h"
#include "engine/system/state.h"

namespace nk {

namespace system {

SystemState& State() {
    static SystemState state;
    return state;
}

// The size includes the terminator: "abc" requests 4 bytes and copies all four. If no block comes
// back, the result is null.
char* NewText(const char* text) {
    CoreData* core = State().link.core;
    if (!core || !core->CreateDeleteString || !text) return nullptr;
    uint32_t size = uint32_t(std::char_traits<char>::length(text)) + 1;
    char* block = nullptr;
    core->CreateDeleteString(&block, size);
    if (block) std::char_traits<char>::copy(block, text, size);
    return block;
}

// A size of 0 is passed to the service for a block being released.
void FreeText(char* text) {
    CoreData* core = State().link.core;
    if (text && core && core->CreateDeleteString) core->CreateDeleteString(&text, 0);
}

namespace {

// Every slot goes to CloseLibrary, slot 0 and empty slots included, and is then cleared.
void CloseAllLibraries() {
    for (auto& library : State().libraries) {
        sysinfo::CloseLibrary(library);
        library = nullptr;
    }
}

// Closing everything first means a repeated construction starts from empty slots.
bool Constructor() {
    CloseAllLibraries();
    return true;
}

void SetErrorHandler(int* cell) { State().link.errorCell = cell; }
void PassCoreData(CoreData* core) { State().link.core = core; }

}  // namespace
}  // namespace system

// The module holds no device objects, so it has no RefreshD3D.
void WireSystemModule(EntryTable& t) {
    // CloseAllLibraries doubles as the destructor.
    t.module[kModuleSystem] = {system::Constructor, system::CloseAllLibraries,
                               system::SetErrorHandler, system::PassCoreData, nullptr};
}

}  // namespace nk
