/*
 * Simulates and draws spark emitters whose particles move between intrusive singly linked lists:
 * Take draws from the free list or the emitter's store, and retired particles go back to the free
 * list. AdvanceSparks moves each live particle from its start state, retires the faded or fallen
 * ones, bursts fallen main sparks into four uncounted fragments, and then tops up the main sparks
 * through Emit. DrawSparks walks the live list and writes each particle's trail as points into the
 * emitter's ring buffer, one locked batch at a time.
 */
#include "engine/particles/sparks.h"

#include <algorithm>
#include <cmath>

namespace nk::particles {

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kQuarterPi = 0.78539816f;

float Draw01(core::CRandom& r) { return float(r.Next()) / float(core::kCRandMax); }

// A fresh spark from the free list, or a new one the emitter keeps until it goes.
SparkParticle& Take(ParticleEmitterRecord& e) {
    // The store grows only when the free list is empty. Either way the particle is reset to
    // defaults, so callers set every field they need.
    SparkParticle* p = e.free;
    if (p)
        e.free = p->next;
    else
        p = &e.store.emplace_back();
    *p = SparkParticle{};
    return *p;
}

void PushLive(ParticleEmitterRecord& e, SparkParticle& p) {
    p.next = e.live;
    e.live = &p;
}

// Linear blend by fade: 1 gives the diffuse colour and 0 the fade colour. A diffuse red of 1 over
// a fade red of 0 at fade 0.5 gives 0.5.
Colour Blend(const SparkParticle& p) {
    const Colour &d = p.diffuse, &f = p.fadeColour;
    const float k = p.fade;
    return {f.r + k * (d.r - f.r), f.g + k * (d.g - f.g), f.b + k * (d.b - f.b),
            f.a + k * (d.a - f.a)};
}

// A random direction in a cone of a quarter turn about +y: cos r1 sin r2, cos r2, sin r1 sin r2.
struct Direction {
    float x, z, up;
};
Direction Cone(core::CRandom& r) {
    float r1 = Draw01(r) * kTwoPi;
    float r2 = Draw01(r) * kQuarterPi;
    return {std::cos(r1) * std::sin(r2), std::sin(r1) * std::sin(r2), std::cos(r2)};
}

// Four fragments at the parent's place on the floor, pushed onto `head`.
void Burst(ParticleEmitterRecord& e, const SparkParticle& parent, SparkParticle*& head,
           core::CRandom& random) {
    const Colour colour = Blend(parent);
    for (int i = 0; i < 4; ++i) {
        SparkParticle& f = Take(e);
        // spark = 1 marks a fragment. It falls at half the main gravity, fades nine times faster,
        // never bursts again and is never counted in liveCount.
        f.spark = 1;
        f.startPosition = {parent.position.x, 0, parent.position.z};
        Direction d = Cone(random);
        f.startVelocity.x = d.x + 0.25f * parent.velocity.x;
        f.startVelocity.z = d.z + 0.25f * parent.velocity.z;
        f.startVelocity.y = d.up * (Draw01(random) * 1.5f);
        f.position = f.startPosition;
        f.velocity = f.startVelocity;
        f.diffuse = colour;
        f.fadeColour = e.colour;
        f.fade = float(e.life) / 100;
        f.startTime = e.time;
        f.next = head;
        head = &f;
    }
}

void Emit(ParticleEmitterRecord& e, core::CRandom& random) {
    // In 64 bits: the emissions may be anything a program sets.
    const int target = int(std::min<int64_t>(int64_t(e.liveCount) + e.emissions, e.liveLimit));
    while (e.liveCount < target) {
        SparkParticle& p = Take(e);
        p.startPosition = e.emitter;
        Direction d = Cone(random);
        p.startVelocity.x = d.x * 2.5f;
        p.startVelocity.z = d.z * 2.5f;
        p.startVelocity.y = d.up * (Draw01(random) * e.speed);
        p.position = p.startPosition;
        p.velocity = p.startVelocity;
        p.diffuse = p.fadeColour = e.colour;
        p.fade = float(e.life) / 100;
        p.startTime = e.time;
        PushLive(e, p);
        ++e.liveCount;
    }
}

}  // namespace

void AdvanceSparks(ParticleEmitterRecord& e, core::CRandom& random) {
    e.time = e.time + 0.00003f + e.timeStep;
    // Fragments made by this pass join the head of the list once the walk is done: they
    // start moving next frame.
    SparkParticle* fragments = nullptr;
    // link holds the pointer that leads to the current particle. A retired particle is unlinked by
    // rewriting *link, with no previous pointer needed, and the walk stays put after a removal.
    SparkParticle** link = &e.live;
    while (SparkParticle* p = *link) {
        const float t = e.time - p->startTime;
        float g;
        if (p->spark) {
            g = -e.gravity;
            p->fade -= e.timeStep * 2.25f;
        } else {
            g = -2 * e.gravity;
            p->fade -= e.timeStep * 0.25f;
        }
        // Positions are recomputed from the start state and age rather than integrated: p = p0 +
        // v0·t + ½·g·t². With g = −2 and t = 0.5, y ends 0.25 below the straight line.
        p->position = p->startPosition + p->startVelocity * t;
        p->position.y += 0.5f * g * t * t;
        p->velocity.y = p->startVelocity.y + g * t;
        // The ±chaos jolt lands on a freshly recomputed position, so it jitters without
        // accumulating from frame to frame.
        if (e.chaos != 0) {
            auto jolt = [&] { return random.Next() % 2 ? e.chaos : -e.chaos; };
            p->position.x += jolt();
            p->position.y += jolt();
            p->position.z += jolt();
        }
        if (p->fade < 0) p->fade = 0;
        const bool belowFloor = e.floor != 0 && p->position.y < 0;
        if (!belowFloor && p->fade > 0) {
            link = &p->next;
            continue;
        }
        *link = p->next;
        // Only a main spark that fell below the floor bursts; one that faded just goes. Burst runs
        // before p joins the free list, because otherwise Take could hand p back and reset it
        // while it is still being read as the parent.
        if (!p->spark) {
            if (belowFloor) Burst(e, *p, fragments, random);
            --e.liveCount;
        }
        p->next = e.free;
        e.free = p;
    }
    if (fragments) {
        SparkParticle* last = fragments;
        while (last->next) last = last->next;
        last->next = e.live;
        e.live = fragments;
    }
    Emit(e, random);
}

