// The checklist: the result list of enumeration commands, kept in CoreData and
// allocated through the text service like every text the modules share.
#include <cstring>

#include "engine/core/host.h"
#include "engine/core/state.h"

namespace nk {

namespace {

constexpr int kFirstCapacity = 256;

ChecklistEntry* NewEntries(int count) {
    char* block = nullptr;
    CreateDeleteString(&block, static_cast<uint32_t>(count * sizeof(ChecklistEntry)));
    return reinterpret_cast<ChecklistEntry*>(block);  // zeroed
}

// Every block holds its capacity in characters plus the terminator, as grown blocks do:
// a string of the full capacity then fits.
void GiveEmptyString(ChecklistEntry& e) {
    e.stringCapacity = 2;
    e.string = nullptr;
    CreateDeleteString(&e.string, 3);
}

}  // namespace

void EnsureChecklistEntry(int index, int length) {
    CoreData& c = *GetCoreData();
    if (index < 0) return;
    if (!c.checklist) {
        ChecklistEntry* entries = NewEntries(kFirstCapacity);
        if (!entries) return;
        for (int i = 0; i < kFirstCapacity; ++i) GiveEmptyString(entries[i]);
        c.checklist = entries;
        c.checklistCapacity = kFirstCapacity;
    }
    // Doubled as often as the index needs (one doubling can fall short of a far index).
    while (index > c.checklistCapacity - 2) {
        int capacity = c.checklistCapacity * 2;
        ChecklistEntry* entries = NewEntries(capacity);
        if (!entries) return;
        for (int i = 0; i < c.checklistCapacity; ++i) {
            entries[i].stringCapacity = c.checklist[i].stringCapacity;
            entries[i].string = c.checklist[i].string;
        }
        for (int i = c.checklistCapacity; i < capacity; ++i) GiveEmptyString(entries[i]);
        char* old = reinterpret_cast<char*>(c.checklist);
        CreateDeleteString(&old, 0);
        c.checklist = entries;
        c.checklistCapacity = capacity;
    }
    ChecklistEntry& e = c.checklist[index];
    if (length > e.stringCapacity) {
        char* text = nullptr;
        CreateDeleteString(&text, static_cast<uint32_t>(length) + 1);
        if (!text) return;
        if (e.string) {
            std::strncpy(text, e.string, static_cast<size_t>(length));
            CreateDeleteString(&e.string, 0);
        }
        e.string = text;
        e.stringCapacity = length;
    }
}

namespace core {

void FreeChecklist() {
    CoreData& c = *GetCoreData();
    if (!c.checklist) return;
    for (int i = 0; i < c.checklistCapacity; ++i) {
        if (c.checklist[i].string) CreateDeleteString(&c.checklist[i].string, 0);
        c.checklist[i].string = nullptr;
    }
    char* block = reinterpret_cast<char*>(c.checklist);
    CreateDeleteString(&block, 0);
    c.checklist = nullptr;
    c.checklistCapacity = 0;
}

}  // namespace core
}  // namespace nk
