// The checklist of installed fonts.
#include <cstring>

#include "engine/core/host.h"
#include "engine/platform/fonts/fonts.h"
#include "engine/text/state.h"
#include "engine/text/text.h"

namespace nk {

void PerformChecklistForFonts() {
    CoreData* core = text::State().link.core;
    if (!core) return;
    // Flags are cleared first, so queries made during filling, or after an early stop, see no
    // valid list with leftover content.
    core->checklistValid = core->checklistHasValues = core->checklistHasStrings = 0;
    core->checklistQuantity = 0;
    const std::vector<std::string> names = fonts::ListFamilies();
    for (const std::string& name : names) {
        const int index = core->checklistQuantity;
        const int length = static_cast<int>(name.size());
        // One more than the length: a fresh entry's two-byte block holds one character.
        EnsureChecklistEntry(index, length + 1);
        // If growing the list failed, the loop stops. The entries copied so far stay, and the
        // quantity counts only those.
        if (!core->checklist || index >= core->checklistCapacity) break;
        ChecklistEntry& entry = core->checklist[index];
        if (!entry.string || entry.stringCapacity < length + 1) break;
        std::memcpy(entry.string, name.c_str(), name.size() + 1);
        ++core->checklistQuantity;
    }
    core->checklistHasStrings = 1;
    // With no fonts, the list is marked as holding strings but stays invalid, so every query
    // reports 9005.
    core->checklistValid = core->checklistQuantity > 0;
}

}  // namespace nk
