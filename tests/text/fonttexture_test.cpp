// When the font texture is built again, and what its colours look like on screen.
#include "engine/text/state.h"
#include "tests/text/fixture.h"

namespace nk {
namespace {

using testing::Bounds;
using testing::Lit;
using testing::Screen;

using FontTexture = testing::TextTest;

// Reads the text module's count of texture builds; the tests compare differences only.
int Builds() { return text::State().textureBuilds; }

TEST_F(FontTexture, RebuildsOnlyForRelevantChanges) {
    CoreData* core = GetCoreData();
    // A first draw builds the texture for the current settings, so each step below starts from a
    // settled state.
    Text(0, 0, "x");  // takes the current colours
    // With paper 0 the ink only tints at draw time, so ink changes rebuild nothing. Once paper is
    // set, ink is baked into the texels and every colour change rebuilds. A request for 150 reads
    // back as 100, so asking again for 150, or for 100, reuses that texture.
    struct Step {
        const char* what;
        void (*change)();
        bool rebuilds;
    } steps[] = {
        {"ink, paper 0", [] { GetCoreData()->inkColour = 0xFF00FF00; }, false},
        {"same ink", [] { GetCoreData()->inkColour = 0xFF00FF00; }, false},
        {"paper", [] { GetCoreData()->paperColour = 0xFF0000FF; }, true},
        {"ink over paper", [] { GetCoreData()->inkColour = 0xFFFF0000; }, true},
        {"paper back to 0", [] { GetCoreData()->paperColour = 0; }, true},
        {"size 150", [] { SetTextSize(150); }, true},
        {"size 150 again", [] { SetTextSize(150); }, false},
        {"size 100", [] { SetTextSize(100); }, false},
        {"size 12", [] { SetTextSize(12); }, true},
        {"bold", [] { SetTextToBold(); }, true},
        {"opaque", [] { SetTextOpaque(); }, true},
        {"font", [] { SetTextFont("Arial"); }, true},
    };
    for (const Step& step : steps) {
        const int before = Builds();
        step.change();
        Text(0, 0, "x");
        // Counted across the change and one draw: exactly one build, or none.
        EXPECT_EQ(Builds() - before, step.rebuilds ? 1 : 0) << step.what;
    }
    EXPECT_EQ(TextSize(), 12);
    SetTextSize(150);
    // Sizes above 100 read back as 100.
    EXPECT_EQ(TextSize(), 100);
    (void)core;
}

// A device change drops the texture and makes it again for the same font.
TEST_F(FontTexture, SurvivesADeviceRefresh) {
    SetTextFont("Arial");
    SetTextSize(20);
    const int width = TextWidth("Wide");
    ModuleEntries& m = Entries().module[kModuleText];
    // Argument 0 drops the device resources, which also drops the texture; argument 1 makes them
    // again.
    m.RefreshD3D(0);
    EXPECT_EQ(text::State().texture, nullptr);
    // Without a texture, Text draws nothing and does not fail.
    Text(0, 0, "nothing to draw with");
    EXPECT_TRUE(Lit(ReadScreen()).Empty());
    m.RefreshD3D(1);
    ASSERT_NE(text::State().texture, nullptr);
    EXPECT_EQ(TextWidth("Wide"), width);
    // TextFont returns a new string that the caller frees.
    char* name = TextFont(nullptr);
    EXPECT_STREQ(name, "Arial");
    Free(name);
    // Passing the core data a second time must leave the texture usable.
    m.PassCoreData(GetCoreData());  // again: nothing leaks, nothing breaks
    Text(0, 0, "Wide");
    EXPECT_FALSE(Lit(ReadScreen()).Empty());
}

TEST_F(FontTexture, SettingsReadBack) {
    SetTextFont("Times New Roman", 0);
    char* name = TextFont(nullptr);
    EXPECT_STREQ(name, "Times New Roman");
    Free(name);
    SetTextToBoldItalic();
    // Style values: italic 1, bold italic 3.
    EXPECT_EQ(TextStyle(), 3);
    SetTextToItalic();
    EXPECT_EQ(TextStyle(), 1);
    SetTextOpaque();
    EXPECT_EQ(TextBackgroundType(), 1);
    SetTextTransparent();
    EXPECT_EQ(TextBackgroundType(), 0);
    // Alpha comes first, then red, green and blue, packed as ARGB.
    SetTextColor(255, 1, 2, 3);
    EXPECT_EQ(GetCoreData()->inkColour, 0xFF010203u);
}

// Transparent text leaves the screen between glyphs alone; opaque text fills its
// cells with the paper colour.
TEST_F(FontTexture, OpaqueTextFillsItsCellsWithPaper) {
    CoreData* core = GetCoreData();
    core->inkColour = 0xFFFFFFFF;
    core->paperColour = 0xFF0000FF;
    const int w = TextWidth("  "), h = TextHeight("  ");
    ASSERT_GT(w, 0);
    // Spaces carry no ink, so transparent text lights nothing.
    Text(10, 10, "  ");
    EXPECT_TRUE(Lit(ReadScreen()).Empty());
    SetTextOpaque();
    Text(10, 10, "  ");
    Screen s = ReadScreen();
    Bounds b = Lit(s);
    // The paper fills exactly the measured box: w by h, from (10,10).
    EXPECT_EQ(b.left, 10);
    EXPECT_EQ(b.top, 10);
    EXPECT_EQ(b.right, 10 + w);
    EXPECT_EQ(b.bottom, 10 + h);
    // A pixel inside the cell shows pure paper blue.
    EXPECT_EQ(s.Rgb(11, 11), 0x0000FFu);
}

TEST_F(FontTexture, InkTintsTheGlyphsWhenPaperIsZero) {
    GetCoreData()->inkColour = 0xFFFF0000;
    Text(0, 0, "MMMM");
    Screen s = ReadScreen();
    bool red = false;
    for (uint32_t p : s.pixels) {
        // Red ink on white texels leaves green and blue at zero everywhere.
        EXPECT_EQ(p & 0x00FFFF, 0u);
        red = red || (p & 0xFF0000) == 0xFF0000;
    }
    EXPECT_TRUE(red);
}

}  // namespace
}  // namespace nk