// The thresholds are squared speeds for speeds 1, 2, 3, 3.5, 4 and 4.5. A squared speed of 5 gives
// 4 points.
int TrailPoints(float v) {
    if (v < 1) return 2;
    if (v < 4) return 3;
    if (v < 9) return 4;
    if (v < 12.25f) return 5;
    if (v < 16) return 6;
    if (v < 20.25f) return 7;
    return 8;
}

uint32_t SparkColour(const SparkParticle& p) {
    const Colour c = Blend(p);
    auto byte = [](float v) {
        v = std::clamp(v, 0.0f, 1.0f);
        return uint32_t(int(v * 255 + 0.5f));
    };
    return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// With length 1000 and batch 300, positions go 300, then 600. After that 900 exceeds 700, so the
// next batch starts over at 0 with discard set.
RingLock NextBatch(int& position, int batch, int length) {
    int next = position + batch;
    // A batch that would run past the end starts over: a ring that is no multiple of the
    // batch leaves its last few points unused.
    if (next > length - batch) next = 0;
    position = next;
    return {next, next == 0};
}

bool DrawSparks(ParticleEmitterRecord& e, render::Device& device) {
    using namespace render;
    struct Point {
        float x, y, z;
        uint32_t colour;
    };
    static_assert(sizeof(Point) == 16);
    if (!e.buffer) return false;
    auto bits = [](float f) {
        uint32_t u;
        __builtin_memcpy(&u, &f, 4);
        return u;
    };
    device.SetRenderState(kRsPointSpriteEnable, 1);
    device.SetRenderState(kRsPointScaleEnable, 1);
    device.SetRenderState(kRsPointSize, bits(e.size / 10));
    device.SetRenderState(kRsPointSizeMin, bits(0));
    device.SetRenderState(kRsPointSizeMax, bits(e.size));
    device.SetRenderState(kRsPointScaleA, bits(0));
    device.SetRenderState(kRsPointScaleB, bits(0));
    device.SetRenderState(kRsPointScaleC, bits(1));
    device.SetVertexShader(nullptr);
    device.SetPixelShader(nullptr);
    device.SetStreamSource(0, e.buffer, 0, sizeof(Point));
    device.SetFVF(kFvfXyz | kFvfDiffuse);

    const int batch = e.batchSize;
    Point* out = nullptr;
    int offset = 0, filled = 0;
    auto lock = [&] {
        RingLock at = NextBatch(e.ringPosition, batch, e.ringLength);
        offset = at.offset;
        filled = 0;
        void* data = nullptr;
        if (Failed(e.buffer->Lock(uint32_t(offset) * sizeof(Point), uint32_t(batch) * sizeof(Point),
                                  &data, at.discard ? kLockDiscard : kLockNoOverwrite)))
            return false;
        out = static_cast<Point*>(data);
        return true;
    };
    auto flush = [&] {
        e.buffer->Unlock();
        if (filled) device.DrawPrimitive(kPointList, uint32_t(offset), uint32_t(filled));
    };
    bool ok = lock();
    for (const SparkParticle* p = e.live; p && ok; p = p->next) {
        const math::Vec3 v = p->velocity;
        const int points = TrailPoints(v.x * v.x + v.y * v.y + v.z * v.z);
        // The trail runs back along the velocity over 0.04 time units. For example, a velocity of
        // (0, −2.5, 0) has squared speed 6.25, which gives 4 points spaced 0.025 apart rising
        // above the spark.
        const math::Vec3 step = v * (-0.04f / float(points));
        const uint32_t colour = SparkColour(*p);
        math::Vec3 at = p->position;
        for (int i = 0; i < points; ++i) {
            // A full batch is drawn and the next one locked. A failed lock leaves ok false, which
            // ends both loops and skips the final flush, because nothing is locked then.
            if (filled == batch) {
                flush();
                if (!(ok = lock())) break;
            }
            out[filled++] = {at.x, at.y, at.z, colour};
            at = at + step;
        }
    }
    if (ok) flush();
    device.SetRenderState(kRsPointSpriteEnable, 0);
    device.SetRenderState(kRsPointScaleEnable, 0);
    return ok;
}

void ClearSparks(ParticleEmitterRecord& e) {
    while (SparkParticle* p = e.live) {
        e.live = p->next;
        p->next = e.free;
        e.free = p;
    }
    e.liveCount = 0;
}

}  // namespace nk::particles
