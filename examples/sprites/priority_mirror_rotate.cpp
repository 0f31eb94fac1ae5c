// Sprite priority, mirroring and rotation.
// Sprites with a higher priority are drawn over those with a lower one (equal priorities
// keep the order they were made in). MirrorSprite turns a sprite left to right, FlipSprite
// top to bottom; RotateSprite turns it about its offset point, which OffsetSprite moves to
// the middle so it spins in place.
#include <nerik/nerik.h>

static void Example() {
    nk::SyncOn();
    nk::LoadImage("arrow.png", 1);
    nk::LoadImage("card.png", 2);

    // Three overlapping squares: the priorities, not the numbers, decide what is on top.
    for (int i = 0; i < 3; ++i) {
        nk::Sprite(10 + i, 40 + i * 40, 60 + i * 30, 2);
        nk::SetSpriteDiffuse(10 + i, i == 0 ? 250 : 60, i == 1 ? 220 : 60, i == 2 ? 250 : 60);
    }
    nk::SetSpritePriority(10, 3);  // the first one made, drawn last
    nk::SetSpritePriority(11, 1);
    nk::SetSpritePriority(12, 2);

    // The arrow as it is, mirrored and flipped.
    nk::Sprite(1, 330, 60, 1);
    nk::Sprite(2, 460, 60, 1);
    nk::MirrorSprite(2);
    nk::Sprite(3, 460, 140, 1);
    nk::FlipSprite(3);
    nk::MirrorSprite(3);

    // A spinning arrow, turned about its centre.
    nk::Sprite(4, 320, 340, 1);
    nk::OffsetSprite(4, 48, 24);

    float angle = 0;
    while (nk::LoopTest()) {
        nk::Cls(nk::Rgb(40, 40, 48));
        angle = nk::WrapValue(angle + 4);
        nk::RotateSprite(4, angle);
        nk::Ink(nk::Rgb(255, 255, 255), 0);
        nk::Text(40, 230, "priorities 3, 1, 2");
        nk::Text(330, 30, "as loaded     mirrored");
        nk::Text(330, 200, "mirrored and flipped");
        nk::Text(250, 420, "RotateSprite about its centre");
        nk::Sync();
    }
}

int main() { return nk::RunProgram(Example); }
