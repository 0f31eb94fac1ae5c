// What the runtime library offers other modules: the elements of an array block.
#pragma once
#include <cstdint>

#include "engine/runtime/runtime.h"

namespace nk::runtime {

struct ArrayElements {
    uint32_t count = 0;  // element i's bytes are at block[i], for i below the count
    uint32_t size = 0;   // bytes of one element
    bool texts = false;  // the elements hold text pointers the runtime owns and frees
};
// The elements of a block (not null).
ArrayElements ElementsOf(ArrayBlock block);

}  // namespace nk::runtime
