/*
 * Lets scripts load shared libraries into numbered slots and call their exported functions with up
 * to kMaxDllArguments int arguments. Each entry checks the slot through CheckSlot. The library
 * pointers live in the system state's slot table. Loading passes the name through the core's
 * media-path hooks. CallDll picks a caller built at compile time for the argument count, so the
 * symbol is called through a pointer of matching arity.
 */
#include <array>
#include <cstring>
#include <utility>

#include "engine/platform/os/files.h"
#include "engine/system/state.h"
#include "engine/system/system.h"

namespace nk {

namespace {

using system::State;

// The media path service may put a folder in front of the name, so the buffer has the
// room the service asks for; names themselves are held to 255 characters.
constexpr size_t kPathBuffer = 780;
// A longer name is not copied: the buffer stays empty and nothing is loaded.
constexpr size_t kMaxNameLength = 255;

// Slot 0 is excluded, leaving 1..kLibrarySlots-1 (1..255).
bool SlotInRange(int slot) { return slot >= 1 && slot < system::kLibrarySlots; }

// The library in slot, after the range check (9705); null for an empty slot.
bool CheckSlot(int slot, sysinfo::Library*& library) {
    if (!SlotInRange(slot)) {
        State().link.Error(system::kLibrarySlotOutOfRange);
        return false;
    }
    library = State().libraries[slot];
    return true;
}

// Calls fn with the first sizeof...(I) arguments through a pointer of exactly that arity.
template <size_t>
using IntArgument = int;

// Expands args[0..N-1] into separate int arguments; with three indices the call is fn(args[0],
// args[1], args[2]).
template <size_t... I>
int CallWith(void* fn, const int* args, std::index_sequence<I...>) {
    using Function = int (*)(IntArgument<I>...);
    return reinterpret_cast<Function>(fn)(args[I]...);
}

// Makes one captureless lambda per count, so each converts to a plain function pointer stored in
// the constexpr array.
template <size_t... N>
constexpr auto MakeCallers(std::index_sequence<N...>) {
    using Caller = int (*)(void*, const int*);
    return std::array<Caller, sizeof...(N)>{[](void* fn, const int* args) {
        return CallWith(fn, args, std::make_index_sequence<N>());
    }...};
}

// The size is kMaxDllArguments + 1, so every count from 0 to the maximum is a valid index.
constexpr auto kCallers = MakeCallers(std::make_index_sequence<kMaxDllArguments + 1>());

}  // namespace

// The hooks run on the buffer whether or not the name fit. RescrambleMediaFile runs at the end
// whatever the outcome, pairing with the earlier UnscrambleMediaFile.
void LoadDll(const char* fileName, int slot) {
    char buffer[kPathBuffer] = {};
    bool nameFits = fileName && std::strlen(fileName) <= kMaxNameLength;
    if (nameFits) std::strcpy(buffer, fileName);
    CoreData* core = State().link.core;
    if (core && core->ResolveMediaPath) core->ResolveMediaPath(buffer);
    if (core && core->UnscrambleMediaFile) core->UnscrambleMediaFile(buffer);

    sysinfo::Library* held = nullptr;
    // A taken slot raises kLibrarySlotTaken and keeps the library already there.
    if (CheckSlot(slot, held)) {
        // A library that cannot be loaded is no runtime error: the slot just stays empty.
        if (held)
            State().link.Error(system::kLibrarySlotTaken);
        else if (nameFits)
            State().libraries[slot] = sysinfo::OpenLibrary(os::ResolvePath(buffer).c_str());
    }
    if (core && core->RescrambleMediaFile) core->RescrambleMediaFile(buffer);
}

// Closes the library and clears its slot; an empty slot raises kLibrarySlotEmpty instead.
void DeleteDll(int slot) {
    sysinfo::Library* library = nullptr;
    if (!CheckSlot(slot, library)) return;
    if (!library) {
        State().link.Error(system::kLibrarySlotEmpty);
        return;
    }
    sysinfo::CloseLibrary(library);
    State().libraries[slot] = nullptr;
}

// An out-of-range slot still raises its error before 0 is returned.
int DllExist(int slot) {
    sysinfo::Library* library = nullptr;
    return CheckSlot(slot, library) && library ? 1 : 0;
}

// An empty slot or a missing symbol returns 0 silently; only the range check raises.
int DllCallExist(int slot, const char* functionName) {
    sysinfo::Library* library = nullptr;
    if (!CheckSlot(slot, library) || !library) return 0;
    return sysinfo::FindSymbol(library, functionName) ? 1 : 0;
}

int CallDll(int slot, const char* functionName, const int* args, int count) {
    sysinfo::Library* library = nullptr;
    if (!CheckSlot(slot, library)) return 0;
    if (!library) {
        State().link.Error(system::kLibrarySlotEmpty);
        return 0;
    }
    void* fn = sysinfo::FindSymbol(library, functionName);
    if (!fn) {
        State().link.Error(system::kLibraryFunctionMissing);
        return 0;
    }
    // Null args or a count below 1 mean no arguments, so a count of 0 or -3 uses kCallers[0],
    // which never reads args.
    if (count < 1 || !args) count = 0;
    if (count > kMaxDllArguments) {
        State().link.Error(system::kLibraryTooManyArguments);
        return 0;
    }
    return kCallers[count](fn, args);
}

namespace {
// The fixed forms gather their arguments for the general one.
template <typename... A>
int CallFixed(int slot, const char* f, A... a) {
    const int args[] = {0, a...};  // the leading 0 keeps the array non-empty
    // args + 1 skips the padding entry; with no arguments the count is 0, so the pointer is not
    // read.
    return CallDll(slot, f, args + 1, int(sizeof...(a)));
}
}  // namespace

// Fixed forms for zero to ten arguments; a count above kMaxDllArguments is still rejected by the
// general CallDll.
int CallDll(int s, const char* f) { return CallFixed(s, f); }
int CallDll(int s, const char* f, int a1) { return CallFixed(s, f, a1); }
int CallDll(int s, const char* f, int a1, int a2) { return CallFixed(s, f, a1, a2); }
int CallDll(int s, const char* f, int a1, int a2, int a3) { return CallFixed(s, f, a1, a2, a3); }
int CallDll(int s, const char* f, int a1, int a2, int a3, int a4) {
    return CallFixed(s, f, a1, a2, a3, a4);
}
int CallDll(int s, const char* f, int a1, int a2, int a3, int a4, int a5) {
    return CallFixed(s, f, a1, a2, a3, a4, a5);
}
int CallDll(int s, const char* f, int a1, int a2, int a3, int a4, int a5, int a6) {
    return CallFixed(s, f, a1, a2, a3, a4, a5, a6);
}
int CallDll(int s, const char* f, int a1, int a2, int a3, int a4, int a5, int a6, int a7) {
    return CallFixed(s, f, a1, a2, a3, a4, a5, a6, a7);
}
int CallDll(int s, const char* f, int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8) {
    return CallFixed(s, f, a1, a2, a3, a4, a5, a6, a7, a8);
}
int CallDll(int s, const char* f, int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8,
            int a9) {
    return CallFixed(s, f, a1, a2, a3, a4, a5, a6, a7, a8, a9);
}
int CallDll(int s, const char* f, int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8,
            int a9, int a10) {
    return CallFixed(s, f, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10);
}

}  // namespace nk
