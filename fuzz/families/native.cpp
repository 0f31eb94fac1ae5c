// Native object files: any bytes through the reader; what it accepts is written, read again
// and written again, and the two writes must be the same bytes.
#include <cstdlib>
#include <vector>

#include "engine/objects/native_format.h"
#include "fuzz/harness/targets.h"

NK_FUZZ_TARGET(native_object, ".nko") {
    using namespace nk::objects;
    auto first = ReadNativeObject(data.data(), data.size());
    if (!first) return;
    std::vector<uint8_t> once, twice;
    if (!WriteNativeObject(*first, once)) return;
    auto second = ReadNativeObject(once.data(), once.size());
    if (!second || !WriteNativeObject(*second, twice) || once != twice) std::abort();
}
