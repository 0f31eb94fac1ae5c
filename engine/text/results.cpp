/*
 * Allocates text results through the core's CreateDeleteString service, which is called with size
 * 0 to free a previous block and with a size to fill in a new one. TextResult relies on NewText
 * zeroing the block for its terminating zero.
 */
#include "engine/text/results.h"

#include <cstdint>
#include <cstring>

#include "engine/text/state.h"

namespace nk::text {

char* NewText(char* previous, size_t size) {
    CoreData* core = State().link.core;
    auto service = core ? core->CreateDeleteString : nullptr;
    if (!service) {
        State().link.Error(kErrorNoMemory);
        return nullptr;
    }
    // The previous block is freed before the size is checked, so a failing request still leaves
    // the caller's old result gone.
    if (previous) service(&previous, 0);
    if (size == 0 || size > UINT32_MAX) {
        State().link.Error(kErrorNoMemory);
        return nullptr;
    }
    char* block = nullptr;
    service(&block, static_cast<uint32_t>(size));
    if (!block) {
        State().link.Error(kErrorNoMemory);
        return nullptr;
    }
    std::memset(block, 0, size);
    return block;
}

char* TextResult(char* previous, std::string_view value) {
    char* block = NewText(previous, value.size() + 1);
    if (block && !value.empty()) std::memcpy(block, value.data(), value.size());
    return block;
}

}  // namespace nk::text
