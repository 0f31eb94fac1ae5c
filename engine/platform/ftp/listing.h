// Directory listings as servers send them. Lines that cannot be read are skipped; nothing
// here fails.
#pragma once
#include <string_view>
#include <vector>

#include "engine/platform/ftp/ftp.h"

namespace nk::ftp {

// Machine-readable listing ("type=file;size=12; name" lines); "." and ".." are dropped.
std::vector<Entry> ParseMachineListing(std::string_view text);
// Classic listing in the Unix "ls -l" form or the DOS form ("01-31-24  10:00AM  <DIR>  name").
std::vector<Entry> ParseListing(std::string_view text);

}  // namespace nk::ftp
