// Making and deleting systems.
#include <cstdint>

#include "engine/camera/services.h"
#include "engine/core/host.h"
#include "engine/particles/particles.h"
#include "engine/particles/state.h"

namespace nk::particles {

namespace {

// The most points an emitter's ring may hold (16 bytes each), and the most flakes a snow
// system may hold: creation runs one advance per flake, which past this takes minutes.
constexpr int64_t kMaxRingPoints = int64_t(1) << 22;
constexpr int kMaxFlakes = 100000;

// An emitter's record with its point buffer, or null after 7105.
std::unique_ptr<ParticleEmitterRecord> NewEmitter(int batch, int64_t ring, float size) {
    // Every rejection reports the same buffer error. At the cap of 2^22 points the buffer is 2^26
    // bytes, so ring * 16 stays within uint32_t.
    State& s = S();
    if (batch < 1 || ring < batch || ring > kMaxRingPoints || !s.device) {
        s.link.Error(kErrBuffer);
        return nullptr;
    }
    // The buffer holds 16 bytes a point, matching three position floats and one diffuse word in
    // the vertex format.
    auto e = std::make_unique<ParticleEmitterRecord>();
    if (render::Failed(s.device->CreateVertexBuffer(
            uint32_t(ring) * 16,
            render::kUsageDynamic | render::kUsageWriteOnly | render::kUsagePoints,
            render::kFvfXyz | render::kFvfDiffuse, render::kPoolDefault, &e->buffer))) {
        // Nulled so the record's destructor does not release a buffer that was never made; the
        // record itself is then freed by its unique_ptr.
        e->buffer = nullptr;
        s.link.Error(kErrBuffer);
        return nullptr;
    }
    e->size = size;
    e->batchSize = batch;
    e->ringLength = int(ring);
    e->ringPosition = int(ring);
    // The emitter's size becomes its world scale, and Place rebuilds the world matrix from the
    // block.
    e->block.scale = {size, size, size};
    Place(*e);
    return e;
}

// The number is checked before the flake limit. A failed allocation reports a message and adds
// nothing. Snow records get a zero time step, speed and colour, and an emission rate of 4000.
void MakeSnow(int number, int image, int count, math::Vec3 at, float width, float height,
              float depth, bool rising) {
    State& s = S();
    if (s.systems.Exists(number)) {
        s.link.Error(kErrExists);
        return;
    }
    // Too many flakes gives a runtime message, not an error code, and no system is made.
    if (count > kMaxFlakes) {
        ReportRuntimeMessage("MakeSnowParticles - too many flakes");
        return;
    }
    auto e = std::make_unique<ParticleEmitterRecord>();
    auto storm =
        std::make_unique<CSnowstorm>(count, width, height, depth, rising, core::SharedCRandom());
    if (!storm->Allocate()) {
        ReportRuntimeMessage("MakeSnowParticles - not enough memory for the flakes");
        return;
    }
    e->snow = true;
    e->timeStep = 0;
    e->emissions = 4000;
    e->speed = 0;
    e->colour = {0, 0, 0, 0};
    e->image = image;
    e->block.position = at;
    Place(*e);
    // Each 0.1 s advance at 4000 a second starts 400 flakes until Emit finds no room. Earlier
    // flakes move on in each pass, so the box starts filled at varied heights.
    for (int i = 0; i < count; ++i) storm->Advance(0.1f, 4000);
    e->snowstorm = std::move(storm);
    s.systems.Add(number, std::move(e));
    camera::PlaceForObject({0, 0, 0}, at.y + at.z);
}

}  // namespace

// Rebuilds the world matrix from position, rotation and scale; every change to those must be
// followed by it.
void Place(ParticleEmitterRecord& e) { core::UpdateWorld(e.block); }

ParticleEmitterRecord* Target(int number) { return S().systems.Lookup(number); }
ParticleEmitterRecord* Lookup(int number) { return S().systems.FindOrReport(number); }

}  // namespace nk::particles

namespace nk {

using namespace particles;

// The 64-bit product keeps a huge batch from overflowing before NewEmitter's cap rejects it. A
// batch of 100 gives a ring of 500 points and an 8000-byte buffer.
void MakeParticles(int number, int image, int batchSize, float size) {
    State& s = S();
    if (s.systems.Exists(number)) {
        s.link.Error(kErrExists);
        return;
    }
    auto e = NewEmitter(batchSize, int64_t(batchSize) * 5, size);
    if (!e) return;
    e->image = image;
    s.systems.Add(number, std::move(e));
    camera::PlaceForObject({0, 0, 0}, size);
}

// NewEmitter runs before the old system is removed, so a failure leaves any existing system of
// that number untouched.
void MakeParticles(int number, int batchSize, int ringLength, float size, int image) {
    auto e = NewEmitter(batchSize, ringLength, size);
    if (!e) return;
    e->image = image;
    // A number in use is taken over: the old system goes with its buffer.
    S().systems.Remove(number);
    S().systems.Add(number, std::move(e));
}

void MakeSnowParticles(int number, int image, int count, float x, float y, float z, float width,
                       float height, float depth) {
    MakeSnow(number, image, count, {x, y, z}, width, height, depth, false);
}

void MakeRisingParticles(int number, int image, int count, float x, float y, float z, float width,
                         float height, float depth) {
    MakeSnow(number, image, count, {x, y, z}, width, height, depth, true);
}

// Only a failed removal reports, so deleting an absent number gives the missing error.
void DeleteParticles(int number) {
    if (!S().systems.Remove(number)) S().link.Error(kErrMissing);
}

void DeleteParticlesQuiet(int number) { S().systems.Remove(number); }

int ParticlesExist(int number) { return S().systems.Exists(number) ? 1 : 0; }

}  // namespace nk
