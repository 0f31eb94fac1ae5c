// Device objects: reference counts, surfaces and their locks, textures, buffers,
// vertex declarations.
#include <algorithm>
#include <cstring>
#include <new>

#include "engine/platform/render/internal.h"

namespace nk::render {

using detail::Access;

// When counter_ points at another object (a texture level counting on its texture), the reference
// is added there instead, so the returned count is the container's. Otherwise the count is bumped
// atomically and the new value returned.
uint32_t RefCounted::AddRef() {
    if (counter_ != this) return counter_->AddRef();
    return refs_.fetch_add(1) + 1;
}

// Forwards to the container in the same way as AddRef. A level is therefore never deleted here; it
// goes when its texture's destructor runs.
uint32_t RefCounted::Release() {
    if (counter_ != this) return counter_->Release();
    uint32_t left = refs_.fetch_sub(1) - 1;
    // Deletion goes through the virtual destructor. `left` is a local, so returning it after the
    // object is gone is fine.
    if (left == 0) delete this;
    return left;
}

Resource::Resource(Device* device, ResourceType type, Pool pool, uint32_t usage)
    : device_(device), type_(type), pool_(pool), usage_(usage) {
    // Only resources with a device join the device's resource set; the destructor removes them
    // through Unregister. A null device skips both steps.
    if (device_) device_->Core().resources.insert(this);
}

Resource::~Resource() {
    if (device_) detail::Unregister(device_, this);
}

// ---- Surfaces ---------------------------------------------------------------------

Surface::Surface(Device* device, Format format, uint32_t width, uint32_t height, Pool pool,
                 uint32_t usage, bool lockable)
    : Resource(device, kResourceSurface, pool, usage),
      format_(format),
      width_(width),
      height_(height),
      lockable_(lockable) {}

// Queued drawing may still write into or read from these pixels: it finishes
// here, while they exist (the resource's own destructor runs after they are freed).
Surface::~Surface() {
    if (device_) detail::FlushDrawing(device_);
}

// Accepts edges of 1 to 16384 and a depth of 1 to 16384, and gives null on any other size, on a
// format RowBytes cannot size, or when memory runs out. The nothrow allocation turns that last
// failure into null instead of an exception.
Surface* Access::NewSurface(Device* device, Format format, uint32_t width, uint32_t height,
                            Pool pool, uint32_t usage, bool lockable, uint32_t depth) {
    if (width == 0 || height == 0 || width > 16384 || height > 16384 || depth == 0 || depth > 16384)
        return nullptr;
    uint32_t row = RowBytes(format, width);
    if (row == 0) return nullptr;
    // Rows are padded to a multiple of 4 bytes: a 6-byte row becomes 8 and a 13-byte row becomes
    // 16. This padded value is the pitch.
    row = (row + 3) & ~3u;
    // For a volume, slices are stacked one below another in this single surface, each SliceRows
    // tall, so the surface height becomes depth slices' worth of rows.
    if (depth > 1) height = SliceRows(format, height) * depth;
    size_t size = size_t(row) * StorageRows(format, height);
    uint8_t* bits = new (std::nothrow) uint8_t[size];
    if (!bits) return nullptr;
    // New surfaces start as all-zero bytes.
    std::memset(bits, 0, size);
    Surface* s = new Surface(device, format, width, height, pool, usage, lockable);
    s->bits_.reset(bits);
    s->pitch_ = int32_t(row);
    s->size_ = size;
    return s;
}

Result Surface::GetDesc(SurfaceDesc* desc) const {
    if (!desc) return kErrInvalidCall;
    *desc = SurfaceDesc{format_, kResourceSurface, usage_, pool_, 0, 0, width_, height_};
    return kOk;
}

Result Surface::LockRect(LockedRect* locked, const Rect* rect, uint32_t flags) {
    // The surface must not already be locked, lost or unlockable, and it must have storage.
    if (!locked || locked_ || lost_ || !lockable_ || !bits_) return kErrInvalidCall;
    Rect r = rect ? *rect : Rect{0, 0, int32_t(width_), int32_t(height_)};
    // right and bottom are exclusive. On a 64x32 surface, {0,0,64,32} passes, while a right of 65
    // or left == right fails.
    if (r.left < 0 || r.top < 0 || r.left >= r.right || r.top >= r.bottom ||
        uint32_t(r.right) > width_ || uint32_t(r.bottom) > height_)
        return kErrInvalidCall;
    // Drawing queued so far must finish before the caller gets a pointer into pixels that drawing
    // may still read or write.
    if (device_) detail::FlushDrawing(device_);
    size_t offset;
    if (IsCompressed(format_)) {
        // Only the top-left corner is checked against the 4x4 blocks. The pitch counts block rows,
        // so for top 12 and left 8 the offset is 3 * pitch + 2 * BlockBytes.
        if ((r.left & 3) || (r.top & 3)) return kErrInvalidCall;
        offset = size_t(r.top / 4) * pitch_ + size_t(r.left / 4) * BlockBytes(format_);
    } else {
        // With 4-byte pixels and a pitch of 256, top 2 and left 5 give 512 + 20 = 532.
        offset = size_t(r.top) * pitch_ + size_t(r.left) * BytesPerPixel(format_);
    }
    locked->pitch = pitch_;
    locked->bits = bits_.get() + offset;
    locked_ = true;
    // Read-only locks skip Touch on unlock, so they do not mark the surface as written.
    lockedForWrite_ = (flags & kLockReadOnly) == 0;
    return kOk;
}

Result Surface::UnlockRect() {
    if (!locked_) return kErrInvalidCall;
    locked_ = false;
    if (lockedForWrite_) Access::Touch(this);
    return kOk;
}

Result Surface::GetContainer(Resource** container) {
    if (!container || !container_) return kErrInvalidCall;
    // The container gets its own reference, which the caller must release.
    container_->AddRef();
    *container = container_;
    return kOk;
}

// A8R8G8B8 pixels are returned in place, with the pitch given in 32-bit words (256 bytes gives
// 64). Every other format is converted into a tightly packed ARGB copy whose pitch is the width.
const uint32_t* Access::SampleView(const Surface* s, uint32_t* pitchWords) {
    if (s->format_ == kFormatA8R8G8B8) {
        *pitchWords = uint32_t(s->pitch_ / 4);
        return reinterpret_cast<const uint32_t*>(s->bits_.get());
    }
    *pitchWords = s->width_;
    // The copy is rebuilt only when version_ has moved on since the last conversion, or when no
    // copy has been made yet.
    if (s->sampleCopyVersion_ != s->version_ || s->sampleCopy_.empty()) {
        s->sampleCopy_.assign(size_t(s->width_) * s->height_, 0);
        if (IsCompressed(s->format_)) {
            DecodeCompressed(s->format_, s->bits_.get(), s->pitch_, s->width_, s->height_,
                             s->sampleCopy_.data(), s->width_);
        } else {
            for (uint32_t y = 0; y < s->height_; ++y)
                ReadRowArgb(s->format_, s->bits_.get() + size_t(y) * s->pitch_,
                            s->sampleCopy_.data() + size_t(y) * s->width_, s->width_);
        }
        s->sampleCopyVersion_ = s->version_;
    }
    return s->sampleCopy_.data();
}

// ---- Textures ---------------------------------------------------------------------

BaseTexture::BaseTexture(Device* device, ResourceType type, Pool pool, uint32_t usage,
                         uint32_t faces)
    : Resource(device, type, pool, usage), faces_(faces) {}

BaseTexture::~BaseTexture() {
    // The levels count on this texture; they go with it.
    for (Surface* s : levels_) {
        // Each level's counter_ pointed at this texture, so any reference to a level was counted
        // here. Once the texture reaches zero, none remain, and each level is made to count on
        // itself with one reference so that Release deletes it.
        s->counter_ = s;
        s->refs_ = 1;
        s->Release();
    }
}

// Each level is built from the one above it, face by face. Levels are filled in order, so level l
// reads the level l-1 just written. Nothing happens for fewer than two levels, non-colour formats
// or volume textures.
void BaseTexture::GenerateMipSubLevels() {
    uint32_t count = GetLevelCount();
    // Volume levels are made by their owner (no automatic mipmaps for them).
    if (count < 2 || !IsColorFormat(format_) || type_ == kResourceVolumeTexture) return;
    // Drawing queued into level 0 must land before it is read.
    if (device_) detail::FlushDrawing(device_);
    std::vector<uint32_t> src, dst;
    for (uint32_t f = 0; f < faces_; ++f) {
        for (uint32_t l = 1; l < count; ++l) {
            // Levels are stored face-major: face f, level l sits at f * count + l.
            Surface* a = levels_[f * count + l - 1];
            Surface* b = levels_[f * count + l];
            src.resize(size_t(a->width_) * a->height_);
            for (uint32_t y = 0; y < a->height_; ++y)
                ReadRowArgb(format_, a->bits_.get() + size_t(y) * a->pitch_,
                            src.data() + size_t(y) * a->width_, a->width_);
            dst.resize(b->width_);
            for (uint32_t y = 0; y < b->height_; ++y) {
                for (uint32_t x = 0; x < b->width_; ++x) {
                    // Clamping lets odd or one-pixel sources reuse their edge texel. For a 5-wide
                    // source, destination x = 2 reads x0 = 4 and x1 = min(5, 4) = 4.
                    uint32_t x0 = std::min(2 * x, a->width_ - 1),
                             x1 = std::min(2 * x + 1, a->width_ - 1);
                    uint32_t y0 = std::min(2 * y, a->height_ - 1),
                             y1 = std::min(2 * y + 1, a->height_ - 1);
                    uint32_t p[4] = {src[y0 * a->width_ + x0], src[y0 * a->width_ + x1],
                                     src[y1 * a->width_ + x0], src[y1 * a->width_ + x1]};
                    uint32_t out = 0;
                    // Each 8-bit channel is averaged with rounding: 10, 11, 11, 12 gives (44 + 2)
                    // / 4 = 11. The largest sum, 1022, stays within the channel's slot after the
                    // divide.
                    for (int sh = 0; sh < 32; sh += 8) {
                        uint32_t sum = 2;
                        for (uint32_t v : p) sum += v >> sh & 255;
                        out |= (sum / 4) << sh;
                    }
                    dst[x] = out;
                }
                WriteRowArgb(format_, dst.data(), b->bits_.get() + size_t(y) * b->pitch_,
                             b->width_);
            }
            // Touching the level lets its sampling copy notice the new contents.
            Access::Touch(b);
        }
    }
}

Texture::Texture(Device* device, Pool pool, uint32_t usage)
    : BaseTexture(device, kResourceTexture, pool, usage, 1) {}

Result Texture::GetLevelDesc(uint32_t level, SurfaceDesc* desc) const {
    // A texture has one face, so the size of levels_ is the level count.
    if (level >= levels_.size()) return kErrInvalidCall;
    return levels_[level]->GetDesc(desc);
}

Result Texture::GetSurfaceLevel(uint32_t level, Surface** surface) {
    if (!surface || level >= levels_.size()) return kErrInvalidCall;
    // The reference goes on the texture, the level's counter. The caller's later Release on the
    // surface forwards back to it.
    AddRef();
    *surface = levels_[level];
    return kOk;
}

Result Texture::LockRect(uint32_t level, LockedRect* locked, const Rect* rect, uint32_t flags) {
    if (level >= levels_.size()) return kErrInvalidCall;
    return levels_[level]->LockRect(locked, rect, flags);
}

Result Texture::UnlockRect(uint32_t level) {
    if (level >= levels_.size()) return kErrInvalidCall;
    return levels_[level]->UnlockRect();
}

CubeTexture::CubeTexture(Device* device, Pool pool, uint32_t usage)
    : BaseTexture(device, kResourceCubeTexture, pool, usage, 6) {}

Result CubeTexture::GetLevelDesc(uint32_t level, SurfaceDesc* desc) const {
    // Since levels are face-major, levels_[level] is face 0's level; the other faces have the same
    // size.
    if (level >= GetLevelCount()) return kErrInvalidCall;
    return levels_[level]->GetDesc(desc);
}

Result CubeTexture::GetCubeMapSurface(CubeFace face, uint32_t level, Surface** surface) {
    // Faces above 5 are rejected, since a cube has six.
    if (!surface || face > 5 || level >= GetLevelCount()) return kErrInvalidCall;
    AddRef();
    *surface = levels_[face * GetLevelCount() + level];
    return kOk;
}

Result CubeTexture::LockRect(CubeFace face, uint32_t level, LockedRect* locked, const Rect* rect,
                             uint32_t flags) {
    if (face > 5 || level >= GetLevelCount()) return kErrInvalidCall;
    return levels_[face * GetLevelCount() + level]->LockRect(locked, rect, flags);
}

Result CubeTexture::UnlockRect(CubeFace face, uint32_t level) {
    if (face > 5 || level >= GetLevelCount()) return kErrInvalidCall;
    return levels_[face * GetLevelCount() + level]->UnlockRect();
}

// ---- Buffers ----------------------------------------------------------------------

namespace {

// Shared by vertex and index buffers. A size of 0 locks from offset to the end, and an offset
// equal to the length is accepted as an empty span. Otherwise the end is summed in 64 bits, so
// offset 0xFFFFFFF0 with size 0x20 cannot wrap around and pass.
Result LockBytes(std::vector<uint8_t>& data, bool& locked, bool lost, uint32_t offset,
                 uint32_t size, void** out) {
    if (!out || locked || lost) return kErrInvalidCall;
    if (size == 0) {
        if (offset > data.size()) return kErrInvalidCall;
    } else if (uint64_t(offset) + size > data.size()) {
        return kErrInvalidCall;
    }
    // Draws copy their vertices when they are recorded, so discard needs no new memory.
    *out = data.data() + offset;
    locked = true;
    return kOk;
}

}  // namespace

VertexBuffer::VertexBuffer(Device* device, uint32_t length, uint32_t usage, uint32_t fvf, Pool pool)
    : Resource(device, kResourceVertexBuffer, pool, usage), data_(length), fvf_(fvf) {}

Result VertexBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) {
    return LockBytes(data_, locked_, lost_, offset, size, data);
}

