// Text: the print layer, text drawn with font textures, fonts, string functions.
//
// Text results follow the engine's convention: pass back the text the command
// returned last time (or nullptr); the command frees it and returns a new one,
// allocated through the core's text service.
#pragma once
#include <cstdint>

namespace nk {

// Print layer: prints at the print position and moves it; scrolls the screen
// when a new line would pass the bottom of the window.
void Print(const char* text);      // without new line
void PrintLine(const char* text);  // with new line
void PrintLine();                  // an empty line
void Print(int64_t value);         // "%lld"
void PrintLine(int64_t value);
void Print(int value);
void PrintLine(int value);
void Print(float value);  // "%g"
void PrintLine(float value);
void SetCursor(int x, int y);  // the print position, in pixels
void ClearScreen();            // black screen, print position (0, 0)
// Reads a typed line, echoing it at the print position, until Return or Escape.
char* Input(char* previous);
int64_t InputInteger();
double InputDouble();

// Drawing text at pixel positions in the ink colour (Ink, or SetTextColor).
void Text(int x, int y, const char* text);
void CenterText(int x, int y, const char* text);
// Text in the world, through the current view and projection: laid in the x-y
// plane of its placement, one unit a pixel, the first line's top-left corner at
// the origin, lines going down -y, readable from -z; drawn without depth, as
// screen text is, and tinted by the ink.
void Text3D(const char* text);
// Its placement, kept until changed: scale (percent, 100 at start), then rotation
// about x, y and z (degrees), then the position.
void PositionText3D(float x, float y, float z);
void RotateText3D(float x, float y, float z);
void ScaleText3D(float x, float y, float z);
int TextWidth(const char* text);
int TextHeight(const char* text);

// Font choice: each change rebuilds the font texture.
void SetTextFont(const char* name);
void SetTextFont(const char* name, int characterSet);
void SetTextSize(int size);  // at most 100
void SetTextToNormal();
void SetTextToItalic();
void SetTextToBold();
void SetTextToBoldItalic();
void SetTextOpaque();
void SetTextTransparent();
char* TextFont(char* previous);
int TextSize();
int TextStyle();           // bold * 2 + italic
int TextBackgroundType();  // 1 opaque
void SetTextColor(int alpha, int red, int green, int blue);
// The checklist of installed font family names.
void PerformChecklistForFonts();

// String functions.
char* Bin(char* previous, int value);  // "%" and 32 binary digits
char* Chr(char* previous, int value);
char* Hex(char* previous, int value);  // upper case
char* Left(char* previous, const char* text, int count);
char* Right(char* previous, const char* text, int count);
char* Mid(char* previous, const char* text, int position);  // one character, 1-based
char* Lower(char* previous, const char* text);
char* Upper(char* previous, const char* text);
char* Str(char* previous, float value);   // "%.12g"
char* Str(char* previous, int value);     // "%d"
char* Str(char* previous, double value);  // "%.16g"
char* Space(char* previous, int count);
int Len(const char* text);
float Val(const char* text);
int Asc(const char* text);
bool CompareText(const char* a, const char* b);    // equality; null equals ""
char* ReverseText(char* text);                     // in place; returns text
int FindText(const char* text, const char* what);  // 1-based position, 0 when absent
int FindText(const char* text, int character);

}  // namespace nk
