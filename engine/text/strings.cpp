// The string functions. Every text result is a new block from the core's text
// service; the previous result handed back is freed.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/text/results.h"
#include "engine/text/text.h"

namespace nk {
namespace {

// Turns null into an empty view, so every function here treats a null text as the empty text; for
// example, Len(nullptr) is 0.
std::string_view View(const char* text) {
    return text ? std::string_view(text) : std::string_view();
}

template <typename... Args>
char* Formatted(char* previous, const char* format, Args... args) {
    char buffer[64];
    // snprintf returns the length it wanted to write, or a negative value on failure; a negative
    // value gives an empty result.
    int n = std::snprintf(buffer, sizeof buffer, format, args...);
    return text::TextResult(previous, std::string_view(buffer, n > 0 ? static_cast<size_t>(n) : 0));
}

template <typename Map>
char* Mapped(char* previous, const char* source, Map map) {
    // Works on a copy and passes each byte to the map as unsigned, so codes 128..255 arrive as
    // positive values and the case maps leave them unchanged.
    std::string s(View(source));
    for (char& c : s) c = static_cast<char>(map(static_cast<unsigned char>(c)));
    return text::TextResult(previous, s);
}

}  // namespace

char* Bin(char* previous, int value) {
    char digits[34] = "%";
    auto bits = static_cast<uint32_t>(value);
    // The most significant bit comes first, after the leading %. Value 5 gives % then 29 zeros and
    // 101, and a negative value shows its two's-complement bits.
    for (int i = 0; i < 32; ++i) digits[1 + i] = (bits >> (31 - i)) & 1 ? '1' : '0';
    return text::TextResult(previous, std::string_view(digits, 33));
}

char* Chr(char* previous, int value) {
    char c = static_cast<char>(value);
    // The one-byte view keeps a zero code, so Chr(0) gives a block whose first byte is 0, which
    // reads as empty text.
    return text::TextResult(previous, std::string_view(&c, 1));
}

char* Hex(char* previous, int value) {
    // The cast to unsigned prints a negative value as its bit pattern, so -1 gives FFFFFFFF with a
    // 32-bit int.
    return Formatted(previous, "%X", static_cast<unsigned>(value));
}

char* Left(char* previous, const char* text, int count) {
    std::string_view s = View(text);
    if (count < 1) return text::TextResult(previous, {});
    // substr clamps the count to the length, so Left("abc", 10) gives "abc".
    return text::TextResult(previous, s.substr(0, static_cast<size_t>(count)));
}

char* Right(char* previous, const char* text, int count) {
    std::string_view s = View(text);
    if (count < 1) return text::TextResult(previous, {});
    // Taking the smaller of length and count keeps the start at 0 or later: Right("hello", 3)
    // starts at 5 - 3 = 2 and gives "llo".
    size_t n = std::min(s.size(), static_cast<size_t>(count));
    return text::TextResult(previous, s.substr(s.size() - n));
}

char* Mid(char* previous, const char* text, int position) {
    std::string_view s = View(text);
    // Positions outside 1..length give empty text, while Mid("abc", 2) gives "b".
    if (position < 1 || static_cast<size_t>(position) > s.size())
        return text::TextResult(previous, {});
    return text::TextResult(previous, s.substr(static_cast<size_t>(position) - 1, 1));
}

// Case changes touch the ASCII letters only, as the C locale does.
char* Lower(char* previous, const char* text) {
    return Mapped(previous, text,
                  [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
}

char* Upper(char* previous, const char* text) {
    return Mapped(previous, text,
                  [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
}

// A float is widened to double and printed to 12 significant digits, while the double overload
// prints 16.
char* Str(char* previous, float value) {
    return Formatted(previous, "%.12g", static_cast<double>(value));
}
char* Str(char* previous, int value) { return Formatted(previous, "%d", value); }
char* Str(char* previous, double value) { return Formatted(previous, "%.16g", value); }

char* Space(char* previous, int count) {
    // A negative count gives the empty text in a two-byte block.
    if (count < 0) return text::NewText(previous, 2);
    // The extra byte is the terminator that NewText's zeroing leaves after the spaces, so Space(3)
    // takes a 4-byte block.
    char* block = text::NewText(previous, static_cast<size_t>(count) + 1);
    if (block) std::memset(block, ' ', static_cast<size_t>(count));
    return block;
}

int Len(const char* text) { return static_cast<int>(View(text).size()); }

// atof reads the leading number and gives 0 when there is none; the double is then narrowed to
// float.
float Val(const char* text) { return text ? static_cast<float>(std::atof(text)) : 0.0f; }

// The code is read as unsigned, so it lies in 0..255. An empty text gives 0, the code of its
// terminator.
int Asc(const char* text) { return text ? static_cast<unsigned char>(text[0]) : 0; }

// Through View, null and "" compare equal. The comparison is byte by byte and case-sensitive.
bool CompareText(const char* a, const char* b) { return View(a) == View(b); }

char* ReverseText(char* text) {
    if (!text) return text;
    // Swaps from both ends inward until they meet, so texts of 0 or 1 characters stay as they are.
    for (size_t i = 0, j = std::strlen(text); i + 1 < j; ++i, --j) std::swap(text[i], text[j - 1]);
    return text;
}

int FindText(const char* text, const char* what) {
    if (!text || !what) return 0;
    const char* at = std::strstr(text, what);
    // strstr finds the first match, and the offset is made 1-based so that 0 can mean absent. An
    // empty what matches at 1.
    return at ? static_cast<int>(at - text) + 1 : 0;
}

int FindText(const char* text, int character) {
    // A low byte of 0 would make strchr find the terminator, so it counts as absent. strchr
    // converts the value to char, so 321 finds 'A'.
    if (!text || (character & 0xFF) == 0) return 0;
    const char* at = std::strchr(text, character);
    return at ? static_cast<int>(at - text) + 1 : 0;
}

}  // namespace nk
