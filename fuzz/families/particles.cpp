// Particle commands read no file, but take any numbers: bytes become commands with absurd
// arguments (batches of 0 and -1, rings of any length, counts of -1 and 10,000,000, size 0,
// NaN places and speeds) between frames drawn on a 64 x 64 device. Nothing may crash, no
// emitter may stand anywhere but at a finite place, and no emitter may hold more than its
// limit of counted sparks.
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/host.h"
#include "engine/nerik.h"
#include "engine/particles/state.h"
#include "fuzz/harness/commands.h"
#include "fuzz/harness/targets.h"

namespace {

// Twenty values; each argument is kNumbers[byte % 20], so byte 29 gives 10000000.
constexpr float kNumbers[] = {0,
                              -1,
                              1,
                              2,
                              3,
                              4,
                              7,
                              10,
                              64,
                              10000000,
                              22000000.0f,
                              22000001.0f,
                              1e30f,
                              std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              0.5f,
                              100,
                              150,
                              -90};

using Reader = nk::fuzz::CommandBytes;

// Float arguments are cast the same guarded way as the reader's Int(), but with a 2e9 bound, which
// keeps the cast inside int range. NaN, the infinities and 1e30 give 0, while 10000000 passes
// unchanged.
int ToInt(float f) { return std::isfinite(f) && std::fabs(f) < 2e9f ? int(f) : 0; }

// One int and four numbers are read, then byte % 26 picks the command; 25 goes to the default
// Sync.
void Run(Reader& r) {
    using namespace nk;
    int n = r.Int();
    float a = r.Number(), b = r.Number(), z = r.Number(), w = r.Number();
    switch (r.Byte() % 26) {
        case 0: MakeParticles(n, r.Int(), ToInt(a), b); break;
        case 1: MakeParticles(n, ToInt(a), ToInt(b), z, r.Int()); break;
        // The same few numbers fill several parameters, so one extreme value reaches speed,
        // gravity and place together.
        case 2: MakeSnowParticles(n, r.Int(), ToInt(a), b, z, w, a, b, z); break;
        case 3: MakeRisingParticles(n, r.Int(), ToInt(a), b, z, w, w, a, b); break;
        case 4: DeleteParticles(n); break;
        case 5: SetParticleColor(n, ToInt(a), ToInt(b), ToInt(z)); break;
        case 6: SetParticleColorPercent(n, ToInt(a), ToInt(b), ToInt(z)); break;
        case 7: SetParticleTime(n, a); break;
        case 8: SetParticleSpeed(n, a); break;
        case 9: SetParticleEmissions(n, ToInt(a)); break;
        case 10: SetParticleVelocity(n, a); break;
        case 11: SetParticleGravity(n, a); break;
        case 12: SetParticleChaos(n, a); break;
        case 13: SetParticleLife(n, ToInt(a)); break;
        case 14: SetParticleFloor(n, ToInt(a)); break;
        case 15: PositionParticles(n, a, b, z); break;
        case 16: PositionParticleEmissions(n, a, b, z); break;
        case 17: RotateParticles(n, a, b, z); break;
        case 18: GhostParticlesOn(n, ToInt(a)); break;
        case 19: GhostParticlesOn(n, ToInt(a), b); break;
        case 20: GhostParticlesOff(n); break;
        // An odd converted value hides the particles and an even one shows them; 0 from NaN shows
        // them.
        case 21: ToInt(a) & 1 ? HideParticles(n) : ShowParticles(n); break;
        case 22:
            // The vector number comes from b, and it may name a vector that case 23 never made.
            PositionParticlesByVector(n, ToInt(a)), SetVector3ToParticlesRotation(ToInt(b), n);
            break;
        // Makes and sets the same vector number, so later case 22 commands can find a real vector.
        case 23: MakeVector3(ToInt(a)), SetVector3(ToInt(a), b, z, w); break;
        case 24: DeleteParticlesQuiet(n); break;
        default: Sync(); break;
    }
}

// Checks every particle system after the final frame. It aborts if an emitter coordinate is not
// finite or if liveCount exceeds liveLimit, so the fuzzer reports the input as a crash.
void Check() {
    for (auto& [number, e] : nk::particles::S().systems) {
        if (!std::isfinite(e->emitter.x) || !std::isfinite(e->emitter.y) ||
            !std::isfinite(e->emitter.z) || e->liveCount > e->liveLimit)
            std::abort();
    }
}

}  // namespace

NK_FUZZ_TARGET(particle_commands, "") {
    if (!nk::fuzz::StartEngineOnce()) return;
    nk::SyncOn();
    Reader r(data, kNumbers);
    while (r.More()) Run(r);
    nk::Sync();
    // Runs after Sync, so the check sees the state after the last update.
    Check();
    // Each input starts from an empty bank.
    for (float n : kNumbers)
        if (std::isfinite(n) && std::fabs(n) <= 22000001) {
            nk::DeleteParticlesQuiet(int(n));
            nk::DeleteVector3(int(n));
        }
}
