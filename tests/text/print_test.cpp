// The print layer: the print position, scrolling at the bottom, typed input.
#include "engine/platform/os/messages.h"
#include "engine/platform/os/testing.h"
#include "engine/text/canvas.h"
#include "engine/text/state.h"
#include "tests/text/fixture.h"

namespace nk {
namespace {

using testing::Bounds;
using testing::Lit;
using testing::Screen;

using PrintLayer = testing::TextTest;

constexpr int kLine = 15;  // Fixedsys
// SDL scancodes of the keys the tests press.
constexpr int kScancodeReturn = 40;
constexpr int kScancodeEscape = 41;
constexpr int kScancodeBackspace = 42;

void Press(int scancode) {
    os::InjectEvent(os::Event::Key(scancode, true));
    os::InjectEvent(os::Event::Key(scancode, false));
}

TEST_F(PrintLayer, PrintMovesThePrintPosition) {
    CoreData* core = GetCoreData();
    Print("abc");
    EXPECT_EQ(core->textCursorX, 24);
    EXPECT_EQ(core->textCursorY, 0);
    PrintLine(int64_t{-1234567890123});
    EXPECT_EQ(core->textCursorX, 0);
    EXPECT_EQ(core->textCursorY, kLine);
    PrintLine();
    EXPECT_EQ(core->textCursorY, 2 * kLine);
    Print(2.5f);
    EXPECT_EQ(core->textCursorX, 3 * 8);
    SetCursor(100, 200);
    Print(7);
    EXPECT_EQ(core->textCursorX, 108);
    Print(static_cast<const char*>(nullptr));
    EXPECT_EQ(core->textCursorX, 108);
    ClearScreen();
    EXPECT_EQ(core->textCursorX, 0);
    EXPECT_EQ(core->textCursorY, 0);
    EXPECT_TRUE(Lit(ReadScreen()).Empty());
}

TEST_F(PrintLayer, PrintedTextIsWhereTextWouldDrawIt) {
    SetCursor(30, 40);
    Print("Print");
    Screen printed = ReadScreen();
    ClearScreen();
    Text(30, 40, "Print");
    EXPECT_EQ(printed, ReadScreen());
}

// On the last line a new line moves the screen up by the overflow, clears the
// band it frees with the paper colour and leaves the position on the last line.
TEST_F(PrintLayer, NewLinePastTheBottomScrollsByTheOverflow) {
    CoreData* core = GetCoreData();
    Text(0, 100, "MARK");
    struct Case {
        int y;
        int overflow;
    } cases[] = {{480 - kLine, kLine}, {470, 20}, {0, 0}};
    for (const Case& c : cases) {
        ClearScreen();
        Text(0, 100, "MARK");
        Screen before = ReadScreen();
        SetCursor(0, c.y);
        PrintLine("");
        EXPECT_EQ(core->textCursorX, 0);
        EXPECT_EQ(core->textCursorY, c.overflow ? 480 - kLine : c.y + kLine) << c.y;
        Screen after = ReadScreen();
        Bounds was = Lit(before), now = Lit(after);
        EXPECT_EQ(now.top, was.top - c.overflow) << c.y;
        EXPECT_EQ(now.bottom, was.bottom - c.overflow) << c.y;
        for (int y = 0; y + c.overflow < after.height; ++y)
            for (int x = 0; x < 64; ++x)
                ASSERT_EQ(after.At(x, y), before.At(x, y + c.overflow)) << x << "," << y;
    }
}

TEST_F(PrintLayer, ScrolledBandTakesThePaperColour) {
    CoreData* core = GetCoreData();
    core->paperColour = 0xFF00FF00;
    SetCursor(0, 480 - kLine);
    PrintLine("");
    Screen s = ReadScreen();
    EXPECT_EQ(s.Rgb(5, 479), 0x00FF00u);
    EXPECT_EQ(s.Rgb(5, 480 - kLine), 0x00FF00u);
    EXPECT_EQ(s.Rgb(5, 480 - kLine - 1), 0u);
}

TEST_F(PrintLayer, InputReadsTypedCharactersUntilReturn) {
    CoreData* core = GetCoreData();
    SetCursor(16, 30);
    os::InjectEvent(os::Event::Typed("abc"));
    Press(kScancodeBackspace);
    os::InjectEvent(os::Event::Typed("d\xC3\xA9"));  // "d" and e acute
    Press(kScancodeReturn);
    os::InjectEvent(os::Event::Typed("next"));  // after Return: not read
    char* line = Input(nullptr);
    ASSERT_NE(line, nullptr);
    EXPECT_STREQ(line, "abd\xE9");
    Free(line);
    EXPECT_EQ(core->textCursorX, 0);
    EXPECT_EQ(core->textCursorY, 30 + kLine);
    // The echo stays on screen without the removed character.
    Screen echoed = ReadScreen();
    ClearScreen();
    Text(16, 30, "abd\xE9");
    Bounds a = Lit(echoed), b = Lit(ReadScreen());
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, b.right);
}

TEST_F(PrintLayer, InputNumbersAndEscape) {
    os::InjectEvent(os::Event::Typed("-42"));
    Press(kScancodeReturn);
    EXPECT_EQ(InputInteger(), -42);
    // Escape also ends the input; kept from quitting the program here.
    CoreData* core = GetCoreData();
    core->escapeEnabled = 0;
    os::InjectEvent(os::Event::Typed("2.5"));
    Press(kScancodeEscape);
    EXPECT_DOUBLE_EQ(InputDouble(), 2.5);
    core->escapeEnabled = 1;
}

TEST_F(PrintLayer, BackspaceClearsTheEchoedCharacter) {
    os::InjectEvent(os::Event::Typed("WW"));
    Press(kScancodeBackspace);
    Press(kScancodeBackspace);
    Press(kScancodeReturn);
    char* line = Input(nullptr);
    EXPECT_STREQ(line, "");
    Free(line);
    EXPECT_TRUE(Lit(ReadScreen()).Empty());
}

}  // namespace
}  // namespace nk

namespace nk {
namespace {

using testing::Lit;

// Before the display starts the print layer draws on its canvas, which scrolls
// within the window's client area just as the screen does.
TEST_F(PrintLayer, WithoutTheDisplayPrintingGoesToTheCanvas) {
    text::CreateCanvas();
    ASSERT_TRUE(text::HasCanvas());
    text::Canvas& canvas = *text::State().canvas;
    const int h = text::CanvasMeasure("X").height;
    ASSERT_GT(h, 0);
    auto litRows = [&](int top, int bottom) {
        int lit = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < 40; ++x)
                lit += (canvas.pixels[y * canvas.width + x] & 0xFFFFFF) != 0;
        return lit;
    };
    SetCursor(0, 480 - h);
    PrintLine("X");
    EXPECT_EQ(GetCoreData()->textCursorY, 480 - h);
    EXPECT_GT(litRows(480 - 2 * h, 480 - h), 0);
    EXPECT_EQ(litRows(480 - h, 480), 0);
    text::PaintCanvas(GetCoreData()->mainWindow);
    ClearScreen();
    EXPECT_EQ(litRows(0, 480), 0);
    text::DestroyCanvas();
    EXPECT_FALSE(text::HasCanvas());
    EXPECT_TRUE(Lit(ReadScreen()).Empty());  // the screen was never touched
}

}  // namespace
}  // namespace nk
