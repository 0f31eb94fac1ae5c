// Fuzz targets of the picture readers: the header pass and the full decode of each.
#include "engine/platform/picture/codecs.h"
#include "engine/platform/picture/testing.h"
#include "fuzz/harness/targets.h"

namespace {

using namespace nk::picture;

// Pictures stay small so each input runs in milliseconds; the limit check itself is
// what an absurd size meets.
void Limit() { SetMaxPixels(size_t(1) << 20); }

template <typename InfoFn, typename DecodeFn>
void Both(std::span<const uint8_t> data, InfoFn info, DecodeFn decode) {
    Limit();
    Info i;
    info(data, i);
    Bitmap b;
    if (decode(data, b) && b.pixels.size() != size_t(b.width) * b.height) __builtin_trap();
}

}  // namespace

NK_FUZZ_TARGET(picture_bmp, ".bmp .dib") { Both(data, detail::BmpInfo, detail::BmpDecode); }
NK_FUZZ_TARGET(picture_tga, ".tga") { Both(data, detail::TgaInfo, detail::TgaDecode); }
NK_FUZZ_TARGET(picture_png, ".png") { Both(data, detail::PngInfo, detail::PngDecode); }
NK_FUZZ_TARGET(picture_jpeg, ".jpg") { Both(data, detail::JpegInfo, detail::JpegDecode); }

NK_FUZZ_TARGET(picture_dds, ".dds") {
    Limit();
    Info i;
    detail::DdsInfo(data, i);
    Layers layers;
    detail::DdsDecode(data, layers, false);
    detail::DdsDecode(data, layers, true);
    std::span<const uint8_t> bytes;
    for (int face = 0; face < 6; ++face)
        for (int level = 0; level < 16; ++level) detail::DdsStoredLevel(data, face, level, bytes);
}

// The public entry points, which pick the reader by content.
NK_FUZZ_TARGET(picture_any, "") {
    Limit();
    Info i;
    ReadInfo(data, i);
    Bitmap b;
    Decode(data, b);
    Layers layers;
    DecodeLayers(data, layers);
}
