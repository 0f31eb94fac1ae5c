#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "engine/core/host.h"
#include "engine/core/media.h"
#include "engine/platform/os/files.h"
#include "engine/runtime/block.h"

namespace nk {

using namespace runtime;

namespace {

constexpr size_t kMaxNameLength = 259;

void Put(std::vector<uint8_t>& out, const void* data, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + size);
}

void PutInt(std::vector<uint8_t>& out, int32_t value) { Put(out, &value, sizeof value); }

// Reads the file's bytes in order; a read past the end takes nothing and says so.
struct Reader {
    std::span<const uint8_t> bytes;
    size_t at = 0;
    bool Take(void* to, size_t size) {
        if (bytes.size() - at < size) return false;
        std::memcpy(to, bytes.data() + at, size);
        at += size;
        return true;
    }
    bool Skip(size_t size) {
        if (bytes.size() - at < size) return false;
        at += size;
        return true;
    }
};

const char* ElementText(ArrayBlock block, uint32_t index) {
    const char* text = nullptr;
    std::memcpy(&text, block[index], sizeof text);
    return text;
}

void SaveTexts(std::vector<uint8_t>& out, ArrayBlock block) {
    const ArrayHeader& h = *HeaderOf(block);
    for (uint32_t i = 0; i < h.count; ++i) {
        if (const char* text = ElementText(block, i)) Put(out, text, std::strlen(text));
        Put(out, "\r\n", 2);
    }
}

void SaveRecords(std::vector<uint8_t>& out, ArrayBlock block) {
    const ArrayHeader& h = *HeaderOf(block);
    PutInt(out, int32_t(h.elementType));
    PutInt(out, int32_t(h.count));
    for (uint32_t i = 0; i < h.count; ++i) {
        PutInt(out, int32_t(i));
        Put(out, block[i], h.elementSize);
    }
    PutInt(out, -1);
}

// Lines end at CR LF, at a lone LF (files written on this platform) or at a 0 byte; the
// first count lines replace the texts of elements 0, 1, ...
void LoadTexts(std::span<const uint8_t> bytes, ArrayBlock block) {
    const char* content = reinterpret_cast<const char*>(bytes.data());
    const ArrayHeader& h = *HeaderOf(block);
    size_t start = 0;
    for (uint32_t element = 0; element < h.count && start < bytes.size(); ++element) {
        size_t end = start;
        while (end < bytes.size() && content[end] != '\n' && content[end] != '\0') ++end;
        size_t next = end + 1;
        if (end < bytes.size() && content[end] == '\n' && end > start && content[end - 1] == '\r')
            --end;
        FreeElementText(block, element);
        char* text = NewText(content + start, end - start);
        std::memcpy(block[element], &text, sizeof text);
        start = next;
    }
}

// (index, bytes) records up to the index -1. A record whose index lies outside the array
// is skipped: the file never decides where in memory its bytes go.
void LoadRecords(std::span<const uint8_t> bytes, ArrayBlock block) {
    const ArrayHeader& h = *HeaderOf(block);
    Reader in{bytes};
    int32_t type = 0, count = 0;
    if (!in.Take(&type, sizeof type) || !in.Take(&count, sizeof count)) return;
    if (uint32_t(type) != h.elementType || uint32_t(count) != h.count) return;
    for (uint32_t i = 0; i < h.count; ++i) std::memset(block[i], 0, h.elementSize);
    for (int32_t index; in.Take(&index, sizeof index) && index != -1;) {
        bool inside = index >= 0 && uint32_t(index) < h.count;
        if (!(inside ? in.Take(block[index], h.elementSize) : in.Skip(h.elementSize))) return;
    }
}

}  // namespace

void SaveArray(const char* fileName, ArrayBlock block) {
    if (!block) return;
    const ArrayHeader& h = *HeaderOf(block);
    if (h.elementType >= 9) {
        ReportRuntimeError(kTypeNotInFiles);
        return;
    }
    std::vector<uint8_t> bytes;
    if (h.elementType == kTextType)
        SaveTexts(bytes, block);
    else
        SaveRecords(bytes, block);
    if (!fileName || !os::WriteFile(os::ResolvePath(fileName), bytes))
        ReportRuntimeError(kCannotCreateFile);
}

void LoadArray(const char* fileName, ArrayBlock block) {
    if (!block) return;
    const ArrayHeader& h = *HeaderOf(block);
    if (h.elementType >= 9) {
        ReportRuntimeError(kTypeNotInFiles);
        return;
    }
    std::vector<uint8_t> bytes;
    // The name goes through the media services (media folder, unscrambling) like every
    // media file's.
    if (!fileName || std::strlen(fileName) > kMaxNameLength ||
        !OpenMediaFile(GetCoreData(), fileName,
                       [&](const std::string& path) { return os::ReadFile(path, bytes); })) {
        ReportRuntimeError(kCannotOpenFile);
        return;
    }
    if (h.elementType == kTextType)
        LoadTexts(bytes, block);
    else
        LoadRecords(bytes, block);
}

}  // namespace nk
