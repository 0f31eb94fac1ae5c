/*
 * Supplies text blocks through the core's CreateDeleteString service and the runtime's arithmetic,
 * conversion and text-comparison commands. Division and modulo by 0 give 0 instead of trapping,
 * and conversions from double truncate toward zero. Text commands that replace a text take the old
 * one as previous and free it only after the new one is built.
 */
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/host.h"
#include "engine/runtime/block.h"

namespace nk {

namespace runtime {

char* AllocateText(size_t length) {
    auto service = GetCoreData()->CreateDeleteString;
    // The service is given the block size, length plus the terminator, which has to fit in 32
    // bits; a size of 0 asks it to free instead, as FreeText does.
    if (!service || length >= UINT32_MAX) return nullptr;
    char* block = nullptr;
    service(&block, uint32_t(length + 1));
    // Only the terminator is written here; NewText copies the characters before it.
    if (block) block[length] = '\0';
    return block;
}

char* NewText(const char* text, size_t length) {
    char* block = AllocateText(length);
    if (block && length) std::memcpy(block, text, length);
    return block;
}

void FreeText(char* text) {
    auto service = GetCoreData()->CreateDeleteString;
    if (text && service) service(&text, 0);
}

}  // namespace runtime

// Wrapping arithmetic goes through the unsigned types, where overflow is defined.
int DivideInteger(int a, int b) {
    if (b == 0) return 0;
    // Dividing by -1 is negation done in unsigned arithmetic, so INT_MIN / -1 gives INT_MIN
    // instead of trapping; modulo by -1 is always 0 and is returned directly for the same reason.
    return b == -1 ? int(0u - uint32_t(a)) : a / b;
}
int ModInteger(int a, int b) { return b == 0 || b == -1 ? 0 : a % b; }
int PowerInteger(int base, int exponent) {
    // Through double pow, so results outside int range become INT_MIN: 2^31 gives INT_MIN, and
    // 2^-1 = 0.5 gives 0.
    return ToInteger(std::pow(double(base), double(exponent)));
}

float DivideFloat(float a, float b) { return b == 0 ? 0.0f : a / b; }
float ModFloat(float a, float b) { return b == 0 ? 0.0f : std::fmod(a, b); }
float PowerFloat(float base, float exponent) { return std::pow(base, exponent); }
double DivideDouble(double a, double b) { return b == 0 ? 0.0 : a / b; }
double ModDouble(double a, double b) { return b == 0 ? 0.0 : std::fmod(a, b); }

int64_t AddInt64(int64_t a, int64_t b) { return int64_t(uint64_t(a) + uint64_t(b)); }
int64_t SubtractInt64(int64_t a, int64_t b) { return int64_t(uint64_t(a) - uint64_t(b)); }
int64_t MultiplyInt64(int64_t a, int64_t b) { return int64_t(uint64_t(a) * uint64_t(b)); }
int64_t DivideInt64(int64_t a, int64_t b) {
    if (b == 0) return 0;
    return b == -1 ? int64_t(0 - uint64_t(a)) : a / b;
}
int64_t ModInt64(int64_t a, int64_t b) { return b == 0 || b == -1 ? 0 : a % b; }

namespace {
// Truncation toward zero; values that do not fit (and NaN) give the type's lowest value,
// as the processor's own conversion does.
template <typename T>
T Truncate(double value) {
    constexpr double low = double(std::numeric_limits<T>::min());
    constexpr double high = -low;  // 2^(bits-1), the first value that does not fit
    // NaN fails both comparisons. For int32 the accepted range is (-2147483649, 2147483648), so
    // -2147483648.9 still truncates to the minimum exactly.
    return value > low - 1 && value < high ? T(value) : std::numeric_limits<T>::min();
}
}  // namespace

int ToInteger(double value) { return Truncate<int32_t>(value); }
int64_t ToInt64(double value) { return Truncate<int64_t>(value); }
// The narrow forms wrap the wider result: ToDword(-1) is 4294967295, ToWord(70000) is 4464 and
// ToByte(300) is 44.
uint32_t ToDword(double value) { return uint32_t(Truncate<int64_t>(value)); }
uint16_t ToWord(double value) { return uint16_t(Truncate<int32_t>(value)); }
uint8_t ToByte(double value) { return uint8_t(Truncate<int32_t>(value)); }

namespace {
const char* OrEmpty(const char* text) { return text ? text : ""; }

// Ordering with a null operand is only pointer equality; otherwise the byte order decides.
template <typename Ordered>
int Order(const char* a, const char* b, bool orEqual, Ordered ordered) {
    // Unlike TextEqual, which reads null as empty, a null here is never less or greater than
    // anything and equals only another null.
    if (!a || !b) return orEqual && a == b ? 1 : 0;
    return ordered(std::strcmp(a, b)) ? 1 : 0;
}
}  // namespace

int TextEqual(const char* a, const char* b) { return std::strcmp(OrEmpty(a), OrEmpty(b)) == 0; }
int TextNotEqual(const char* a, const char* b) { return !TextEqual(a, b); }
int TextLess(const char* a, const char* b) {
    return Order(a, b, false, [](int c) { return c < 0; });
}
int TextGreater(const char* a, const char* b) {
    return Order(a, b, false, [](int c) { return c > 0; });
}
int TextLessEqual(const char* a, const char* b) {
    return Order(a, b, true, [](int c) { return c <= 0; });
}
int TextGreaterEqual(const char* a, const char* b) {
    return Order(a, b, true, [](int c) { return c >= 0; });
}

char* ConcatenateText(char* previous, const char* a, const char* b) {
    size_t la = std::strlen(OrEmpty(a)), lb = std::strlen(OrEmpty(b));
    // Both lengths are taken and the bytes copied before previous is freed, so a or b may be
    // previous itself, as in s = s + t; a failed allocation still frees previous and returns null.
    char* result = runtime::AllocateText(la + lb);
    if (result) {
        std::memcpy(result, OrEmpty(a), la);
        std::memcpy(result + la, OrEmpty(b), lb);
    }
    runtime::FreeText(previous);
    return result;
}

char* AssignText(char* previous, const char* text) {
    // A null text gives a null result, not an empty text.
    char* result = text ? runtime::NewText(text, std::strlen(text)) : nullptr;
    runtime::FreeText(previous);
    return result;
}

}  // namespace nk
