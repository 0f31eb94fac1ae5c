/*
 * Pins down the runtime's arithmetic, conversion and text comparison helpers. Zero divisors give 0
 * instead of trapping, integer overflow wraps, and conversions from double truncate toward zero,
 * with out-of-range and NaN values becoming the type's minimum or wrapping for the unsigned types.
 * Null texts equal empty ones, but ordered comparisons with a null only hold when both are null.
 * The last test checks that assignment and concatenation work when the old text is also an
 * operand.
 */
#include <climits>
#include <cmath>
#include <limits>

#include "tests/runtime/fixture.h"

namespace nk::test {
namespace {

TEST(Arithmetic, ZeroDivisorsGiveZero) {
    EXPECT_EQ(DivideInteger(7, 0), 0);
    EXPECT_EQ(ModInteger(7, 0), 0);
    EXPECT_EQ(DivideFloat(1.5f, 0.0f), 0.0f);
    EXPECT_EQ(ModFloat(1.5f, 0.0f), 0.0f);
    EXPECT_EQ(DivideDouble(1.5, 0.0), 0.0);
    EXPECT_EQ(ModDouble(1.5, -0.0), 0.0);
    EXPECT_EQ(DivideInt64(7, 0), 0);
    EXPECT_EQ(ModInt64(7, 0), 0);

    // Division truncates toward zero: -7 / 2 is -3, and the remainder takes the dividend's sign,
    // -1.
    EXPECT_EQ(DivideInteger(-7, 2), -3);
    EXPECT_EQ(ModInteger(-7, 2), -1);
    // INT_MIN / -1 does not fit, and it gives INT_MIN with a remainder of 0.
    EXPECT_EQ(DivideInteger(INT_MIN, -1), INT_MIN);  // wraps instead of trapping
    EXPECT_EQ(ModInteger(INT_MIN, -1), 0);
    EXPECT_EQ(DivideInt64(INT64_MIN, -1), INT64_MIN);
    EXPECT_EQ(ModFloat(7.5f, 2.0f), 1.5f);
    EXPECT_EQ(DivideFloat(3.0f, 2.0f), 1.5f);
}

TEST(Arithmetic, PowersAndWrapping64) {
    EXPECT_EQ(PowerInteger(2, 10), 1024);
    // 2 to the -1 is 0.5, which truncates to 0. 2 to the 40 lies outside the int range, and the
    // result is the same INT_MIN that ToInteger gives for out-of-range values.
    EXPECT_EQ(PowerInteger(2, -1), 0);        // 0.5 truncated
    EXPECT_EQ(PowerInteger(2, 40), INT_MIN);  // does not fit
    EXPECT_EQ(PowerFloat(9.0f, 0.5f), 3.0f);
    EXPECT_EQ(AddInt64(INT64_MAX, 1), INT64_MIN);
    EXPECT_EQ(SubtractInt64(INT64_MIN, 1), INT64_MAX);
    // 2^40 * 2^20 = 2^60 fits in 64 bits, so no wrap happens here.
    EXPECT_EQ(MultiplyInt64(1ll << 40, 1 << 20), 1ll << 60);
    EXPECT_EQ(DivideInt64(-9, 4), -2);
}

TEST(Conversions, TruncateTowardZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(ToInteger(2.9), 2);
    EXPECT_EQ(ToInteger(-2.9), -2);
    // Out-of-range values and NaN become INT_MIN. -2147483648.5 truncates to INT_MIN itself, and
    // 2147483647.9 truncates to INT_MAX.
    EXPECT_EQ(ToInteger(3e9), INT_MIN);
    EXPECT_EQ(ToInteger(nan), INT_MIN);
    EXPECT_EQ(ToInteger(-2147483648.5), INT_MIN);
    EXPECT_EQ(ToInteger(2147483647.9), INT_MAX);
    EXPECT_EQ(ToInt64(-1e300), INT64_MIN);
    // 1e15 + 0.5 is exact in a double, so the half is truncated away.
    EXPECT_EQ(ToInt64(1e15 + 0.5), 1000000000000000ll);
    EXPECT_EQ(ToDword(4294967295.0), 4294967295u);
    // Unsigned targets wrap: 65537 gives 1 as a word, -1 gives 255 as a byte, and 256.7 truncates
    // to 256, which gives 0.
    EXPECT_EQ(ToWord(65537.0), 1);
    EXPECT_EQ(ToByte(-1.0), 255);
    EXPECT_EQ(ToByte(256.7), 0);
}

TEST(TextComparisons, NullRules) {
    const struct {
        const char *a, *b;
        int eq, ne, lt, gt, le, ge;
    } cases[] = {
        {"abc", "abd", 0, 1, 1, 0, 1, 0},
        {"b", "abc", 0, 1, 0, 1, 0, 1},
        {"same", "same", 1, 0, 0, 0, 1, 1},
        {nullptr, "", 1, 0, 0, 0, 0, 0},  // equal as texts, unequal as pointers
        {"", nullptr, 1, 0, 0, 0, 0, 0},
        {nullptr, nullptr, 1, 0, 0, 0, 1, 1},
        {nullptr, "x", 0, 1, 0, 0, 0, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (c.a ? c.a : "null") << " vs " << (c.b ? c.b : "null"));
        EXPECT_EQ(TextEqual(c.a, c.b), c.eq);
        EXPECT_EQ(TextNotEqual(c.a, c.b), c.ne);
        EXPECT_EQ(TextLess(c.a, c.b), c.lt);
        EXPECT_EQ(TextGreater(c.a, c.b), c.gt);
        EXPECT_EQ(TextLessEqual(c.a, c.b), c.le);
        EXPECT_EQ(TextGreaterEqual(c.a, c.b), c.ge);
    }
}

using TextTest = RuntimeTest;

TEST_F(TextTest, ConcatenationAndAssignment) {
    char* s = AssignText(nullptr, "abc");
    EXPECT_STREQ(s, "abc");
    // The old text s is also the left operand, so the result must be built before s is released.
    s = ConcatenateText(s, s, "def");  // the previous text may be an operand
    EXPECT_STREQ(s, "abcdef");
    // A null operand counts as an empty text; joining two nulls gives "" rather than null.
    s = ConcatenateText(s, nullptr, s);
    EXPECT_STREQ(s, "abcdef");
    s = ConcatenateText(s, nullptr, nullptr);
    EXPECT_STREQ(s, "");
    s = AssignText(s, s);
    EXPECT_STREQ(s, "");
    // Assigning null gives back null, not an empty text.
    s = AssignText(s, nullptr);
    EXPECT_EQ(s, nullptr);
}

}  // namespace
}  // namespace nk::test
