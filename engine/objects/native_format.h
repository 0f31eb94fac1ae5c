// The engine's own object file: an object's frame tree with every mesh, its animation set and
// its custom data, as nested blocks of (u32 code, u32 size, payload). Loading, saving and
// cloning all go through these two.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/objects/records.h"

namespace nk::objects {

// Deepest nesting of children and morph frames a file may have; siblings do not count.
constexpr int kMaxFrameDepth = 128;

// The object a block holds (its frame tree, not yet set up), or null when the block is not
// one: every read is bounded by the block, and fields that later code indexes by are checked
// against each other first.
std::unique_ptr<ObjectRecord> ReadNativeObject(const uint8_t* block, size_t length);

// The object as a block. False (out empty) when a block would exceed the format's 32-bit
// sizes.
bool WriteNativeObject(const ObjectRecord& object, std::vector<uint8_t>& out);

}  // namespace nk::objects
