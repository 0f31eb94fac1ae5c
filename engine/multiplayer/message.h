// A message as it travels: kind (32-bit), data size (32-bit), the data; little-endian.
// Everything received is checked here before the program can see it.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace nk::multiplayer {

enum Kind : uint32_t {
    kInteger = 1,
    kFloat,
    kString,
    kMemblock,
    kImage,
    kBitmap,
    kSound,
    kMesh,
};

inline constexpr size_t kMessageHeader = 8;

std::vector<uint8_t> EncodeMessage(uint32_t kind, std::span<const uint8_t> data);
// True for a known kind whose size field matches the bytes that came; 4 bytes for integers
// and floats; a string ending inside its size; a memblock of at least one byte; and media in
// a layout whose header fits its body.
bool CheckMessage(std::span<const uint8_t> message);
uint32_t MessageKind(std::span<const uint8_t> checked);
std::span<const uint8_t> MessageData(std::span<const uint8_t> checked);

}  // namespace nk::multiplayer
