// Shared blocks: a number at offset 0, a text's length at 4 and the text at 8, in 1024
// bytes that other programs open by the same name.
#include <cstring>

#include "engine/file/file.h"
#include "engine/file/state.h"

namespace nk {

namespace {

constexpr size_t kBlockSize = 1024;
constexpr size_t kLongestText = 1000;

// The block of that name, mapped on first use and kept mapped; null when it cannot be.
uint8_t* Block(const char* name) {
    if (!name) return nullptr;
    auto& blocks = file::State().sharedBlocks;
    auto it = blocks.find(name);
    if (it == blocks.end()) {
        auto block = os::SharedMemory::Open(name, kBlockSize, true);
        if (!block) return nullptr;
        it = blocks.emplace(name, std::move(block)).first;
    }
    return static_cast<uint8_t*>(it->second->Data());
}

}  // namespace

void WriteFilemapValue(const char* name, int value) {
    if (uint8_t* block = Block(name)) std::memcpy(block, &value, 4);
}

void WriteFilemapString(const char* name, const char* text) {
    if (!text) return;
    const size_t length = std::strlen(text);
    if (length > kLongestText) return;
    uint8_t* block = Block(name);
    if (!block) return;
    const int32_t stored = int32_t(length);
    std::memcpy(block + 4, &stored, 4);
    std::memcpy(block + 8, text, length + 1);
}

int ReadFilemapValue(const char* name) {
    int value = 0;
    if (const uint8_t* block = Block(name)) std::memcpy(&value, block, 4);
    return value;
}

char* ReadFilemapString(char* previous, const char* name) {
    std::string text;
    // Another program wrote these bytes: at most 1000 characters, whatever it left there.
    if (const uint8_t* block = Block(name)) {
        const char* start = reinterpret_cast<const char*>(block + 8);
        text.assign(start, strnlen(start, kLongestText));
    }
    return file::TextResult(previous, text);
}

}  // namespace nk
