// JPEG through libjpeg-turbo. libjpeg reports fatal errors by a long jump: each
// jump target sits in a small function whose frame holds only plain data, and the
// buffers it fills belong to the caller, so no destructor is ever skipped.
#include <csetjmp>
#include <cstdio>

// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "engine/platform/picture/codecs.h"

namespace nk::picture::detail {

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    int warnings;
};

[[noreturn]] void OnError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// libjpeg pads a truncated stream and carries on; we refuse it like every other
// truncated picture. Other corrupt data shows up as a stream of warnings; past a
// limit the picture is refused rather than decoded at length into garbage.
void OnMessage(j_common_ptr info, int level) {
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    if (level >= 0) return;
    if (err->base.msg_code == JWRN_JPEG_EOF || ++err->warnings > 1000) OnError(info);
}

void OnOutput(j_common_ptr) {}

// A progressive file can hold any number of scans, each a pass over the whole
// picture; a crafted one with thousands would take minutes, so it is refused.
struct Progress {
    jpeg_progress_mgr base;
};
void OnProgress(j_common_ptr info) {
    auto* d = reinterpret_cast<j_decompress_ptr>(info);
    if (info->is_decompressor && d->input_scan_number > 500) OnError(info);
}

void InitErrors(ErrorManager& err) {
    jpeg_std_error(&err.base);
    err.base.error_exit = OnError;
    err.base.emit_message = OnMessage;
    err.base.output_message = OnOutput;
    err.warnings = 0;
}

// CMYK from Adobe writers is stored inverted (0 = full ink).
uint32_t CmykToArgb(const uint8_t* p, bool inverted) {
    uint32_t c = p[0], m = p[1], y = p[2], k = p[3];
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    return Argb(255, (c * k + 127) / 255, (m * k + 127) / 255, (y * k + 127) / 255);
}

// Reads the header; with `pixels` set also decodes into it (resized here, owned by
// the caller, every word written row by row). Returns false on any fault.
bool Read(std::span<const uint8_t> data, int& width, int& height, Pixels* pixels,
          std::vector<uint8_t>* scratch) {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = &err.base;
    InitErrors(err);
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    Progress progress;
    progress.base.progress_monitor = OnProgress;
    cinfo.progress = &progress.base;
    jpeg_mem_src(&cinfo, data.data(), data.size());
    jpeg_read_header(&cinfo, TRUE);
    width = int(cinfo.image_width);
    height = int(cinfo.image_height);
    if (!SizeAllowed(width, height)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    if (!pixels) {
        jpeg_destroy_decompress(&cinfo);
        return true;
    }
    // Each 8 x 8 block takes at least a bit of the file: a file too short to hold them
    // all is refused before the pixels are allocated.
    if (uint64_t(data.size()) * 8 < uint64_t((width + 7) / 8) * uint64_t((height + 7) / 8)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    bool inverted = cinfo.saw_Adobe_marker;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_start_decompress(&cinfo);
    pixels->resize(size_t(width) * height);
    if (cmyk) scratch->assign(size_t(width) * 4, 0);
    while (cinfo.output_scanline < cinfo.output_height) {
        uint32_t* row = pixels->data() + size_t(cinfo.output_scanline) * width;
        JSAMPROW target = cmyk ? scratch->data() : reinterpret_cast<JSAMPROW>(row);
        jpeg_read_scanlines(&cinfo, &target, 1);
        if (cmyk)
            for (int x = 0; x < width; ++x) row[x] = CmykToArgb(&(*scratch)[4 * x], inverted);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

bool Write(const Bitmap& image, int quality, unsigned char** buffer, unsigned long* size) {
    jpeg_compress_struct cinfo;
    ErrorManager err;
    cinfo.err = &err.base;
    InitErrors(err);
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, buffer, size);
    cinfo.image_width = image.width;
    cinfo.image_height = image.height;
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        auto row = const_cast<JSAMPROW>(reinterpret_cast<const JSAMPLE*>(
            &image.pixels[size_t(cinfo.next_scanline) * image.width]));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

bool JpegInfo(std::span<const uint8_t> data, Info& info) {
    if (!Read(data, info.width, info.height, nullptr, nullptr)) return false;
    info.format = FileFormat::kJpeg;
    info.pixelFormat = 22;  // X8R8G8B8
    return true;
}

bool JpegDecode(std::span<const uint8_t> data, Bitmap& out) {
    Pixels pixels;
    std::vector<uint8_t> scratch;
    int width = 0, height = 0;
    if (!Read(data, width, height, &pixels, &scratch)) return false;
    out.width = width;
    out.height = height;
    out.pixels = std::move(pixels);
    return true;
}

bool JpegEncode(const Bitmap& image, int quality, std::vector<uint8_t>& out) {
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    bool ok = Write(image, quality < 1 ? 1 : quality > 100 ? 100 : quality, &buffer, &size);
    if (ok) out.assign(buffer, buffer + size);
    std::free(buffer);
    return ok;
}

}  // namespace nk::picture::detail
