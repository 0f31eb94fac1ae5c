// Images as rows of characters, one per pixel, for small golden images.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace nk::render::test {

// Each pixel's colour (alpha ignored) through the legend; '?' for a colour it lacks.
inline std::string Mask(const std::vector<uint32_t>& pixels, int width,
                        const std::map<uint32_t, char>& legend) {
    std::string out;
    for (size_t i = 0; i < pixels.size(); ++i) {
        auto it = legend.find(pixels[i] & 0xFFFFFF);
        out += it == legend.end() ? '?' : it->second;
        if (int(i % size_t(width)) == width - 1) out += '\n';
    }
    return out;
}

// A width x height mask of '#' where x0 <= x < x1 and y0 <= y < y1, '.' elsewhere.
inline std::string BlockMask(int width, int height, int x0, int y0, int x1, int y1) {
    std::string mask;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            mask += (x >= x0 && x < x1 && y >= y0 && y < y1) ? '#' : '.';
        mask += '\n';
    }
    return mask;
}

}  // namespace nk::render::test