// Unlocking records no version; only surfaces keep one.
Result VertexBuffer::Unlock() {
    if (!locked_) return kErrInvalidCall;
    locked_ = false;
    return kOk;
}

Result VertexBuffer::GetDesc(VertexBufferDesc* desc) const {
    if (!desc) return kErrInvalidCall;
    *desc = VertexBufferDesc{
        kFormatVertexData, kResourceVertexBuffer, usage_, pool_, uint32_t(data_.size()), fvf_};
    return kOk;
}

IndexBuffer::IndexBuffer(Device* device, uint32_t length, uint32_t usage, Format format, Pool pool)
    : Resource(device, kResourceIndexBuffer, pool, usage), data_(length), format_(format) {}

Result IndexBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) {
    return LockBytes(data_, locked_, lost_, offset, size, data);
}

Result IndexBuffer::Unlock() {
    if (!locked_) return kErrInvalidCall;
    locked_ = false;
    return kOk;
}

Result IndexBuffer::GetDesc(IndexBufferDesc* desc) const {
    if (!desc) return kErrInvalidCall;
    *desc = IndexBufferDesc{format_, kResourceIndexBuffer, usage_, pool_, uint32_t(data_.size())};
    return kOk;
}

// ---- Vertex declarations ------------------------------------------------------------

VertexDeclaration::VertexDeclaration(const VertexElement* e) {
    // Copies up to and including the element whose stream is 0xFF. The input must contain that end
    // marker.
    for (;; ++e) {
        elements_.push_back(*e);
        if (e->stream == 0xFF) break;
    }
}

Result VertexDeclaration::GetDeclaration(VertexElement* elements, uint32_t* count) const {
    if (!count) return kErrInvalidCall;
    *count = uint32_t(elements_.size());
    // A null array only asks for the count. Otherwise the array must hold count entries, the end
    // marker included.
    if (elements) std::copy(elements_.begin(), elements_.end(), elements);
    return kOk;
}

}  // namespace nk::render
