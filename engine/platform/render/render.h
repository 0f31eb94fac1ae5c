// The render device: our software implementation of the device model the engine's
// modules draw through. Objects are reference counted (AddRef/Release; the creator
// holds one reference). Every call returns a Result; a failing call changes nothing.
// Drawing is deterministic: the same calls give the same pixels, whatever the number
// of worker threads.
//
// Creation: CreateSystem(kSdkVersion) gives the System (adapters, modes, formats,
// capabilities); System::CreateDevice gives a Device with its back buffer.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/platform/render/codes.h"
#include "engine/platform/render/formats.h"
#include "engine/platform/render/types.h"

namespace nk::render {

class Device;
class System;
class VertexShader;  // made by the shader layer; null selects the fixed-function stages
class PixelShader;
namespace detail {
struct DeviceCore;
struct StateBlockData;
struct Access;
}  // namespace detail

// Reference counting shared by every device object.
class BaseTexture;
class RefCounted {
  public:
    uint32_t AddRef();
    // Drops one reference; the object is destroyed when none is left. Returns the count left.
    uint32_t Release();

  protected:
    RefCounted() = default;
    virtual ~RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;
    friend class BaseTexture;
    // Where the count lives: the object itself, or its container (a texture level counts
    // on its texture, as the level lives exactly as long as the texture).
    RefCounted* counter_ = this;
    std::atomic<uint32_t> refs_{1};
};

// A device resource. Default-pool resources are lost when the device is reset: from
// then on they lock and draw nothing (IsLost) and should be released and made again.
class Resource : public RefCounted {
  public:
    Device* GetDevice() const { return device_; }  // no reference added
    Pool GetPool() const { return pool_; }
    ResourceType GetType() const { return type_; }
    uint32_t GetUsage() const { return usage_; }
    bool IsLost() const { return lost_; }

  protected:
    Resource(Device* device, ResourceType type, Pool pool, uint32_t usage);
    ~Resource() override;
    Device* device_;
    ResourceType type_;
    Pool pool_;
    uint32_t usage_;
    bool lost_ = false;
    friend struct detail::Access;
};

// A 2D block of pixels: a texture level, a render target, a depth-stencil surface, a
// plain off-screen surface or the back buffer.
class Surface : public Resource {
  public:
    Result GetDesc(SurfaceDesc* desc) const;
    Format GetFormat() const { return format_; }
    uint32_t GetWidth() const { return width_; }
    uint32_t GetHeight() const { return height_; }
    // Locks a rectangle (null: the whole surface) and gives its first byte and the row
    // pitch. Fails (kErrInvalidCall) when already locked, when the rectangle lies outside
    // the surface or is not block-aligned for DXT formats, when the surface is lost, for
    // depth formats other than the lockable ones, and for a back buffer or render target
    // created without the lockable flag.
    Result LockRect(LockedRect* locked, const Rect* rect, uint32_t flags);
    Result UnlockRect();
    // The texture this surface is a level of (with a reference added), or kErrInvalidCall.
    Result GetContainer(Resource** container);

  private:
    Surface(Device* device, Format format, uint32_t width, uint32_t height, Pool pool,
            uint32_t usage, bool lockable);
    ~Surface() override;
    friend struct detail::Access;
    friend class BaseTexture;

    Format format_;
    uint32_t width_, height_;
    int32_t pitch_ = 0;
    size_t size_ = 0;
    std::unique_ptr<uint8_t[]> bits_;
    Resource* container_ = nullptr;
    bool lockable_ = true;
    bool locked_ = false;
    bool lockedForWrite_ = false;
    uint32_t level_ = 0;
    uint64_t version_ = 0;  // bumped by every write, so sampling caches know when to refresh
    // 32-bit ARGB copy for sampling formats other than A8R8G8B8.
    mutable std::vector<uint32_t> sampleCopy_;
    mutable uint64_t sampleCopyVersion_ = ~uint64_t(0);
};

class BaseTexture : public Resource {
  public:
    uint32_t GetLevelCount() const { return uint32_t(levels_.size() / faces_); }
    // Rebuilds levels 1.. from level 0 with a box filter (for auto-generated mipmaps).
    void GenerateMipSubLevels();

