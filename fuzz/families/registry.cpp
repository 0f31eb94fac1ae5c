// Fuzz target of the registry store's text.
#include <string_view>

#include "engine/platform/registry/registry.h"
#include "fuzz/harness/targets.h"

NK_FUZZ_TARGET(registry_store, ".txt") {
    std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    auto values = nk::registry::ParseStore(text);
    // What was read must survive being written and read again.
    auto again = nk::registry::ParseStore(nk::registry::FormatStore(values));
    if (again.size() != values.size()) __builtin_trap();
}
