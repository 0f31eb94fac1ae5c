/*
 * Keeps one global read cursor over a table of data items, type 1 holding a number as a double and
 * type 2 holding a text pointer, and hands them out in order to the typed read functions.
 * SetDataTable has to come first; the restore functions move the cursor back.
 */
#include <cstring>

#include "engine/runtime/block.h"

namespace nk {

namespace {

struct DataTable {
    const DataItem* start = nullptr;
    const DataItem* end = nullptr;
    const DataItem* position = nullptr;
};
DataTable gData;

// The item at the read position when it is of this type (null otherwise, or past the end);
// the position moves on one item either way.
const DataItem* Take(uint8_t type) {
    const DataItem* item = gData.position;
    gData.position = item + 1;
    // The range check lets RestoreData take any pointer: one outside the table simply reads as a
    // miss.
    bool inside = item && item >= gData.start && item < gData.end;
    return inside && item->type == type ? item : nullptr;
}

}  // namespace

DataItem NumberData(double value) {
    DataItem item{1, 0, {}};
    std::memcpy(item.value, &value, sizeof value);
    return item;
}

DataItem TextData(const char* text) {
    DataItem item{2, 0, {}};
    std::memcpy(item.value, &text, sizeof text);
    return item;
}

void SetDataTable(const DataItem* start, const DataItem* end) { gData = {start, end, start}; }

void RestoreData() { gData.position = gData.start; }
void RestoreData(const DataItem* position) { gData.position = position; }

double ReadDataNumber() {
    double value = 0;
    // A miss gives 0, which the integer and byte forms then convert like any other number.
    if (const DataItem* item = Take(1)) std::memcpy(&value, item->value, sizeof value);
    return value;
}

int ReadDataInteger() { return ToInteger(ReadDataNumber()); }
float ReadDataFloat() { return float(ReadDataNumber()); }
uint8_t ReadDataByte() { return ToByte(ReadDataNumber()); }
uint16_t ReadDataWord() { return ToWord(ReadDataNumber()); }
int64_t ReadDataDoubleInteger() { return ToInt64(ReadDataNumber()); }

char* ReadDataText(char* previous) {
    const char* text = "";
    if (const DataItem* item = Take(2)) std::memcpy(&text, item->value, sizeof text);
    // A null text item or a miss gives an empty text; the copy is made before previous is freed.
    char* result = runtime::NewText(text ? text : "", text ? std::strlen(text) : 0);
    runtime::FreeText(previous);
    return result;
}

}  // namespace nk