  protected:
    BaseTexture(Device* device, ResourceType type, Pool pool, uint32_t usage, uint32_t faces);
    ~BaseTexture() override;
    friend struct detail::Access;
    uint32_t faces_;
    std::vector<Surface*> levels_;  // face-major: face * levelCount + level
    Format format_ = kFormatUnknown;
};

class Texture : public BaseTexture {
  public:
    Result GetLevelDesc(uint32_t level, SurfaceDesc* desc) const;
    // Gives the level with a reference added (released through the surface).
    Result GetSurfaceLevel(uint32_t level, Surface** surface);
    Result LockRect(uint32_t level, LockedRect* locked, const Rect* rect, uint32_t flags);
    Result UnlockRect(uint32_t level);

  private:
    Texture(Device* device, Pool pool, uint32_t usage);
    friend struct detail::Access;
};

class CubeTexture : public BaseTexture {
  public:
    Result GetLevelDesc(uint32_t level, SurfaceDesc* desc) const;
    Result GetCubeMapSurface(CubeFace face, uint32_t level, Surface** surface);
    Result LockRect(CubeFace face, uint32_t level, LockedRect* locked, const Rect* rect,
                    uint32_t flags);
    Result UnlockRect(CubeFace face, uint32_t level);

  private:
    CubeTexture(Device* device, Pool pool, uint32_t usage);
    friend struct detail::Access;
};

class VolumeTexture;

// A level of a volume texture: `depth` slices of width x height pixels.
class Volume : public Resource {
  public:
    Result GetDesc(VolumeDesc* desc) const;
    uint32_t GetWidth() const { return width_; }
    uint32_t GetHeight() const { return height_; }
    uint32_t GetDepth() const { return depth_; }
    // Locks a box (null: the whole volume) and gives its first byte and the row and slice
    // pitches. Fails (kErrInvalidCall) when already locked, when the box is empty or lies
    // outside the volume, when it is not block-aligned for DXT formats, and when lost.
    Result LockBox(LockedBox* locked, const Box* box, uint32_t flags);
    Result UnlockBox();
    // The volume texture this is a level of (with a reference added).
    Result GetContainer(Resource** container);

  private:
    Volume(Device* device, Surface* slices, uint32_t width, uint32_t height, uint32_t depth,
           Pool pool, uint32_t usage);
    friend struct detail::Access;
    friend class VolumeTexture;
    // The slices one below the other in one surface (a texture level, owned by the
    // texture), each `sliceRows` texel rows tall (a multiple of 4 for DXT).
    Surface* slices_;
    uint32_t width_, height_, depth_, sliceRows_;
};

class VolumeTexture : public BaseTexture {
  public:
    Result GetLevelDesc(uint32_t level, VolumeDesc* desc) const;
    // Gives the level with a reference added (released through the volume).
    Result GetVolumeLevel(uint32_t level, Volume** volume);
    Result LockBox(uint32_t level, LockedBox* locked, const Box* box, uint32_t flags);
    Result UnlockBox(uint32_t level);

  private:
    VolumeTexture(Device* device, Pool pool, uint32_t usage);
    ~VolumeTexture() override;
    friend struct detail::Access;
    std::vector<Volume*> volumes_;  // one per level, over levels_
};

class VertexBuffer : public Resource {
  public:
    // Locks size bytes from offset (size 0: to the end). Discard gives fresh contents.
    Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
    Result Unlock();
    Result GetDesc(VertexBufferDesc* desc) const;

