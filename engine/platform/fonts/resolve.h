// Inside the fonts layer: which file serves a font request.
#pragma once
#include <string>

namespace nk::fonts {

struct FaceFile {
    std::string path;  // empty when nothing matched
    int index = 0;     // face inside the file
    std::string family;
    bool hasBold = false;     // the face is bold itself (else bold is synthesised)
    bool hasItalic = false;   // likewise for italic
    bool rasterLike = false;  // stands in for a one-size raster font
};

FaceFile Resolve(const std::string& name, bool bold, bool italic, int charset);

}  // namespace nk::fonts
