// Irrlicht's software renderer (Burning's Video) drawing the sprite workload. Its headers
// predate C++20, so it lives in a file of its own built as C++17.
#pragma once
#include <cstdint>

namespace nk::bench::irrlicht {

struct Peer;
// A window of w x h with a size x size ARGB texture; null without an X display.
Peer* Open(int w, int h, const uint32_t* texels, int size);
// Clears to `background` and draws the texture at each of the n (x, y) pairs.
void Draw(Peer* peer, const int* xy, int n, uint32_t background);
// The frame drawn so far as ARGB words (call before Present); false when unreadable.
bool Read(Peer* peer, uint32_t* argb);
void Present(Peer* peer);
void Close(Peer* peer);

}  // namespace nk::bench::irrlicht
