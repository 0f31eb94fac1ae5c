// Particles: numbered systems of two kinds, advanced and drawn once per drawn frame by their
// own time step (never by the clock). Spark emitters spray fading, falling point sprites that
// leave short trails and burst into four fragments on the floor plane y = 0; snow systems drop
// (or raise) small textured squares through a box. Each system stands in the world through its
// position, rotation (degrees) and scale; an emitter's scale is its size.
//
// Codes: 7101 particles exist, 7102 no such particles, 7104 number outside 1 to 22,000,000,
// 7105 the emitter's point buffer could not be made (or a batch below 1, or a ring shorter than
// one batch), 7801 no such vector.
#pragma once

namespace nk {

// Making and deleting.
// An emitter drawing `batchSize` points per draw from a ring of 5 batches; the camera is placed
// to look at it when automatic placement is on. 7101, 7105.
void MakeParticles(int particles, int image, int batchSize, float size);
// The same with a ring of `ringLength` points and no camera placement; an emitter of the same
// number is replaced. 7105.
void MakeParticles(int particles, int batchSize, int ringLength, float size, int image);
// `count` flakes falling through a width x height x depth box centred on (x, y, z); the box is
// filled before the first frame. A count of 0 or less makes an empty system. 7101.
void MakeSnowParticles(int particles, int image, int count, float x, float y, float z, float width,
                       float height, float depth);
// The same, the flakes rising. 7101.
void MakeRisingParticles(int particles, int image, int count, float x, float y, float z,
                         float width, float height, float depth);
void DeleteParticles(int particles);       // 7102
void DeleteParticlesQuiet(int particles);  // an absent number is ignored
int ParticlesExist(int particles);         // 1 or 0

// Emission.
void SetParticleColor(int particles, int red, int green, int blue);  // 0..255; 7104, 7102
void SetParticleColorPercent(int particles, int red, int green,
                             int blue);                 // 0..100; absent ignored
void SetParticleTime(int particles, float time);        // 7102
void SetParticleSpeed(int particles, float step);       // simulated seconds per frame; 7102
void SetParticleEmissions(int particles, int count);    // sparks per frame, flakes per second; 7102
void SetParticleVelocity(int particles, float speed);   // 7102
void SetParticleGravity(int particles, float gravity);  // 7104, 7102
void SetParticleChaos(int particles, float chaos);      // thousandths of a unit; 7104, 7102
void SetParticleLife(int particles, int percent);       // 7104, 7102
void SetParticleFloor(int particles, int on);           // 7104, 7102
// Where new sparks start, in world units from the system's position. 7102
void PositionParticleEmissions(int particles, float x, float y, float z);

// Place and appearance.
void PositionParticles(int particles, float x, float y, float z);  // 7102
void RotateParticles(int particles, float x, float y, float z);    // 7104, 7102
// Blended by ghost mode -1 to 5 (-1 and 0 add, 2 adds brighter, 5 by alpha...). 7102
void GhostParticlesOn(int particles, int mode);
// With a transparency percent (0..100; another percent changes nothing). 7102
void GhostParticlesOn(int particles, int mode, float percent);
void GhostParticlesOff(int particles);  // 7102
void HideParticles(int particles);      // 7102
void ShowParticles(int particles);      // 7102

// Through the vector bank.
void PositionParticlesByVector(int particles, int vector);      // 7104, 7102, 7801
void RotateParticlesByVector(int particles, int vector);        // 7104, 7102, 7801
void SetVector3ToParticlesPosition(int vector, int particles);  // 7104, 7102, 7801
void SetVector3ToParticlesRotation(int vector, int particles);  // 7104, 7102, 7801

// Queries.
float ParticlesPositionX(int particles);  // 7102
float ParticlesPositionY(int particles);  // 7102

}  // namespace nk
