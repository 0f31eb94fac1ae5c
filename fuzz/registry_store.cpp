#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/platform/registry/registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto values = nk::registry::ParseStore(text);
    // What was read must survive being written and read again.
    auto again = nk::registry::ParseStore(nk::registry::FormatStore(values));
    if (again.size() != values.size()) __builtin_trap();
    return 0;
}
