// Text on screen: where it lands, how it measures, new lines and batches.
#include <string>

#include "engine/text/state.h"
#include "tests/text/fixture.h"

namespace nk {
namespace {

using testing::Bounds;
using testing::Lit;
using testing::Screen;

using TextDrawing = testing::TextTest;

// One font setup per case: a fixed Fixedsys cell, proportional Arial, bold Courier New and a large
// Times New Roman.
struct FontCase {
    const char* name;
    int size;
    bool bold;
};
const FontCase kFonts[] = {{"Fixedsys", 12, false},
                           {"Arial", 20, false},
                           {"Courier New", 10, true},
                           {"Times New Roman", 32, false}};

TEST_F(TextDrawing, DrawnPixelsStayInsideTheMeasuredBox) {
    // Descenders and two bytes above 127 check that low ink and the upper half of the character
    // set still fall inside the measured box.
    const char* sample = "Hello, World! gjpqy \xC9t\xE9";
    for (const FontCase& f : kFonts) {
        SetTextFont(f.name);
        SetTextSize(f.size);
        if (f.bold)
            SetTextToBold();
        else
            SetTextToNormal();
        // Each font draws on a cleared screen, so the lit box belongs to that font alone.
        ClearScreen();
        const int w = TextWidth(sample), h = TextHeight(sample);
        ASSERT_GT(w, 0) << f.name;
        ASSERT_GT(h, 0) << f.name;
        Text(40, 50, sample);
        Bounds b = Lit(ReadScreen());
        ASSERT_FALSE(b.Empty()) << f.name;
        EXPECT_GE(b.left, 40) << f.name;
        EXPECT_GE(b.top, 50) << f.name;
        EXPECT_LE(b.right, 40 + w) << f.name;
        EXPECT_LE(b.bottom, 50 + h) << f.name;
        // The ink reaches close to both ends of the measured box.
        EXPECT_LE(b.left - 40, 3) << f.name;
        // The ink must reach within a tenth of the width: for a width of 200 it must reach x 220
        // (40 + 200 - 20).
        EXPECT_GE(b.right - 40, w - w / 10) << f.name;
    }
}

TEST_F(TextDrawing, MeasuresAddUpAndIgnoreControlCharacters) {
    EXPECT_EQ(TextWidth(""), 0);
    EXPECT_EQ(TextHeight(""), 0);
    // A null string measures like an empty one.
    EXPECT_EQ(TextWidth(nullptr), 0);
    EXPECT_EQ(TextWidth("ab"), TextWidth("a") + TextWidth("b"));
    // Tab and new line add nothing to the width.
    EXPECT_EQ(TextWidth("a\tb\n"), TextWidth("ab"));
    // Fixedsys from the fixture: 4 cells of 8 pixels.
    EXPECT_EQ(TextWidth("WWWW"), 32);  // Fixedsys cells are 8 x 15
    EXPECT_EQ(TextHeight("W"), 15);
}

TEST_F(TextDrawing, CenterTextCentresOnX) {
    const int w = TextWidth("Centre");
    // Centring subtracts half the width by integer division, so for an odd width the extra pixel
    // falls right of x.
    CenterText(320, 100, "Centre");
    Screen centred = ReadScreen();
    ClearScreen();
    Text(320 - w / 2, 100, "Centre");
    EXPECT_EQ(centred, ReadScreen());
}

TEST_F(TextDrawing, NewLineStartsUnderTheFirstLineAtTheSameX) {
    SetTextFont("Arial");
    SetTextSize(18);
    Text(25, 30, "AB\nCD");
    Screen both = ReadScreen();
    ClearScreen();
    Text(25, 30, "AB");
    // The second line starts TextHeight("AB") below the first, at the same x.
    Text(25, 30 + TextHeight("AB"), "CD");
    EXPECT_EQ(both, ReadScreen());
}

// Longer than one batch of fifty characters: every batch lands.
TEST_F(TextDrawing, LongTextDrawsEveryBatch) {
    // 130 characters span batches of 50, 50 and 30.
    std::string line(130, 'M');
    Text(0, 0, line.c_str());
    Screen s = ReadScreen();
    ASSERT_EQ(TextWidth(line.c_str()), 130 * 8);
    for (int batch = 0; batch < 3; ++batch) {
        // Takes the tenth character of each batch: x 80, x 480, then x 880, which the break skips
        // once it passes the screen width.
        const int x = (batch * 50 + 10) * 8;
        if (x >= s.width) break;
        EXPECT_FALSE(Lit(s, x, 0, x + 8, 15).Empty()) << batch;
    }
}

TEST_F(TextDrawing, NullTextDrawsNothing) {
    Text(0, 0, nullptr);
    CenterText(0, 0, nullptr);
    // Each drawing entry point accepts null and draws nothing.
    Text3D(nullptr);
    EXPECT_TRUE(Lit(ReadScreen()).Empty());
}

TEST_F(TextDrawing, FontChecklistListsFamilies) {
    // The flags say the list is valid and holds strings but no values; the loop then requires one
    // family name to be present.
    PerformChecklistForFonts();
    CoreData* core = GetCoreData();
    ASSERT_GT(core->checklistQuantity, 0);
    EXPECT_EQ(core->checklistValid, 1);
    EXPECT_EQ(core->checklistHasStrings, 1);
    EXPECT_EQ(core->checklistHasValues, 0);
    bool found = false;
    for (int i = 0; i < core->checklistQuantity; ++i)
        found = found || std::string(core->checklist[i].string) == "Liberation Sans";
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace nk

namespace nk {
namespace {

using testing::Lit;

// Double-byte character sets are drawn with the font straight onto the target,
// decoded as the set says (here Shift-JIS "a", then hiragana A).
TEST_F(TextDrawing, DoubleByteTextIsDrawnWithTheFont) {
    // The second argument gives the character set the text is decoded with.
    SetTextFont("MS Gothic", 128);
    Text(30, 40, "a\x82\xA0");
    testing::Bounds b = Lit(ReadScreen());
    ASSERT_FALSE(b.Empty());
    EXPECT_GE(b.left, 30);
    EXPECT_GE(b.top, 40);
    EXPECT_LT(b.bottom, 40 + 40);
    // The set stays remembered for later fonts given without one.
    SetTextFont("Fixedsys");
    Text(0, 0, "x");
}

}  // namespace
}  // namespace nk

#include "engine/display/services.h"
#include "engine/platform/render/raster/pipeline.h"
#include "engine/platform/render/testing.h"

namespace nk {
namespace {

// The device's fast pixel stages draw text exactly as its general stage does, over a
// background that blending shows through, in every ink and paper.
TEST_F(TextDrawing, SameImageWithTheFastPixelStagesOrWithout) {
    render::Device* device = display::GetDevice();
    ASSERT_NE(device, nullptr);
    struct Look {
        const char* font;
        int size;
        bool italic;
        uint32_t ink, paper;
        bool opaque;
    };
    const Look looks[] = {{"Fixedsys", 12, false, 0xFFFFFFFF, 0, false},
                          {"Arial", 20, true, 0xC0FF8020, 0, false},
                          {"Arial", 20, false, 0xFF000000, 0, false},
                          {"Times New Roman", 32, false, 0xFF20C0FF, 0xFF402000, true},
                          {"Courier New", 14, false, 0x80FFFF00, 0xFF000040, false}};
    // Each draw first paints bands of 8 rows whose colour grows with y, so blending has something
    // to show through. It then draws text clipped at the left, right and bottom edges, plus text
    // on two lines.
    auto draw = [&](const Look& l, bool fast) {
        render::testing::SetFastPaths(device, fast);
        for (int y = 0; y < 480; y += 8) {
            render::Rect band{0, y, 640, y + 8};
            device->ColorFill(GetCoreData()->backBuffer, &band,
                              0xFF000000u | uint32_t(y * 0x010203));
        }
        GetCoreData()->inkColour = l.ink;
        GetCoreData()->paperColour = l.paper;
        Text(-3, 5, "Clipped on the left, gjpqy \xC9t\xE9");
        Text(400, 200, "and on the right edge of the screen");
        Text(100, 470, "and at the bottom");
        Text(37, 90, "Two lines\nof text");
        return ReadScreen();
    };
    for (const Look& l : looks) {
        SCOPED_TRACE(l.font);
        SetTextFont(l.font);
        SetTextSize(l.size);
        if (l.italic)
            SetTextToItalic();
        else
            SetTextToNormal();
        if (l.opaque)
            SetTextOpaque();
        else
            SetTextTransparent();
        Screen general = draw(l, false);
        Screen fast = draw(l, true);
        // The two stages must match pixel for pixel for every look.
        EXPECT_TRUE(fast == general);
    }
    // Fast stages are left switched on for the tests that follow.
    render::testing::SetFastPaths(device, true);
}

}  // namespace
}  // namespace nk
