#include "engine/platform/render/pipeline.h"

#include <algorithm>
#include <vector>

namespace nk::render {

using detail::Access;

struct Pipeline::Impl {
    Device* device;
    int threads = 1;
};

Pipeline::Pipeline(Device* device) : impl_(new Impl{device}) {}
Pipeline::~Pipeline() = default;
void Pipeline::SetThreads(int count) { impl_->threads = std::clamp(count, 1, 8); }
int Pipeline::Threads() const { return impl_->threads; }
void Pipeline::Flush() {}
bool Pipeline::Pending() const { return false; }
void Pipeline::SetFastPaths(bool) {}

void Pipeline::Clear(const Rect& r, uint32_t flags, uint32_t color, float z, uint32_t stencil) {
    detail::DeviceCore& c = impl_->device->Core();
    if (flags & kClearTarget) {
        Surface* rt = c.renderTargets[0];
        std::vector<uint32_t> row(size_t(r.right - r.left), color);
        uint32_t bpp = BytesPerPixel(rt->GetFormat());
        for (int32_t y = r.top; y < r.bottom; ++y)
            WriteRowArgb(rt->GetFormat(), row.data(),
                         Access::Bits(rt) + size_t(y) * Access::Pitch(rt) + size_t(r.left) * bpp,
                         uint32_t(row.size()));
        Access::Touch(rt);
    }
}

Result Pipeline::Draw(const DrawCall&) { return kErrNotImplemented; }

}  // namespace nk::render
