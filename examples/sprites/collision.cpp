// Sprite collision.
// SpriteCollision(a, b) is 1 while the rectangles of sprites a and b overlap (b 0: the number
// of the first sprite a touches). SpriteHit(a, b) is 1 only on the first frame they touch.
// A ball bounces between walls; each wall lights up while the ball touches it.
#include <nerik/nerik.h>

#include <cstdio>

static void Example() {
    nk::SyncOn();
    nk::SetImageColorKey(255, 0, 255);
    nk::LoadImage("ball.bmp", 1);
    nk::LoadImage("card.png", 2);

    nk::Sprite(2, 60, 100, 2);  // left wall
    nk::SizeSprite(2, 40, 280);
    nk::Sprite(3, 540, 100, 2);  // right wall
    nk::SizeSprite(3, 40, 280);

    int x = 300, dx = 7, hits = 0;
    while (nk::LoopTest()) {
        nk::Cls(nk::Rgb(20, 20, 30));
        x += dx;
        nk::Sprite(1, x, 200, 1);

        // Turn back on the first touch, and count it.
        for (int wall = 2; wall <= 3; ++wall) {
            if (nk::SpriteHit(1, wall)) {
                ++hits;
                dx = wall == 2 ? 7 : -7;
            }
            bool touching = nk::SpriteCollision(1, wall);
            nk::SetSpriteDiffuse(wall, touching ? 255 : 90, touching ? 220 : 110,
                                 touching ? 60 : 200);
        }

        char line[64];
        std::snprintf(line, sizeof line, "hits: %d   touching: sprite %d", hits,
                      nk::SpriteCollision(1, 0));
        nk::Ink(nk::Rgb(255, 255, 255), 0);
        nk::Text(20, 20, line);
        nk::Sync();
    }
}

int main() { return nk::RunProgram(Example); }
