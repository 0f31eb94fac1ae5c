// Fonts: scalable system fonts found by name, measured and drawn into 32-bit
// canvases. The text module builds its font textures with this and draws
// double-byte text with it; the print layer draws on its start-up canvas.
//
// Names resolve through fontconfig. The common Windows names go to their
// metric-compatible free faces ("Arial" to Liberation Sans, "Times New Roman"
// to Liberation Serif, "Courier New" to Liberation Mono) and "Fixedsys" to a
// fixed-width face at a size that looks like the raster original (8 x 15).
// A name nobody knows falls back to fontconfig's default face, as a font
// mapper would, so a font is found whenever any font is installed.
//
// Works headless; nothing here prints or needs a display.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nk::fonts {

// Pixels per inch of the screen, for point sizes: pixels = points * 96 / 72.
inline constexpr int kPixelsPerInch = 96;

inline constexpr int kWeightNormal = 400;
inline constexpr int kWeightBold = 700;

// Character sets by their usual numbers (0 is the Windows-1252 "ANSI" set).
inline constexpr int kCharsetAnsi = 0;
inline constexpr int kCharsetDefault = 1;
inline constexpr int kCharsetSymbol = 2;
inline constexpr int kCharsetShiftJis = 128;
inline constexpr int kCharsetHangul = 129;
inline constexpr int kCharsetGb2312 = 134;
inline constexpr int kCharsetBig5 = 136;
inline constexpr int kCharsetGreek = 161;
inline constexpr int kCharsetRussian = 204;
inline constexpr int kCharsetEastEurope = 238;

// True for the sets whose texts mix one- and two-byte characters (128, 129, 134, 136).
bool IsDoubleByteCharset(int charset);

// Decodes bytes of the character set into Unicode code points. Single-byte sets
// map every byte (bytes without a character give 0xFFFD); double-byte sets consume
// lead and trail bytes, a broken pair gives 0xFFFD. Never fails.
std::u32string Decode(const char* text, size_t length, int charset);

// (number * numerator) / denominator with the product in 64 bits, rounded half away
// from zero; -1 when denominator is 0 (the Windows helper's answer).
int MulDiv(int number, int numerator, int denominator);

struct FontRequest {
    std::string name;
    // Negative: character (em) height in pixels. Positive: cell height (ascent +
    // descent). 0: a default of 16 pixels.
    int height = 0;
    int weight = kWeightNormal;  // 700 and above are bold
    bool italic = false;
    int charset = kCharsetAnsi;
};

// A 32-bit X8R8G8B8 pixel image owned by the caller (pitch in bytes).
struct Canvas {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
};

struct Extent {
    int width = 0;
    int height = 0;
};

class Font {
  public:
    // The font for the request, or null when no face can be loaded at all (no
    // fonts installed, or the resolved file is unreadable).
    static std::unique_ptr<Font> Create(const FontRequest& request);
    ~Font();

    // Cell metrics in pixels: Height() == Ascent() + Descent().
    int Ascent() const;
    int Descent() const;
    int Height() const;
    // Family of the face actually used (for example "Liberation Sans").
    const std::string& Family() const;

    // Width = sum of the characters' advances (no kerning), height = Height().
    // An empty text measures {0, Height()}.
    Extent Measure(const char* text, size_t length) const;

    // Draws the text with its cell's top-left at (x, y): anti-aliased ink over the
    // canvas; when opaque, the text's extent is first filled with back. Colours
    // are 0xRRGGBB; the top byte of each canvas pixel is kept. Pixels outside the
    // canvas are clipped.
    void Draw(Canvas& canvas, int x, int y, const char* text, size_t length, uint32_t ink,
              uint32_t back, bool opaque) const;

    struct Impl;

  private:
    explicit Font(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Names of the installed font families, sorted and without repeats; empty when
// fontconfig finds none.
std::vector<std::string> ListFamilies();

}  // namespace nk::fonts
