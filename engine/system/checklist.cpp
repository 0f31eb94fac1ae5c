/*
 * Reads entries of the core's checklist for script queries, and empties it. Every read goes
 * through CheckedEntry, which raises the first failing check's error and returns null; the query
 * then returns zero or null. Callers use 1-based indices. checklistCapacity bounds the array, and
 * checklistQuantity bounds the filled part.
 */
#include "engine/system/state.h"
#include "engine/system/system.h"

namespace nk {

namespace {

// Says which kind of data the query needs, so the matching has-flag is the one tested.
enum class Want { Values, Strings };

// The entry a query reads, after the checks in their fixed order; null after an error.
const ChecklistEntry* CheckedEntry(int index, Want want) {
    const ModuleLink& link = system::State().link;
    const CoreData* core = link.core;
    if (!core || !core->checklistValid) {
        link.Error(system::kChecklistNotValid);
        return nullptr;
    }
    if (index < 1 || index > core->checklistCapacity || !core->checklist) {
        link.Error(system::kChecklistIndexOutOfRange);
        return nullptr;
    }
    if (want == Want::Values && !core->checklistHasValues) {
        link.Error(system::kChecklistHasNoValues);
        return nullptr;
    }
    if (want == Want::Strings && !core->checklistHasStrings) {
        link.Error(system::kChecklistHasNoStrings);
        return nullptr;
    }
    // Example: with capacity 10 and quantity 3, index 5 raises kChecklistIndexAboveQuantity, while
    // index 11 has already raised kChecklistIndexOutOfRange above.
    if (index > core->checklistQuantity) {
        link.Error(system::kChecklistIndexAboveQuantity);
        return nullptr;
    }
    return &core->checklist[index - 1];
}

// All value queries share this path; after an error they return T{}, which is 0 or 0.0.
template <typename T>
T Read(int index, T ChecklistEntry::*field) {
    const ChecklistEntry* e = CheckedEntry(index, Want::Values);
    return e ? e->*field : T{};
}

}  // namespace

int ChecklistQuantity() {
    const CoreData* core = system::State().link.core;
    return core ? core->checklistQuantity : 0;
}

int ChecklistValueA(int index) { return Read(index, &ChecklistEntry::valueA); }
int ChecklistValueB(int index) { return Read(index, &ChecklistEntry::valueB); }
int ChecklistValueC(int index) { return Read(index, &ChecklistEntry::valueC); }
int ChecklistValueD(int index) { return Read(index, &ChecklistEntry::valueD); }
float ChecklistFValueA(int index) { return Read(index, &ChecklistEntry::floatA); }
float ChecklistFValueB(int index) { return Read(index, &ChecklistEntry::floatB); }

// The caller's previous text is freed first, even when the read then fails. On success the result
// is a fresh copy from the core's text service.
char* ChecklistString(char* previous, int index) {
    system::FreeText(previous);
    const ChecklistEntry* e = CheckedEntry(index, Want::Strings);
    return e ? system::NewText(e->string) : nullptr;
}

// Clears the flags and quantity and sets the four int values to -1. The float values stay as they
// were, and string blocks are kept but emptied.
void EmptyChecklist() {
    CoreData* core = system::State().link.core;
    if (!core) return;
    core->checklistValid = core->checklistHasValues = core->checklistHasStrings = 0;
    core->checklistQuantity = 0;
    if (!core->checklist) return;
    for (int i = 0; i < core->checklistCapacity; ++i) {
        ChecklistEntry& e = core->checklist[i];
        e.valueA = e.valueB = e.valueC = e.valueD = -1;
        if (e.string) e.string[0] = '\0';  // the block stays for the next producer
    }
}

}  // namespace nk
