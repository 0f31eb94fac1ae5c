// Making, loading, deleting and choosing bitmaps, and what they tell about themselves.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/bitmap/bitmap.h"
#include "engine/bitmap/state.h"
#include "engine/core/media.h"
#include "engine/platform/os/files.h"
#include "engine/platform/picture/picture.h"
#include "engine/platform/render/formats.h"
#include "engine/platform/render/render.h"

namespace nk {
namespace bitmap {
namespace {

// Reads a media file through the core's services: the media folder, and the
// scrambler around the read.
bool ReadMediaFile(const char* fileName, std::vector<uint8_t>& bytes) {
    // Returns false before the core data has arrived, so a load attempted before PassCoreData
    // fails as a bad load; otherwise the result is whatever OpenMediaFile returns, and the
    // callback fills bytes from whichever path it is given.
    CoreData* core = State().link.core;
    if (!fileName || !core) return false;
    return OpenMediaFile(core, fileName,
                         [&](const std::string& path) { return os::ReadFile(path, bytes); });
}

// The picture in a new lockable render target of the format; null when the file
// is not a picture we read or the device refuses.
render::Surface* LoadPicture(const char* fileName, render::Format format) {
    // The caller owns the returned surface and must Release it; every failure in between returns
    // null without leaving a surface behind.
    std::vector<uint8_t> bytes;
    picture::Bitmap pixels;
    render::Device* device = Device();
    if (!device || !render::IsColorFormat(format) || !ReadMediaFile(fileName, bytes) ||
        !picture::Decode(bytes, pixels))
        return nullptr;
    render::Surface* surface = nullptr;
    if (render::Failed(device->CreateRenderTarget(pixels.width, pixels.height, format,
                                                  render::kMultisampleNone, 0, true, &surface)))
        return nullptr;
    render::LockedRect locked{};
    // Without a lock the rows cannot be written, so the new target is released here rather than
    // leaked.
    if (render::Failed(surface->LockRect(&locked, nullptr, 0))) {
        surface->Release();
        return nullptr;
    }
    // Decoded pixels are packed at width per row, while the locked rows are pitch bytes apart,
    // which can be more than a row's pixels need.
    for (int y = 0; y < pixels.height; ++y)
        render::WriteRowArgb(
            format, pixels.pixels.data() + static_cast<size_t>(y) * pixels.width,
            static_cast<uint8_t*>(locked.bits) + static_cast<ptrdiff_t>(y) * locked.pitch,
            pixels.width);
    surface->UnlockRect();
    return surface;
}

// The value of a query about a bitmap, 0 when it is out of range or missing.
template <typename Field>
int Query(int bitmap, Field field) {
    // A missing or out-of-range bitmap and a field that is really 0 give the same result.
    const BitmapRecord* record = State().bank.Lookup(bitmap, 0);
    return record ? field(*record) : 0;
}

}  // namespace
}  // namespace bitmap

// An existing bitmap is deleted before the new one is made, so if MakeBitmap then fails the old
// one is gone and the screen is current.
void CreateBitmap(int number, int width, int height) {
    bitmap::BitmapState& s = bitmap::State();
    if (!s.bank.InRange(number)) return;
    if (s.bank.Exists(number)) DeleteBitmap(number);
    auto record = bitmap::MakeBitmap(width, height);
    if (!record) return;
    s.bank.Add(number, std::move(record));
    // The new bitmap is made current before it is filled with opaque black (0xFF000000).
    SetCurrentBitmap(number);
    if (render::Device* device = bitmap::Device())
        device->ColorFill(s.bank.Find(number)->surface, nullptr, 0xFF000000);
}

void LoadBitmap(const char* fileName, int number) {
    bitmap::BitmapState& s = bitmap::State();
    if (!s.bank.InRange(number, 0)) return;
    render::Device* device = bitmap::Device();
    bitmap::BitmapRecord* existing = s.bank.Find(number);
    // For bitmap 0 SurfaceOf yields the back buffer, so loading into the screen takes the
    // existing-bitmap branch below.
    render::Surface* target = existing ? bitmap::SurfaceOf(*existing) : nullptr;
    render::Surface* loaded =
        bitmap::LoadPicture(fileName, target ? target->GetFormat() : s.format);
    if (!loaded) {
        s.link.Error(bitmap::kErrorLoad);
        return;
    }
    const int width = static_cast<int>(loaded->GetWidth()),
              height = static_cast<int>(loaded->GetHeight());
    // With an 800x600 picture and a 640x480 bitmap, part is 640x480; with a 320x200 picture, only
    // that corner changes and the rest keeps its pixels.
    if (target) {
        // An existing bitmap keeps its size and takes the picture's top-left part.
        render::Rect part{0, 0, std::min<int>(width, target->GetWidth()),
                          std::min<int>(height, target->GetHeight())};
        device->StretchRect(loaded, &part, target, &part, render::kFilterNone);
    } else if (auto record = bitmap::MakeBitmap(width, height)) {
        // The depth comes from the surface actually made, not from the bits per pixel MakeBitmap
        // stored.
        record->depth = DepthOfFormat(record->surface->GetFormat());
        device->StretchRect(loaded, nullptr, record->surface, nullptr, render::kFilterNone);
        s.bank.Add(number, std::move(record));
    } else {
        // MakeBitmap has already reported its failure, so no error code is set here; the picture
        // is released and nothing becomes current.
        loaded->Release();
        return;
    }
    loaded->Release();
    SetCurrentBitmap(number);
}

void LoadBitmap(const char* fileName) { LoadBitmap(fileName, 0); }

// The screen is made current before removal so the core never keeps pointing at a surface the
// record's destructor releases.
void DeleteBitmap(int number) {
    if (!bitmap::State().bank.Lookup(number)) return;
    SetCurrentBitmap(0);
    bitmap::State().bank.Remove(number);
}

void SetCurrentBitmap(int number) {
    bitmap::BitmapState& s = bitmap::State();
    bitmap::BitmapRecord* record = s.bank.Lookup(number, 0);
    CoreData* core = s.link.core;
    if (!record || !core) return;
    render::Surface* surface = bitmap::SurfaceOf(*record);
    // System-memory bitmaps have no depth surface (MakeBitmap makes one only for render targets),
    // so choosing one sets a null depth-stencil.
    render::Surface* depth = number == 0 ? core->depthSurface : record->depthSurface;
    if (render::Device* device = bitmap::Device()) {
        // A surface without render-target usage is still recorded as current below, but the device
        // keeps its previous render target.
        if (surface && (surface->GetUsage() & render::kUsageRenderTarget || number == 0))
            device->SetRenderTarget(0, surface);
        device->SetDepthStencilSurface(depth);
    }
    // The core is updated even when there is no device, so CurrentBitmap reflects the choice
    // either way.
    core->currentRenderTarget = surface;
    core->currentBitmap = number;
}

int CurrentBitmap() {
    CoreData* core = bitmap::State().link.core;
    return core ? core->currentBitmap : 0;
}

int BitmapExist(int number) {
    // Out-of-range numbers and missing bitmaps both give 0.
    if (!bitmap::State().bank.InRange(number, 0)) return 0;
    return bitmap::State().bank.Exists(number) ? 1 : 0;
}

int BitmapWidth(int n) {
    return bitmap::Query(n, [](auto& r) { return r.width; });
}
int BitmapHeight(int n) {
    return bitmap::Query(n, [](auto& r) { return r.height; });
}
int BitmapDepth(int n) {
    return bitmap::Query(n, [](auto& r) { return r.depth; });
}
int BitmapMirrored(int n) {
    return bitmap::Query(n, [](auto& r) { return r.mirrored; });
}
int BitmapFlipped(int n) {
    return bitmap::Query(n, [](auto& r) { return r.flipped; });
}
int BitmapWidth() { return BitmapWidth(CurrentBitmap()); }
int BitmapHeight() { return BitmapHeight(CurrentBitmap()); }
int BitmapDepth() { return BitmapDepth(CurrentBitmap()); }
int BitmapMirrored() { return BitmapMirrored(CurrentBitmap()); }
int BitmapFlipped() { return BitmapFlipped(CurrentBitmap()); }

void RetiredBitmapCommand() { bitmap::State().link.Error(bitmap::kErrorRetired); }

// With -1 and no back buffer the format is left unchanged; any other value is taken as a format
// without checking. MakeBitmap stores bitsPerPixel as each new bitmap's depth.
void SetBitmapFormat(int format) {
    bitmap::BitmapState& s = bitmap::State();
    CoreData* core = s.link.core;
    if (format == -1) {
        if (core && core->backBuffer) s.format = core->backBuffer->GetFormat();
    } else {
        s.format = static_cast<render::Format>(format);
    }
    s.bitsPerPixel = DepthOfFormat(s.format);
}

}  // namespace nk
