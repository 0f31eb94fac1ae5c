// The audio layer: one output device with our own mixer behind it, sound
// buffers of PCM data that the mixer plays, 3D buffers placed around one
// listener, and streams that a decoder feeds (music).
//
// The mixer works in float at the device's own rate and converts every voice
// from its source format and rate on the fly. A live device is opened through
// SDL; when no sound card can be opened the silent "dummy" driver is used, so
// everything still runs (and cursors still move) in real time. Tests open an
// offline device instead (testing.h), which only moves when they pull frames from it.
//
// Every function may be called from the program thread while the mixer runs on
// the device's thread; the layer locks internally.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/math/types.h"

namespace nk::audio {

// Results. Failures are negative; kNoVirtualization is a success that says a
// 3D buffer is mixed by the plain algorithm (never returned by this mixer).
enum Result : int32_t {
    kOk = 0,
    kNoVirtualization = 0x0878000A,
    kInvalidParam = -1,
    kBadFormat = -2,
    kNoDevice = -3,
    kOutOfMemory = -4,
    kBufferLost = -5,
    kNoControl = -6,  // the buffer was made without the control the call needs
    kInvalidCall = -7,
};
inline bool Succeeded(int32_t r) { return r >= 0; }

// A wave format as stored in a WAV file's "fmt " chunk. `extra` holds the
// bytes after the 16-byte PCM part (codec data of compressed formats).
struct WaveFormat {
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSecond = 0;
    uint32_t averageBytesPerSecond = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    std::vector<uint8_t> extra;
};
constexpr uint16_t kFormatPcm = 1;

// The PCM format with the given figures (block align and byte rate derived).
WaveFormat PcmFormat(uint32_t rate, uint16_t bits, uint16_t channels);

// ---------------------------------------------------------------- device

// Opens the shared output device (reference counted: every Open needs a
// Close). Fails only when SDL cannot start audio even with its silent driver.
bool OpenDevice();
// Drops one reference; the last one closes the device and silences every voice.
void CloseDevice();
bool DeviceOpen();
bool DeviceOffline();
// The rate the mixer runs at (the device's own rate), 0 when closed.
int DeviceRate();
// The nominal format of the primary buffer (what a program asked the device
// for). The mixer converts from every format, so this only reports.
Result SetPrimaryFormat(const WaveFormat& format);
WaveFormat PrimaryFormat();

// ---------------------------------------------------------------- buffers

// Capability flags of a buffer.
enum BufferCaps : uint32_t {
    kCaps3D = 0x10,
    kCapsFrequency = 0x20,
    kCapsPan = 0x40,
    kCapsVolume = 0x80,
};

// Status bits.
enum BufferStatus : uint32_t {
    kStatusPlaying = 0x1,
    kStatusLost = 0x2,
    kStatusLooping = 0x4,
};

constexpr int32_t kVolumeMin = -10000;  // hundredths of a decibel; silence
constexpr int32_t kVolumeMax = 0;
constexpr int32_t kPanLeft = -10000;  // right side silenced
constexpr int32_t kPanRight = 10000;
constexpr uint32_t kFrequencyMin = 100;
constexpr uint32_t kFrequencyMax = 100000;
constexpr uint32_t kFrequencyOriginal = 0;

// Gain factor of a volume in hundredths of a decibel (−10000 and below: 0).
float GainOfVolume(int32_t hundredthsDb);

// Deferred or immediate application of 3D settings.
enum Apply : uint32_t { kImmediate = 0, kDeferred = 1 };

enum Mode3D : uint32_t { kMode3DNormal = 0, kMode3DHeadRelative = 1, kMode3DDisable = 2 };

struct Params3D {
    math::Vec3 position{};
    math::Vec3 velocity{};
    float minDistance = 1.0f;
    float maxDistance = 1.0e9f;
    uint32_t mode = kMode3DNormal;
};

class Buffer;

// The 3D side of a buffer made with kCaps3D. Owned by its buffer.
class Buffer3D {
  public:
    virtual ~Buffer3D() = default;
    virtual Result SetPosition(float x, float y, float z, Apply apply) = 0;
    virtual Result SetMinDistance(float d, Apply apply) = 0;  // d > 0
    virtual Result SetMaxDistance(float d, Apply apply) = 0;  // d > 0
    virtual Result SetMode(uint32_t mode, Apply apply) = 0;
    // The settings in force (pending deferred ones not included).
    virtual Result GetAllParameters(Params3D& out) const = 0;
    virtual Result SetAllParameters(const Params3D& p, Apply apply) = 0;
};

// Two regions of a locked span (the second is used when the span wraps past
// the end of the buffer). Written bytes reach the buffer on Unlock.
struct LockedSpan {
    uint8_t* first = nullptr;
    uint32_t firstBytes = 0;
    uint8_t* second = nullptr;
    uint32_t secondBytes = 0;
};

struct BufferDesc {
    uint32_t caps = kCapsVolume | kCapsPan | kCapsFrequency;
    uint32_t bytes = 0;  // size of the sound data; a multiple of the block align
    WaveFormat format;   // PCM, 8 or 16 bits, 1 or 2 channels (1 for 3D buffers)
};

// A sound buffer: PCM bytes that a voice of the mixer plays.
class Buffer {
  public:
    // Makes a silent buffer. Fails with kBadFormat for a format the mixer
    // cannot play (not PCM, not 8/16 bits, not 1/2 channels, a rate outside
    // 100..200000, or stereo with kCaps3D), kInvalidParam for a size of 0 or
    // one that is not whole frames, kNoDevice when no device is open.
    static Result Create(const BufferDesc& desc, std::unique_ptr<Buffer>& out);
    // A new buffer sharing this one's bytes (writes through either show in
    // both) with its own cursor and a copy of its settings.
    virtual Result Duplicate(std::unique_ptr<Buffer>& out) = 0;
    virtual ~Buffer() = default;

