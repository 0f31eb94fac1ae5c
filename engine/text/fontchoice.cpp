// Choosing the font: name, size, style and opacity; each change builds the
// font texture again.
#include <algorithm>
#include <cstring>

#include "engine/platform/fonts/fonts.h"
#include "engine/text/results.h"
#include "engine/text/state.h"
#include "engine/text/text.h"

namespace nk {
namespace {

// This rebuilds even when the style is unchanged, unlike SetTextSize.
void SetStyle(bool bold, bool italic) {
    text::TextState& s = text::State();
    s.bold = bold;
    s.italic = italic;
    text::RebuildFontTexture();
}

void SetOpaque(bool opaque) {
    text::State().opaque = opaque;
    text::RebuildFontTexture();
}

}  // namespace

void SetTextFont(const char* name, int characterSet) {
    text::TextState& s = text::State();
    // The old name is cleared so a shorter name leaves no tail. A null name leaves the name empty.
    std::memset(s.fontName, 0, sizeof s.fontName);
    if (name) std::strncpy(s.fontName, name, text::kMaxFontName);
    s.charset = characterSet;
    // Charset 0 keeps the last nonzero set. MakeFont then uses it to decide how the height is
    // computed.
    if (characterSet != 0) s.rememberedCharset = characterSet;
    s.doubleByte = fonts::IsDoubleByteCharset(characterSet);
    text::RebuildFontTexture();
}

void SetTextFont(const char* name) { SetTextFont(name, 0); }

void SetTextSize(int size) {
    text::TextState& s = text::State();
    // Only an upper bound is applied. A size that is unchanged after clamping skips the rebuild.
    const int clamped = std::min(size, text::kMaxFontSize);
    if (clamped == s.size) return;
    s.size = clamped;
    text::RebuildFontTexture();
}

void SetTextToNormal() { SetStyle(false, false); }
void SetTextToItalic() { SetStyle(false, true); }
void SetTextToBold() { SetStyle(true, false); }
void SetTextToBoldItalic() { SetStyle(true, true); }
void SetTextOpaque() { SetOpaque(true); }
void SetTextTransparent() { SetOpaque(false); }

char* TextFont(char* previous) { return text::TextResult(previous, text::State().fontName); }
int TextSize() { return text::State().size; }
// The result is 0 for normal, 1 for italic, 2 for bold and 3 for bold italic.
int TextStyle() { return text::State().bold * 2 + text::State().italic; }
int TextBackgroundType() { return text::State().opaque; }

void SetTextColor(int alpha, int red, int green, int blue) {
    CoreData* core = text::State().link.core;
    if (!core) return;
    // Channels are shifted without masking, so each argument must be 0..255. A larger value spills
    // into the next channel up. The new ink is picked up by the next text drawn.
    core->inkColour = static_cast<uint32_t>(alpha) << 24 | static_cast<uint32_t>(red) << 16 |
                      static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue);
}

}  // namespace nk
