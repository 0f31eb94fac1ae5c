// Inside the render device: the state record, the device's own data and the access
// helper its source files share. Not for use outside engine/platform/render.
#pragma once
#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/platform/render/render.h"

namespace nk::render {
class Pipeline;

namespace detail {

constexpr int kMaxStreams = 16;
constexpr int kMaxLights = 64;  // lights kept by index; more are accepted and stored
constexpr int kMaxClipPlanes = 6;
constexpr int kMaxWorldMatrices = 4;
constexpr int kMaxShaderConstants = 256;
constexpr int kMaxRenderTargets = 4;

struct StreamSource {
    VertexBuffer* buffer = nullptr;
    uint32_t offset = 0;
    uint32_t stride = 0;
};

struct LightSlot {
    Light light{};
    bool enabled = false;
};

// Every state a state block can hold. Objects are held by pointer; the holder (the
// device or a state block) keeps a reference on each.
struct StateSnapshot {
    uint32_t render[kRenderStateCount] = {};
    uint32_t stage[kMaxTextureStages][kTextureStageStateCount] = {};
    uint32_t sampler[kMaxSamplers][kSamplerStateCount] = {};
    BaseTexture* textures[kMaxSamplers] = {};
    uint32_t fvf = 0;
    VertexDeclaration* declaration = nullptr;
    StreamSource streams[kMaxStreams];
    IndexBuffer* indices = nullptr;
    VertexShader* vertexShader = nullptr;
    PixelShader* pixelShader = nullptr;
    math::Matrix view{}, projection{}, texture[kMaxTextureStages]{}, world[kMaxWorldMatrices]{};
    Viewport viewport{};
    Rect scissor{};
    Material material{};
    std::map<uint32_t, LightSlot> lights;
    float clipPlanes[kMaxClipPlanes][4] = {};
    float vertexConstants[kMaxShaderConstants][4] = {};
    float pixelConstants[kMaxShaderConstants][4] = {};
};

// Which parts of a snapshot a state block holds.
struct StateMask {
    std::bitset<kRenderStateCount> render;
    std::bitset<kTextureStageStateCount> stage[kMaxTextureStages];
    std::bitset<kSamplerStateCount> sampler[kMaxSamplers];
    std::bitset<kMaxSamplers> textures;
    bool fvf = false, declaration = false, indices = false;
    std::bitset<kMaxStreams> streams;
    bool vertexShader = false, pixelShader = false;
    bool view = false, projection = false;
    std::bitset<kMaxTextureStages> texture;
    std::bitset<kMaxWorldMatrices> world;
    bool viewport = false, scissor = false, material = false;
    std::vector<uint32_t> lights;  // indexes
    bool allLights = false;
    std::bitset<kMaxClipPlanes> clipPlanes;
    std::bitset<kMaxShaderConstants> vertexConstants, pixelConstants;
};

struct StateBlockData {
    StateSnapshot state;
    StateMask mask;
};

// The device's own data.
struct DeviceCore {
    System* system = nullptr;
    uint32_t adapter = 0;
    DeviceType type = kDeviceHardware;
    os::Window* focusWindow = nullptr;
    uint32_t behaviour = 0;
    PresentParameters params{};
    Surface* backBuffer = nullptr;
    Surface* autoDepth = nullptr;
    Surface* renderTargets[kMaxRenderTargets] = {};
    Surface* depthStencil = nullptr;
    StateSnapshot state;
    StateBlock* recording = nullptr;  // between BeginStateBlock and EndStateBlock
    uint64_t stateVersion = 1;        // bumped by every state change
    // Render, stage and sampler state and texture settings, and those that changed nothing
    // (read by tests through testing.h).
    uint64_t stateCalls = 0, repeatedStateCalls = 0;
    uint32_t maxDrawPrimitives = 0xFFFFFF;  // lowered by tests: larger draws are refused
    bool inScene = false;
    enum class Lost { kNo, kLost, kNotReset } lost = Lost::kNo;
    GammaRamp gamma{};
    bool gammaIdentity = true;
    uint8_t gammaTable[3][256] = {};  // the ramp as 8-bit output per channel
    uint32_t lastPresentMs = 0;
    std::unordered_set<Resource*> resources;  // every live resource, for Reset
    std::unique_ptr<Pipeline> pipeline;
    std::vector<uint32_t> presentPixels;  // scratch for present
};

// Reaches the private parts of the device objects from the device's source files.
struct Access {
    // depth > 1 stacks that many slices of width x height below one another.
    static Surface* NewSurface(Device* device, Format format, uint32_t width, uint32_t height,
                               Pool pool, uint32_t usage, bool lockable, uint32_t depth = 1);
    // A device with its swap chain, after the system's own checks; a null focus window makes
    // an offscreen device.
    static Result CreateDevice(System* system, os::Window* focus, uint32_t behaviour,
                               PresentParameters* params, Device** device);
    static void FailNextCreateDevice(System* s, Result result, int times) {
        s->failResult_ = result;
        s->failTimes_ = times;
    }
    static Texture* NewTexture(Device* d, Pool p, uint32_t u) { return new Texture(d, p, u); }
    static CubeTexture* NewCube(Device* d, Pool p, uint32_t u) { return new CubeTexture(d, p, u); }
    static VolumeTexture* NewVolumeTexture(Device* d, Pool p, uint32_t u) {
        return new VolumeTexture(d, p, u);
    }
    // Adds level `level` (its slices already in the texture's levels) as a volume.
    static void AddVolume(VolumeTexture* t, uint32_t level, uint32_t width, uint32_t height,
                          uint32_t depth);
    // Texel rows of one slice of a volume level (a multiple of 4 for DXT).
    static uint32_t SliceRows(Format format, uint32_t height) {
        return IsCompressed(format) ? (height + 3) & ~3u : height;
    }
    static VertexBuffer* NewVertexBuffer(Device* d, uint32_t len, uint32_t u, uint32_t fvf,
                                         Pool p) {
        return new VertexBuffer(d, len, u, fvf, p);
    }
    static IndexBuffer* NewIndexBuffer(Device* d, uint32_t len, uint32_t u, Format f, Pool p) {
        return new IndexBuffer(d, len, u, f, p);
    }
    static VertexDeclaration* NewDeclaration(const VertexElement* e) {
        return new VertexDeclaration(e);
    }
    static StateBlock* NewStateBlock(Device* d) { return new StateBlock(d); }