  private:
    VertexBuffer(Device* device, uint32_t length, uint32_t usage, uint32_t fvf, Pool pool);
    friend struct detail::Access;
    std::vector<uint8_t> data_;
    uint32_t fvf_;
    bool locked_ = false;
};

class IndexBuffer : public Resource {
  public:
    Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
    Result Unlock();
    Result GetDesc(IndexBufferDesc* desc) const;

  private:
    IndexBuffer(Device* device, uint32_t length, uint32_t usage, Format format, Pool pool);
    friend struct detail::Access;
    std::vector<uint8_t> data_;
    Format format_;
    bool locked_ = false;
};

class VertexDeclaration : public RefCounted {
  public:
    // Copies the elements (end marker included) into elements; count receives their number.
    Result GetDeclaration(VertexElement* elements, uint32_t* count) const;

  private:
    explicit VertexDeclaration(const VertexElement* elements);
    friend struct detail::Access;
    std::vector<VertexElement> elements_;
};

// A recorded set of device states. Capture re-reads the recorded states from the
// device; Apply sets them on the device.
class StateBlock : public RefCounted {
  public:
    Result Capture();
    Result Apply();

  private:
    explicit StateBlock(Device* device);
    ~StateBlock() override;
    friend struct detail::Access;
    Device* device_;
    std::unique_ptr<detail::StateBlockData> data_;
};

class Device : public RefCounted {
  public:
    // ---- Device status and frames -------------------------------------------------
    // kOk, kErrDeviceLost while the device cannot be used, kErrDeviceNotReset once it
    // can be reset.
    Result TestCooperativeLevel();
    // Re-creates the swap chain with new parameters. Default-pool resources become
    // lost; managed and system-memory ones keep their contents. All states return to
    // their defaults.
    Result Reset(PresentParameters* params);
    Result GetSystem(System** system);  // with a reference added
    Result GetDeviceCaps(Caps* caps);
    Result GetDisplayMode(uint32_t swapChain, DisplayMode* mode);
    uint32_t GetAvailableTextureMem();
    Result EvictManagedResources();

    Result BeginScene();  // kErrInvalidCall when a scene is already open
    Result EndScene();    // kErrInvalidCall when no scene is open
    // Clears the rectangles (null: the viewport) of the render target, depth and stencil.
    Result Clear(uint32_t count, const Rect* rects, uint32_t flags, uint32_t color, float z,
                 uint32_t stencil);
    // Shows the back buffer (or its source rectangle) in the window (or its destination
    // rectangle of the client area), through the gamma ramp. kErrDeviceLost while lost.
    Result Present(const Rect* source, const Rect* dest, os::Window* overrideWindow,
                   const void* dirtyRegion);
    Result GetBackBuffer(uint32_t swapChain, uint32_t index, uint32_t type, Surface** surface);
    void SetGammaRamp(uint32_t swapChain, uint32_t flags, const GammaRamp* ramp);
    void GetGammaRamp(uint32_t swapChain, GammaRamp* ramp);

