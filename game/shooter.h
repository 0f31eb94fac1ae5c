// The shooter: a target sweeps along the ground, the player's saucer drops laser bolts on it.
#pragma once

namespace shooter {

// The whole game: set-up, the play loop until Escape or the window closes, teardown.
void Play();

}  // namespace shooter
