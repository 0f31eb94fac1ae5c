// An animated sprite from a sprite sheet.
// CreateAnimatedSprite cuts a picture into a grid of frames (here 4 columns, 2 rows) and
// makes a sprite of it; PlaySprite steps through a range of frames, one every `delay`
// milliseconds, whenever it is called. SetSpriteFrame picks a frame by hand.
#include <nerik/nerik.h>

static void Example() {
    nk::SyncOn();
    nk::SyncRate(60);
    nk::CreateAnimatedSprite(1, "wheel.png", 4, 2, 1);  // sprite 1 from image 1
    nk::CloneSprite(1, 2);
    nk::CloneSprite(1, 3);

    int frame = 0;
    while (nk::LoopTest()) {
        nk::Cls(nk::Rgb(30, 60, 40));
        // Sprite 1 plays every frame quickly, sprite 2 slowly; sprite 3 rolls along the
        // ground, its frame chosen from how far it went.
        nk::Sprite(1, 120, 120, 1);
        nk::PlaySprite(1, 1, 8, 40);
        nk::Sprite(2, 260, 120, 1);
        nk::PlaySprite(2, 1, 8, 200);
        int x = (frame * 3) % 700 - 64;
        nk::Sprite(3, x, 300, 1);
        nk::SetSpriteFrame(3, 1 + (x / 6 % 8 + 8) % 8);

        nk::Ink(nk::Rgb(255, 255, 255), 0);
        nk::Text(100, 200, "40 ms a frame");
        nk::Text(240, 200, "200 ms a frame");
        nk::Text(20, 380, "frame chosen by position");
        ++frame;
        nk::Sync();
    }
}

int main() { return nk::RunProgram(Example); }