    // ---- Resources -------------------------------------------------------------------
    // Sizes of 0, above the capabilities' maximum, unknown formats and impossible
    // usage/pool pairs give kErrInvalidCall; a failed allocation kErrOutOfVideoMemory.
    // levels 0 gives the full mipmap chain.
    Result CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                         Format format, Pool pool, Texture** texture);
    Result CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage, Format format,
                             Pool pool, CubeTexture** texture);
    // Each edge at most the capabilities' volume extent; no render-target, depth or
    // auto-generated mipmap usage.
    Result CreateVolumeTexture(uint32_t width, uint32_t height, uint32_t depth, uint32_t levels,
                               uint32_t usage, Format format, Pool pool, VolumeTexture** texture);
    Result CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                              VertexBuffer** buffer);
    Result CreateIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool,
                             IndexBuffer** buffer);
    Result CreateRenderTarget(uint32_t width, uint32_t height, Format format, uint32_t multiSample,
                              uint32_t multiSampleQuality, bool lockable, Surface** surface);
    Result CreateDepthStencilSurface(uint32_t width, uint32_t height, Format format,
                                     uint32_t multiSample, uint32_t multiSampleQuality,
                                     bool discard, Surface** surface);
    Result CreateOffscreenPlainSurface(uint32_t width, uint32_t height, Format format, Pool pool,
                                       Surface** surface);
    Result CreateVertexDeclaration(const VertexElement* elements, VertexDeclaration** decl);
    Result CreateStateBlock(StateBlockType type, StateBlock** block);
    // Between these two calls state changes are recorded into the new block instead of
    // being applied.
    Result BeginStateBlock();
    Result EndStateBlock(StateBlock** block);

    // ---- Copies ------------------------------------------------------------------------
    // System-memory surface -> default-pool surface, same format, no scaling.
    Result UpdateSurface(Surface* source, const Rect* sourceRect, Surface* dest,
                         const Point* destPoint);
    Result UpdateTexture(BaseTexture* source, BaseTexture* dest);
    // Render target -> system-memory surface of the same size and format.
    Result GetRenderTargetData(Surface* renderTarget, Surface* dest);
    // Copies with scaling (filter point or linear) and colour-format conversion.
    Result StretchRect(Surface* source, const Rect* sourceRect, Surface* dest, const Rect* destRect,
                       TextureFilter filter);
    Result ColorFill(Surface* surface, const Rect* rect, uint32_t color);

    // ---- Targets -----------------------------------------------------------------------
    // Setting render target 0 resets the viewport to the whole target (and the scissor
    // rectangle too).
    Result SetRenderTarget(uint32_t index, Surface* surface);
    Result GetRenderTarget(uint32_t index, Surface** surface);  // with a reference added
    Result SetDepthStencilSurface(Surface* surface);
    Result GetDepthStencilSurface(Surface** surface);  // kErrNotFound when none
    Result SetViewport(const Viewport* viewport);
    Result GetViewport(Viewport* viewport);
    Result SetScissorRect(const Rect* rect);
    Result GetScissorRect(Rect* rect);

    // ---- States (by number) --------------------------------------------------------------
    // Float-valued states take the float's bits. Unknown state numbers: kErrInvalidCall.
    Result SetRenderState(uint32_t state, uint32_t value);
    Result GetRenderState(uint32_t state, uint32_t* value);
    Result SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value);
    Result GetTextureStageState(uint32_t stage, uint32_t type, uint32_t* value);
    Result SetSamplerState(uint32_t sampler, uint32_t type, uint32_t value);
    Result GetSamplerState(uint32_t sampler, uint32_t type, uint32_t* value);
    Result SetTexture(uint32_t stage, BaseTexture* texture);
    Result GetTexture(uint32_t stage, BaseTexture** texture);  // with a reference added

    Result SetTransform(uint32_t type, const math::Matrix* matrix);
    Result GetTransform(uint32_t type, math::Matrix* matrix);
    Result MultiplyTransform(uint32_t type,
                             const math::Matrix* matrix);  // current = matrix * current
    Result SetMaterial(const Material* material);
    Result GetMaterial(Material* material);
    Result SetLight(uint32_t index, const Light* light);
    Result GetLight(uint32_t index, Light* light);
    Result LightEnable(uint32_t index, bool enable);
    Result GetLightEnable(uint32_t index, bool* enable);
    Result SetClipPlane(uint32_t index, const float* plane);
    Result GetClipPlane(uint32_t index, float* plane);

    // ---- Vertices and drawing -----------------------------------------------------------
    Result SetFVF(uint32_t fvf);
    Result GetFVF(uint32_t* fvf);
    Result SetVertexDeclaration(VertexDeclaration* decl);
    Result GetVertexDeclaration(VertexDeclaration** decl);
    Result SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset, uint32_t stride);
    Result GetStreamSource(uint32_t stream, VertexBuffer** buffer, uint32_t* offset,
                           uint32_t* stride);
    Result SetIndices(IndexBuffer* buffer);
    Result GetIndices(IndexBuffer** buffer);
    // Vertex and pixel programs from their token streams (as the shader layer assembles
    // them). Until the programmable stages are filled in the capabilities report no shader
    // version and these give kErrNotAvailable (kErrInvalidCall for null arguments).
    Result CreateVertexShader(const uint32_t* tokens, VertexShader** shader);
    Result CreatePixelShader(const uint32_t* tokens, PixelShader** shader);
    Result SetVertexShader(VertexShader* shader);
    Result GetVertexShader(VertexShader** shader);
    Result SetPixelShader(PixelShader* shader);
    Result GetPixelShader(PixelShader** shader);
    Result SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count4);
    Result SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count4);

    // Draw calls outside BeginScene/EndScene are accepted (the output is the same).
    // A locked buffer, a missing stream or vertex indices outside the buffer give
    // kErrInvalidCall and draw nothing.
    Result DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount);
    Result DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertexIndex, uint32_t minIndex,
                                uint32_t numVertices, uint32_t startIndex, uint32_t primitiveCount);
    Result DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                           uint32_t stride);
    Result DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                  uint32_t primitiveCount, const void* indices, Format indexFormat,
                                  const void* vertices, uint32_t stride);

    // Finishes all drawing queued so far (locks, copies and Present do this themselves).
    void Flush();

    detail::DeviceCore& Core() { return *core_; }

  private:
    Device(System* system, uint32_t adapter, DeviceType type, os::Window* focus,
           uint32_t behaviour);
    ~Device() override;
    friend struct detail::Access;
    std::unique_ptr<detail::DeviceCore> core_;
};

