// Irrlicht 1.8's particle system scene node (a box emitter, gravity and fade-out affectors,
// one texture added over the backdrop) on Burning's Video or on its OpenGL driver (Mesa's
// llvmpipe under Xvfb). Its timer is stopped and stepped by a fixed amount each frame, so the
// number of particles it holds settles where the emission rate and the life time put it.
// Its headers predate C++20, so it lives in a file of its own built as C++17.
#pragma once
#include <cstdint>

namespace nk::bench::irrlichtparticles {

enum Driver { kBurnings, kOpenGL };

struct Setup {
    float boxMin[3], boxMax[3];  // where particles start
    float direction[3];          // start velocity, units per millisecond
    int perSecond;               // particles started per second
    int lifeMs;                  // life of each
    float size;                  // world units across
    float gravity[3];            // units per millisecond added each millisecond
    int fadeMs;                  // the fade-out at the end of a life
    uint32_t colour;             // ARGB
    const char* texture;         // file
    float eye[3], target[3];
    int systems;  // copies sharing the rate: one node draws at most 16,383 (16-bit indices)
};

struct Scene;
// A window of w x h with the system; null without an X display or the driver.
Scene* Open(Driver driver, int w, int h, const Setup& setup);
// One frame: the timer stepped by stepMs, clear, draw, present. Particles drawn.
int Frame(Scene* scene, int stepMs);
// The system moved on by stepMs, not drawn.
void Advance(Scene* scene, int stepMs);
void Close(Scene* scene);

}  // namespace nk::bench::irrlichtparticles
