// The body of a compressed X file ("tzip", "bzip"): after the header, the size of the whole
// file once expanded (header included, 32 bits), then blocks of a 16-bit expanded size, a
// 16-bit stored size (counting the "CK" that follows), "CK" and raw deflate data that may
// refer back into the block before it.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace nk::xfile {

// Files that claim more than this expanded are refused before anything is expanded.
constexpr uint32_t kMaxExpandedBytes = 256u << 20;

// `data` is what follows the 16-byte header; `out` becomes the expanded body (without the
// header). False for a broken block, or a total other than the one announced.
bool Expand(std::span<const uint8_t> data, std::vector<uint8_t>& out);

}  // namespace nk::xfile
