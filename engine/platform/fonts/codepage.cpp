// Character sets to Unicode. Windows-1252 is built in (it is what nearly every
// program uses); the other sets go through iconv.
#include <iconv.h>

#include <array>
#include <climits>
#include <cstdint>
#include <map>

#include "engine/platform/fonts/fonts.h"

namespace nk::fonts {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// 0x80..0x9F of Windows-1252; the rest of the set equals Latin-1.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC,       kReplacement, 0x201A,       0x0192, 0x2026, 0x2020,       0x2021,
    0x02C6,       0x2030,       0x0160,       0x2039, 0x0152, kReplacement, 0x017D,
    kReplacement, kReplacement, kReplacement, 0x2018, 0x2019, 0x201C,       0x201D,
    0x2022,       0x2013,       0x2014,       0x02DC, 0x2122, 0x0161,       0x203A,
    0x0153,       kReplacement, 0x017E,       0x0178};

char32_t Cp1252(uint8_t byte) {
    if (byte >= 0x80 && byte < 0xA0) return kCp1252High[byte - 0x80];
    return byte;
}

// iconv's name of a character set other than 1252; null when we treat it as 1252.
const char* IconvName(int charset) {
    switch (charset) {
        case 77: return "MACINTOSH";
        case kCharsetShiftJis: return "CP932";
        case kCharsetHangul: return "CP949";
        case 130: return "JOHAB";
        case kCharsetGb2312: return "CP936";
        case kCharsetBig5: return "CP950";
        case kCharsetGreek: return "CP1253";
        case 162: return "CP1254";
        case 163: return "CP1258";
        case 177: return "CP1255";
        case 178: return "CP1256";
        case 186: return "CP1257";
        case kCharsetRussian: return "CP1251";
        case 222: return "CP874";
        case kCharsetEastEurope: return "CP1250";
        case 255: return "CP437";
        default: return nullptr;
    }
}

// Converts with iconv, one character at a time so that a bad byte costs one
// replacement character and never the rest of the text.
std::u32string ConvertWithIconv(const char* name, const char* text, size_t length) {
    std::u32string out;
    iconv_t cd = iconv_open("UTF-32LE", name);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        for (size_t i = 0; i < length; ++i) out.push_back(Cp1252(static_cast<uint8_t>(text[i])));
        return out;
    }
    size_t i = 0;
    while (i < length) {
        // Try one byte, then two: every set here has characters of at most two bytes.
        bool done = false;
        for (size_t take = 1; take <= 2 && i + take <= length && !done; ++take) {
            char* in = const_cast<char*>(text + i);
            size_t inLeft = take;
            uint32_t code = 0;
            char* outPtr = reinterpret_cast<char*>(&code);
            size_t outLeft = sizeof code;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) &&
                inLeft == 0 && outLeft == 0) {
                out.push_back(static_cast<char32_t>(code));
                i += take;
                done = true;
            }
        }
        if (!done) {
            out.push_back(kReplacement);
            ++i;
        }
    }
    iconv_close(cd);
    return out;
}

// Single-byte sets are decoded through a table made once per set.
const std::array<char32_t, 256>& SingleByteTable(int charset) {
    static std::map<int, std::array<char32_t, 256>> tables;
    auto it = tables.find(charset);
    if (it != tables.end()) return it->second;
    std::array<char32_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        char byte = static_cast<char>(b);
        std::u32string one = ConvertWithIconv(IconvName(charset), &byte, 1);
        table[b] = one.size() == 1 ? one[0] : kReplacement;
    }
    return tables.emplace(charset, table).first->second;
}

}  // namespace

bool IsDoubleByteCharset(int charset) {
    return charset == kCharsetShiftJis || charset == kCharsetHangul || charset == kCharsetGb2312 ||
           charset == kCharsetBig5;
}

std::u32string Decode(const char* text, size_t length, int charset) {
    std::u32string out;
    if (!text) return out;
    const char* name = IconvName(charset);
    if (!name || charset == kCharsetSymbol) {
        out.reserve(length);
        for (size_t i = 0; i < length; ++i) out.push_back(Cp1252(static_cast<uint8_t>(text[i])));
        return out;
    }
    if (IsDoubleByteCharset(charset) || charset == 130) return ConvertWithIconv(name, text, length);
    const auto& table = SingleByteTable(charset);
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) out.push_back(table[static_cast<uint8_t>(text[i])]);
    return out;
}

int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    int64_t product = static_cast<int64_t>(number) * numerator;
    int64_t half = (denominator < 0 ? -static_cast<int64_t>(denominator) : denominator) / 2;
    bool negative = (product < 0) != (denominator < 0);
    int64_t magnitude = (product < 0 ? -product : product);
    int64_t div = denominator < 0 ? -static_cast<int64_t>(denominator) : denominator;
    int64_t result = (magnitude + half) / div;
    if (negative) result = -result;
    if (result > INT_MAX || result < INT_MIN) return -1;
    return static_cast<int>(result);
}

}  // namespace nk::fonts
