/*
 * Feeds any bytes, as text, to both FTP listing parsers and discards the results; only crashes
 * count.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/platform/ftp/listing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    nk::ftp::ParseMachineListing(text);
    nk::ftp::ParseListing(text);
    return 0;
}
