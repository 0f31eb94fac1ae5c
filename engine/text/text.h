// Text: the print layer, text drawn with font textures, fonts, string functions.
//
// Text results follow the engine's convention: pass back the text the command
// returned last time (or nullptr); the command frees it and returns a new one,
// allocated through the core's text service.
//
// Errors: 101 a text result could not be allocated (commands returning char* only);
// nothing else here raises one.
#pragma once
#include <cstdint>

namespace nk {

// Print layer: prints at the print position and moves it; scrolls the screen
// when a new line would pass the bottom of the window.
void Print(const char* text);      // without new line
void PrintLine(const char* text);  // with new line
void PrintLine();                  // an empty line
void Print(int64_t value);         // "%lld"
void PrintLine(int64_t value);     // "%lld" and a new line
void Print(int value);             // "%d"
void PrintLine(int value);         // "%d" and a new line
void Print(float value);           // "%g"
void PrintLine(float value);       // "%g" and a new line
void SetCursor(int x, int y);      // the print position, in pixels
void ClearScreen();                // black screen, print position (0, 0)
// Reads a typed line, echoing it at the print position, until Return or Escape.
char* Input(char* previous);  // 101
int64_t InputInteger();       // a typed line read as an integer
double InputDouble();         // a typed line read as a number

// Drawing text at pixel positions in the ink colour (Ink, or SetTextColor).
void Text(int x, int y, const char* text);        // its top-left corner at (x, y)
void CenterText(int x, int y, const char* text);  // centred on x, its top at y
// Text in the world, through the current view and projection: laid in the x-y
// plane of its placement, one unit a pixel, the first line's top-left corner at
// the origin, lines going down -y, readable from -z; drawn without depth, as
// screen text is, and tinted by the ink.
void Text3D(const char* text);
// Its placement, kept until changed: scale (percent, 100 at start), then rotation
// about x, y and z (degrees), then the position.
void PositionText3D(float x, float y, float z);  // where it stands
void RotateText3D(float x, float y, float z);    // its rotation
void ScaleText3D(float x, float y, float z);     // its scale
int TextWidth(const char* text);                 // pixels wide in the current font
int TextHeight(const char* text);                // pixels high in the current font

// Font choice: each change rebuilds the font texture.
void SetTextFont(const char* name);                          // the font family by name
void SetTextFont(const char* name, int characterSet);        // and its character set
void SetTextSize(int size);                                  // at most 100
void SetTextToNormal();                                      // neither bold nor italic
void SetTextToItalic();                                      // italic
void SetTextToBold();                                        // bold
void SetTextToBoldItalic();                                  // bold and italic
void SetTextOpaque();                                        // text on a box of the paper colour
void SetTextTransparent();                                   // text alone
char* TextFont(char* previous);                              // the font family; 101
int TextSize();                                              // the font size
int TextStyle();                                             // bold * 2 + italic
int TextBackgroundType();                                    // 1 opaque
void SetTextColor(int alpha, int red, int green, int blue);  // the ink colour
// The checklist of installed font family names.
void PerformChecklistForFonts();

// String functions.
char* Bin(char* previous, int value);                       // "%" and 32 binary digits; 101
char* Chr(char* previous, int value);                       // the character of that code; 101
char* Hex(char* previous, int value);                       // upper case; 101
char* Left(char* previous, const char* text, int count);    // the first count; 101
char* Right(char* previous, const char* text, int count);   // the last count; 101
char* Mid(char* previous, const char* text, int position);  // one character, 1-based; 101
char* Lower(char* previous, const char* text);              // in lower case; 101
char* Upper(char* previous, const char* text);              // in upper case; 101
char* Str(char* previous, float value);                     // "%.12g"; 101
char* Str(char* previous, int value);                       // "%d"; 101
char* Str(char* previous, double value);                    // "%.16g"; 101
char* Space(char* previous, int count);                     // count spaces; 101
int Len(const char* text);                                  // its length; 0 for null
float Val(const char* text);                                // the number it begins with
int Asc(const char* text);                                  // the code of its first character
bool CompareText(const char* a, const char* b);             // equality; null equals ""
char* ReverseText(char* text);                              // in place; returns text
int FindText(const char* text, const char* what);           // 1-based position, 0 when absent
int FindText(const char* text, int character);              // likewise for one character

}  // namespace nk
