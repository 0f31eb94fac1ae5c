// The colour depth the engine reports for a surface format (display modes, bitmaps,
// images): bits per pixel, with palette formats counted as 8. 0 for formats it does not list.
#pragma once
#include "engine/platform/render/codes.h"

namespace nk {

struct FormatDepth {
    render::Format format;
    int bits;
};

inline constexpr FormatDepth kFormatDepths[] = {
    {render::kFormatR8G8B8, 24},      {render::kFormatA8R8G8B8, 32}, {render::kFormatX8R8G8B8, 32},
    {render::kFormatA2B10G10R10, 32}, {render::kFormatG16R16, 32},   {render::kFormatR5G6B5, 16},
    {render::kFormatX1R5G5B5, 16},    {render::kFormatA1R5G5B5, 16}, {render::kFormatA4R4G4B4, 16},
    {render::kFormatA8R3G3B2, 16},    {render::kFormatX4R4G4B4, 16}, {render::kFormatA8L8, 16},
    {render::kFormatR3G3B2, 8},       {render::kFormatA8, 8},        {render::kFormatA8P8, 8},
    {render::kFormatP8, 8},           {render::kFormatL8, 8},        {render::kFormatA4L4, 8},
};

constexpr int DepthOfFormat(render::Format format) {
    for (const FormatDepth& d : kFormatDepths)
        if (d.format == format) return d.bits;
    return 0;
}

}  // namespace nk
