// Font names to font files through fontconfig, and the list of families.
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <tuple>

#include "engine/platform/fonts/fonts.h"
#include "engine/platform/fonts/resolve.h"

namespace nk::fonts {
namespace {

struct Alias {
    const char* name;
    const char* family;
};

// Windows names to the free faces made to match them (lower case on the left).
constexpr Alias kAliases[] = {
    {"arial", "Liberation Sans"},
    {"helvetica", "Liberation Sans"},
    {"ms sans serif", "Liberation Sans"},
    {"microsoft sans serif", "Liberation Sans"},
    {"times new roman", "Liberation Serif"},
    {"times", "Liberation Serif"},
    {"ms serif", "Liberation Serif"},
    {"courier new", "Liberation Mono"},
    {"courier", "Liberation Mono"},
    {"fixedsys", "DejaVu Sans Mono"},
    {"terminal", "DejaVu Sans Mono"},
    {"system", "DejaVu Sans"},
    {"tahoma", "DejaVu Sans"},
    {"verdana", "DejaVu Sans"},
};

// Names of raster originals that come in one size only; their stand-in is drawn
// at that size whatever size is asked (see Resolve).
constexpr const char* kRasterLike[] = {"fixedsys", "terminal"};

std::string Lower(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A language that makes fontconfig prefer a face covering the character set.
const char* LanguageOf(int charset) {
    switch (charset) {
        case 128: return "ja";
        case 129:
        case 130: return "ko";
        case 134: return "zh-cn";
        case 136: return "zh-tw";
        case 161: return "el";
        case 177: return "he";
        case 178: return "ar";
        case 204: return "ru";
        case 222: return "th";
        default: return nullptr;
    }
}

bool EnsureConfig() {
    static bool ok = FcInit() == FcTrue;
    return ok;
}

FaceFile Match(const std::string& family, bool bold, bool italic, int charset) {
    FaceFile result;
    if (!EnsureConfig()) return result;
    FcPattern* pattern = FcPatternCreate();
    if (!family.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    if (const char* lang = LanguageOf(charset))
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult fcResult = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &fcResult);
    if (match) {
        FcChar8* file = nullptr;
        FcChar8* matchedFamily = nullptr;
        int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            result.path = reinterpret_cast<const char*>(file);
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
            FcPatternGetInteger(match, FC_SLANT, 0, &slant);
            if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch)
                result.family = reinterpret_cast<const char*>(matchedFamily);
            result.index = index;
            result.hasBold = weight >= FC_WEIGHT_DEMIBOLD;
            result.hasItalic = slant != FC_SLANT_ROMAN;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return result;
}

}  // namespace

FaceFile Resolve(const std::string& name, bool bold, bool italic, int charset) {
    // Matching costs a few milliseconds and the text module rebuilds its font on
    // every colour change with paper set, so answers are kept.
    using Key = std::tuple<std::string, bool, bool, int>;
    static std::map<Key, FaceFile> cache;
    std::string lower = Lower(name);
    Key key{lower, bold, italic, charset};
    if (auto it = cache.find(key); it != cache.end()) return it->second;

    std::string family = name;
    for (const Alias& a : kAliases)
        if (lower == a.name) family = a.family;
    FaceFile face = Match(family, bold, italic, charset);
    for (const char* raster : kRasterLike)
        if (lower == raster) face.rasterLike = true;
    cache.emplace(key, face);
    return face;
}

std::vector<std::string> ListFamilies() {
    std::vector<std::string> names;
    if (!EnsureConfig()) return names;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    std::set<std::string> unique;
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* family = nullptr;
            // A face may list several family names; the first is its main one.
            if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
                unique.insert(reinterpret_cast<const char*>(family));
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    names.assign(unique.begin(), unique.end());
    return names;
}

}  // namespace nk::fonts
