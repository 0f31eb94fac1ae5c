// The print layer: a print position, lines of text that scroll the screen
// when they pass the bottom of the window, and a typed line read with echo.
// Before the display starts it all goes to the canvas instead.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/core/host.h"
#include "engine/drawing/services.h"
#include "engine/text/canvas.h"
#include "engine/text/results.h"
#include "engine/text/state.h"
#include "engine/text/text.h"

namespace nk {
namespace {

CoreData* Core() { return text::State().link.core; }

// The height of a line of this text: its tallest glyph, or a space's.
int LineHeight(const char* text) {
    if (text::HasCanvas()) return text::CanvasMeasure(text).height;
    int height = TextHeight(text);
    return height ? height : TextHeight(" ");
}

// Fills a rectangle in the paper colour (the box draws in ink, so the two swap).
void FillWithPaper(int left, int top, int right, int bottom) {
    CoreData* core = Core();
    if (text::HasCanvas()) {
        text::CanvasFill(left, top, right, bottom, core->paperColour);
        return;
    }
    std::swap(core->inkColour, core->paperColour);
    Box(left, top, right, bottom);
    std::swap(core->inkColour, core->paperColour);
}

// Moves the print position to the next line; when that line would pass the
// bottom of the window, the screen moves up by the overflow.
void NewLine(int height) {
    CoreData* core = Core();
    core->textCursorX = 0;
    core->textCursorY += height;
    if (text::HasCanvas()) {
        const int bottom = text::CanvasBottom();
        if (core->textCursorY + height > bottom) {
            text::CanvasScroll(core->textCursorY + height - bottom);
            core->textCursorY = bottom - height;
        }
        return;
    }
    // Our windows report their client area only, so the frame adds nothing here.
    const int bottom = core->windowHeight;
    if (core->textCursorY + height > bottom) {
        const int overflow = core->textCursorY + height - bottom;
        const int width = core->displayWidth;
        CopyArea(0, overflow, width, bottom - overflow, 0, 0);
        FillWithPaper(0, bottom - overflow, width, bottom);
        core->textCursorY = bottom - height;
    }
}

void PrintText(const char* text, bool newLine) {
    CoreData* core = Core();
    if (!text || !core) return;
    int width = 0;
    if (text::HasCanvas()) {
        text::CanvasText(core->textCursorX, core->textCursorY, text);
        width = text::CanvasMeasure(text).width;
    } else {
        width = TextWidth(text);
        Text(core->textCursorX, core->textCursorY, text);
    }
    if (newLine) {
        NewLine(LineHeight(text));
    } else {
        core->textCursorX += width;
    }
}

template <typename T>
void PrintFormatted(const char* format, T value, bool newLine) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    PrintText(buffer, newLine);
}

// Reads the entry buffer until Return or Escape, echoing what was typed.
std::string ReadLine() {
    CoreData* core = Core();
    text::TextState& s = text::State();
    ClearEntryBuffer();
    const int startX = core->textCursorX, startY = core->textCursorY;
    std::string line;
    line.reserve(32);
    size_t read = 0;
    bool ended = false;
    while (true) {
        const char* entry = core->entryBuffer ? core->entryBuffer : "";
        const size_t length = std::char_traits<char>::length(entry);
        if (length < read) {
            // The entry buffer was emptied under us.
            if (!line.empty()) line.pop_back();
            --read;
        } else if (read < length) {
            const char c = entry[read++];
            if (c == '\r' || c == 27) {
                ended = true;
            } else if (c == '\b') {
                if (!line.empty()) line.pop_back();
            } else {
                line.push_back(c);
            }
        }
        const int oldX = core->textCursorX;
        core->textCursorX = startX;
        core->textCursorY = startY;
        PrintText(line.c_str(), false);
        if (core->textCursorX < oldX)
            FillWithPaper(core->textCursorX, startY, oldX, startY + LineHeight(" "));
        s.blink ^= 1;
        if (!text::HasCanvas()) RenderFrame();
        if (PumpAndUpdate() == 1 || ended) break;
    }
    core->textCursorX = 0;
    core->textCursorY += LineHeight(" ");
    return line;
}

}  // namespace

void Print(const char* text) { PrintText(text, false); }
void PrintLine(const char* text) { PrintText(text, true); }
void PrintLine() { PrintText("", true); }
void Print(int64_t value) { PrintFormatted("%" PRId64, value, false); }
void PrintLine(int64_t value) { PrintFormatted("%" PRId64, value, true); }
void Print(int value) { Print(static_cast<int64_t>(value)); }
void PrintLine(int value) { PrintLine(static_cast<int64_t>(value)); }
void Print(float value) { PrintFormatted("%g", static_cast<double>(value), false); }
void PrintLine(float value) { PrintFormatted("%g", static_cast<double>(value), true); }

void SetCursor(int x, int y) {
    if (CoreData* core = Core()) core->textCursorX = x, core->textCursorY = y;
}

void ClearScreen() {
    CoreData* core = Core();
    if (!core) return;
    if (text::HasCanvas()) {
        text::CanvasClear();
    } else {
        Call(Entries().display.ClearRgb, 0, 0, 0);
    }
    core->textCursorX = 0;
    core->textCursorY = 0;
}

char* Input(char* previous) {
    if (!Core()) return text::TextResult(previous, {});
    return text::TextResult(previous, ReadLine());
}

int64_t InputInteger() { return Core() ? std::strtoll(ReadLine().c_str(), nullptr, 10) : 0; }
double InputDouble() { return Core() ? std::atof(ReadLine().c_str()) : 0.0; }

}  // namespace nk
