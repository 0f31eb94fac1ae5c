// Fuzz target of the readers of directory listings as FTP servers send them.
#include <string_view>

#include "engine/platform/ftp/listing.h"
#include "fuzz/harness/targets.h"

NK_FUZZ_TARGET(ftp_listing, ".txt") {
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    nk::ftp::ParseMachineListing(text);
    nk::ftp::ParseListing(text);
}