// The device system: adapters, their display modes, format support, capabilities.
class System : public RefCounted {
  public:
    uint32_t GetAdapterCount();
    // "Nerik Software Device" in the description. kErrInvalidCall for a bad adapter.
    Result GetAdapterIdentifier(uint32_t adapter, uint32_t flags, AdapterIdentifier* id);
    // Modes of the adapter in the format (16- and 32-bit display formats only).
    uint32_t GetAdapterModeCount(uint32_t adapter, Format format);
    Result EnumAdapterModes(uint32_t adapter, Format format, uint32_t index, DisplayMode* mode);
    Result GetAdapterDisplayMode(uint32_t adapter, DisplayMode* mode);
    Result GetDeviceCaps(uint32_t adapter, DeviceType type, Caps* caps);
    // kOk when a resource of checkFormat with that usage can be made; kErrNotAvailable
    // otherwise.
    Result CheckDeviceFormat(uint32_t adapter, DeviceType type, Format adapterFormat,
                             uint32_t usage, ResourceType resourceType, Format checkFormat);
    Result CheckDepthStencilMatch(uint32_t adapter, DeviceType type, Format adapterFormat,
                                  Format renderTargetFormat, Format depthStencilFormat);
    Result CheckDeviceType(uint32_t adapter, DeviceType type, Format displayFormat,
                           Format backBufferFormat, bool windowed);
    // Creates the device and its back buffer (and the automatic depth-stencil surface).
    // Results: kErrInvalidCall for bad parameters (no window, unknown formats, a full-
    // screen mode the adapter does not list), kErrNotAvailable for a device type other
    // than hardware, kErrOutOfVideoMemory when the buffers cannot be allocated.
    Result CreateDevice(uint32_t adapter, DeviceType type, os::Window* focusWindow,
                        uint32_t behaviour, PresentParameters* params, Device** device);

  private:
    System();
    ~System() override;
    friend struct detail::Access;
    friend System* CreateSystem(uint32_t);
    Result failResult_ = kOk;
    int failTimes_ = 0;
};

// Gives the device system, or null when the version is not kSdkVersion.
System* CreateSystem(uint32_t sdkVersion);

}  // namespace nk::render
