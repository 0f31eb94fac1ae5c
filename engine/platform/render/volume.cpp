// Volume textures: each level is one surface holding the slices one below the other, so
// levels, versions, loss and copies work as for the other textures; a Volume gives the
// level its box-shaped view.
#include "engine/platform/render/internal.h"

namespace nk::render {

using detail::Access;

Volume::Volume(Device* device, Surface* slices, uint32_t width, uint32_t height, uint32_t depth,
               Pool pool, uint32_t usage)
    : Resource(device, kResourceVolume, pool, usage),
      slices_(slices),
      width_(width),
      height_(height),
      depth_(depth),
      sliceRows_(Access::SliceRows(slices->GetFormat(), height)) {}

Result Volume::GetDesc(VolumeDesc* desc) const {
    if (!desc) return kErrInvalidCall;
    *desc =
        VolumeDesc{slices_->GetFormat(), kResourceVolume, usage_, pool_, width_, height_, depth_};
    return kOk;
}

Result Volume::LockBox(LockedBox* locked, const Box* box, uint32_t flags) {
    if (!locked || slices_->IsLost()) return kErrInvalidCall;
    Box b = box ? *box : Box{0, 0, width_, height_, 0, depth_};
    if (b.left >= b.right || b.top >= b.bottom || b.front >= b.back || b.right > width_ ||
        b.bottom > height_ || b.back > depth_)
        return kErrInvalidCall;
    // The surface lock checks the state and the DXT alignment of the first slice's rows.
    Rect r{int32_t(b.left), int32_t(b.front * sliceRows_ + b.top), int32_t(b.right),
           int32_t(b.front * sliceRows_ + b.bottom)};
    LockedRect lr{};
    Result result = slices_->LockRect(&lr, &r, flags);
    if (Failed(result)) return result;
    uint32_t blockRows = IsCompressed(slices_->GetFormat()) ? sliceRows_ / 4 : sliceRows_;
    locked->rowPitch = lr.pitch;
    locked->slicePitch = int32_t(uint32_t(lr.pitch) * blockRows);
    locked->bits = lr.bits;
    return kOk;
}

Result Volume::UnlockBox() { return slices_->UnlockRect(); }

Result Volume::GetContainer(Resource** container) {
    if (!container) return kErrInvalidCall;
    return slices_->GetContainer(container);
}

VolumeTexture::VolumeTexture(Device* device, Pool pool, uint32_t usage)
    : BaseTexture(device, kResourceVolumeTexture, pool, usage, 1) {}

VolumeTexture::~VolumeTexture() {
    // The volumes count on this texture; they go with it (their slices go with the levels).
    for (Volume* v : volumes_) {
        v->counter_ = v;
        v->refs_ = 1;
        v->Release();
    }
}

void Access::AddVolume(VolumeTexture* t, uint32_t level, uint32_t width, uint32_t height,
                       uint32_t depth) {
    Surface* slices = t->levels_[level];
    Volume* v = new Volume(t->device_, slices, width, height, depth, t->pool_, t->usage_);
    v->counter_ = t;
    t->volumes_.push_back(v);
}

Result VolumeTexture::GetLevelDesc(uint32_t level, VolumeDesc* desc) const {
    if (level >= volumes_.size()) return kErrInvalidCall;
    return volumes_[level]->GetDesc(desc);
}

Result VolumeTexture::GetVolumeLevel(uint32_t level, Volume** volume) {
    if (!volume || level >= volumes_.size()) return kErrInvalidCall;
    AddRef();
    *volume = volumes_[level];
    return kOk;
}

Result VolumeTexture::LockBox(uint32_t level, LockedBox* locked, const Box* box, uint32_t flags) {
    if (level >= volumes_.size()) return kErrInvalidCall;
    return volumes_[level]->LockBox(locked, box, flags);
}

Result VolumeTexture::UnlockBox(uint32_t level) {
    if (level >= volumes_.size()) return kErrInvalidCall;
    return volumes_[level]->UnlockBox();
}

}  // namespace nk::render