    // flags: kStatusLooping to loop the whole buffer. Playing a buffer that
    // plays already only changes its looping. kBufferLost when lost.
    virtual Result Play(uint32_t flags) = 0;
    // Stops; the cursor stays where it is.
    virtual Result Stop() = 0;
    // Byte offsets of the play cursor and of the first byte safe to write.
    virtual Result GetCurrentPosition(uint32_t* play, uint32_t* write) const = 0;
    // Moves the play cursor (rounded down to a whole frame); kInvalidParam at
    // or past the end of the buffer.
    virtual Result SetCurrentPosition(uint32_t bytes) = 0;
    virtual Result GetStatus(uint32_t* status) const = 0;
    // kInvalidParam outside −10000..0; kNoControl without kCapsVolume.
    virtual Result SetVolume(int32_t hundredthsDb) = 0;
    virtual Result GetVolume(int32_t* hundredthsDb) const = 0;
    // kInvalidParam outside −10000..10000; kNoControl without kCapsPan.
    virtual Result SetPan(int32_t hundredthsDb) = 0;
    virtual Result GetPan(int32_t* hundredthsDb) const = 0;
    // 100..100000 Hz, or 0 for the format's own rate; kNoControl without
    // kCapsFrequency.
    virtual Result SetFrequency(uint32_t hz) = 0;
    virtual Result GetFrequency(uint32_t* hz) const = 0;
    // Locks bytes [offset, offset + bytes) (wrapping past the end); bytes 0 or
    // entire = true locks the whole buffer. kInvalidParam past the end,
    // kBufferLost when lost. One lock at a time per buffer.
    virtual Result Lock(uint32_t offset, uint32_t bytes, LockedSpan& span, bool entire = false) = 0;
    virtual Result Unlock(const LockedSpan& span) = 0;
    // Makes a lost buffer usable again (its bytes must be written anew).
    virtual Result Restore() = 0;
    virtual const WaveFormat& Format() const = 0;
    virtual uint32_t Bytes() const = 0;
    // The 3D side, or null for a buffer made without kCaps3D.
    virtual Buffer3D* Get3D() = 0;
};

// ---------------------------------------------------------------- listener

struct ListenerParams {
    math::Vec3 position{};
    math::Vec3 velocity{};
    math::Vec3 front{0, 0, 1};
    math::Vec3 top{0, 1, 0};
    float distanceFactor = 1.0f;  // metres per unit
    float rolloffFactor = 1.0f;   // 0 none, 1 real world, up to 10
    float dopplerFactor = 1.0f;
};

// The one listener of the device. Deferred settings wait for
// CommitDeferredSettings, which also applies every 3D buffer's deferred ones.
Result ListenerSetPosition(float x, float y, float z, Apply apply);
Result ListenerSetVelocity(float x, float y, float z, Apply apply);
Result ListenerSetOrientation(math::Vec3 front, math::Vec3 top,
                              Apply apply);  // kInvalidParam for zero or parallel vectors
Result ListenerSetDistanceFactor(float f, Apply apply);  // > 0
Result ListenerSetRolloffFactor(float f, Apply apply);   // 0..10
Result ListenerSetDopplerFactor(float f, Apply apply);   // 0..10
ListenerParams ListenerGetAll();
Result CommitDeferredSettings();

// Left and right gains of a mono 3D source for a listener: distance
// attenuation (min / (min + rolloff × (d − min)) past the minimum distance,
// d held at the maximum) times a pan by direction (the far side drops to 0.3).
void SpatialGains(const Params3D& source, const ListenerParams& listener, float& left,
                  float& right);

// ---------------------------------------------------------------- streams

// What feeds a stream. Read runs on the mixer's thread, under the mixer's
// lock: it must not block for long and must not call back into this layer.
class StreamSource {
  public:
    virtual ~StreamSource() = default;
    // Writes up to `frames` interleaved stereo float frames; fewer (or 0)
    // means no more data right now (the mixer pads with silence).
    virtual size_t Read(float* stereo, size_t frames) = 0;
};

// A voice fed by a StreamSource at its own rate (music). The source must
// outlive the stream.
class Stream {
  public:
    // kNoDevice when no device is open, kInvalidParam for a rate outside 100..200000.
    static Result Create(uint32_t sourceRate, StreamSource* source, std::unique_ptr<Stream>& out);
    virtual ~Stream() = default;
    virtual Result Start() = 0;
    virtual Result Pause() = 0;  // keeps what was read ahead
    virtual bool Running() const = 0;
    // Drops the frames the resampler holds (after the source seeks).
    virtual Result Flush() = 0;
    // −10000..0 hundredths of a decibel.
    virtual Result SetVolume(int32_t hundredthsDb) = 0;
    // Playback rate multiplier (0.5 half speed); kInvalidParam unless 0 < rate ≤ 8.
    virtual Result SetRate(double rate) = 0;
};

}  // namespace nk::audio