    static uint8_t* Bits(Surface* s) { return s->bits_.get(); }
    static const uint8_t* Bits(const Surface* s) { return s->bits_.get(); }
    static int32_t Pitch(const Surface* s) { return s->pitch_; }
    static bool Lockable(const Surface* s) { return s->lockable_; }
    static bool Locked(const Surface* s) { return s->locked_; }
    // Marks new texels: sampling copies and compiled states that read them are stale.
    static void Touch(Surface* s) {
        ++s->version_;
        if (s->device_) ++s->device_->Core().stateVersion;
    }
    static uint64_t Version(const Surface* s) { return s->version_; }
    static void SetLost(Resource* r) { r->lost_ = true; }
    static void Orphan(Resource* r) { r->device_ = nullptr; }
    static void SetContainer(Surface* s, BaseTexture* t, uint32_t level) {
        s->container_ = t;
        s->counter_ = t;
        s->level_ = level;
    }
    static std::vector<Surface*>& Levels(BaseTexture* t) { return t->levels_; }
    static const std::vector<Surface*>& Levels(const BaseTexture* t) { return t->levels_; }
    static uint32_t Faces(const BaseTexture* t) { return t->faces_; }
    // The volumes of a volume texture's levels.
    static const std::vector<Volume*>& Volumes(const BaseTexture* t) {
        return static_cast<const VolumeTexture*>(t)->volumes_;
    }
    static void SetFormat(BaseTexture* t, Format f) { t->format_ = f; }
    static Format GetFormat(const BaseTexture* t) { return t->format_; }
    static const std::vector<uint8_t>& Data(const VertexBuffer* b) { return b->data_; }
    static const std::vector<uint8_t>& Data(const IndexBuffer* b) { return b->data_; }
    static bool Locked(const VertexBuffer* b) { return b->locked_; }
    static bool Locked(const IndexBuffer* b) { return b->locked_; }
    static Format IndexFormat(const IndexBuffer* b) { return b->format_; }
    static const std::vector<VertexElement>& Elements(const VertexDeclaration* d) {
        return d->elements_;
    }
    static StateBlockData& Data(StateBlock* b) { return *b->data_; }
    // The surface's pixels as 32-bit ARGB rows (the surface itself for A8R8G8B8,
    // otherwise a converted copy kept until the next write). Sets pitchWords.
    static const uint32_t* SampleView(const Surface* s, uint32_t* pitchWords);
};

// Keeps a reference in a slot: takes one on the new object, drops the old one.
template <typename T>
inline void Hold(T*& slot, T* object) {
    if (object) object->AddRef();
    if (slot) slot->Release();
    slot = object;
}

// Finishes the drawing queued on the device (before pixels are read or written by
// anything else, or an object drawn with is destroyed).
void FlushDrawing(Device* device);
// Forgets a resource that is being destroyed.
void Unregister(Device* device, Resource* resource);

// Defaults of every state.
void ResetStates(StateSnapshot& s, bool autoDepth, uint32_t targetWidth, uint32_t targetHeight);
// Copies the masked states from `from` into `to`, keeping the references right.
void CopyMasked(StateSnapshot& to, const StateSnapshot& from, const StateMask& mask);
// Drops every object reference the snapshot holds.
void ReleaseHeld(StateSnapshot& s);
StateMask MaskFor(StateBlockType type);

inline float AsFloat(uint32_t bits) {
    float f;
    __builtin_memcpy(&f, &bits, 4);
    return f;
}
inline uint32_t AsBits(float f) {
    uint32_t u;
    __builtin_memcpy(&u, &f, 4);
    return u;
}

}  // namespace detail
}  // namespace nk::render
