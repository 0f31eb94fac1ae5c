// Images as text masks for the render tests: one line per row, '#' where the pixel is the
// ink colour, '.' elsewhere; and a mask built from rectangles, for the expected side.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace nk::render::test {

inline std::string Mask(const std::vector<uint32_t>& image, int width, uint32_t ink) {
    std::string mask;
    for (size_t i = 0; i < image.size(); ++i) {
        mask += ((image[i] ^ ink) & 0xFFFFFF) == 0 ? '#' : '.';
        if (int(i % size_t(width)) == width - 1) mask += '\n';
    }
    return mask;
}

// A width x height mask with the pixels x0 <= x < x1, y0 <= y < y1 set.
inline std::string BlockMask(int width, int height, int x0, int y0, int x1, int y1) {
    std::string mask;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) mask += (x >= x0 && x < x1 && y >= y0 && y < y1) ? '#' : '.';
        mask += '\n';
    }
    return mask;
}

}  // namespace nk::render::test
