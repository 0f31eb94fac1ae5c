// Fonts, sizes and styles.
// Text draws in the ink colour at a pixel position. SetTextFont picks a font family by name
// (any installed one: PerformChecklistForFonts lists them), SetTextSize its size in points,
// and SetTextToBold / Italic / BoldItalic / Normal its style. SetTextOpaque paints the
// background colour of Ink behind the letters. Each font change builds a new font texture,
// which takes a while: text in many fonts is best drawn once, into a bitmap, and that bitmap
// copied to the screen every frame.
#include <nerik/nerik.h>

static void DrawPage() {
    nk::Cls(nk::Rgb(250, 246, 235));
    nk::Ink(nk::Rgb(30, 30, 60), 0);

    // Three families at one size.
    const char* families[] = {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"};
    nk::SetTextSize(20);
    for (int i = 0; i < 3; ++i) {
        nk::SetTextFont(families[i]);
        nk::Text(20, 20 + i * 32, families[i]);
    }

    // One family at growing sizes.
    nk::SetTextFont("Liberation Serif");
    int y = 130;
    for (int size = 10; size <= 34; size += 8) {
        nk::SetTextSize(size);
        nk::Text(20, y, "Liberation Serif");
        y += nk::TextHeight("Ag") + 4;
    }

    // The four styles.
    nk::SetTextFont("Liberation Sans");
    nk::SetTextSize(22);
    nk::SetTextToNormal();
    nk::Text(340, 140, "Normal");
    nk::SetTextToBold();
    nk::Text(340, 175, "Bold");
    nk::SetTextToItalic();
    nk::Text(340, 210, "Italic");
    nk::SetTextToBoldItalic();
    nk::Text(340, 245, "Bold italic");
    nk::SetTextToNormal();

    // Opaque text: the Ink background fills the text's box.
    nk::Ink(nk::Rgb(255, 255, 255), nk::Rgb(160, 40, 60));
    nk::SetTextOpaque();
    nk::Text(20, 360, " Opaque: white on red ");
    nk::SetTextTransparent();

    // Centred text, measured.
    nk::Ink(nk::Rgb(30, 30, 60), 0);
    nk::CenterText(320, 420, "CenterText centres on x; TextWidth measures.");
}

static void Example() {
    nk::SyncOn();
    nk::CreateBitmap(1, 640, 480);  // the new bitmap is where drawing goes now
    DrawPage();
    nk::SetCurrentBitmap(0);  // back to the screen
    while (nk::LoopTest()) {
        nk::CopyBitmap(1, 0);
        nk::Sync();
    }
}

int main() { return nk::RunProgram(Example); }
