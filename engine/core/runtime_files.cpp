/*
 * Saves a whole engine array to a file and loads it back. Text arrays are written as lines ending
 * in CR LF; other element types below 9 use a binary form: type, count, then an index and the
 * element's bytes for each element, closed by -1. Loading goes through the media services and only
 * replaces what the file provides, while saving writes straight to the resolved path. Failures are
 * reported as runtime errors.
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/host.h"
#include "engine/core/runtime_block.h"
#include "engine/platform/os/paths.h"

namespace nk {

using namespace runtime;

namespace {

// Room for the media path service, which may put the media folder before the name.
constexpr size_t kPathBuffer = 780;
constexpr size_t kMaxNameLength = 259;

bool WriteAll(std::FILE* file, const void* data, size_t size) {
    return size == 0 || std::fwrite(data, 1, size, file) == size;
}

bool WriteInt(std::FILE* file, int32_t value) { return WriteAll(file, &value, sizeof value); }

bool ReadInt(std::FILE* file, int32_t& value) {
    return std::fread(&value, 1, sizeof value, file) == sizeof value;
}

const char* ElementText(ArrayBlock block, uint32_t index) {
    const char* text = nullptr;
    // Each text element holds a char pointer in its bytes; memcpy reads it without relying on the
    // element's alignment.
    std::memcpy(&text, block[index], sizeof text);
    return text;
}

bool SaveTexts(std::FILE* file, ArrayBlock block) {
    const ArrayHeader& h = *HeaderOf(block);
    for (uint32_t i = 0; i < h.count; ++i) {
        const char* text = ElementText(block, i);
        // A null text is written as an empty line, so there is one line for each element.
        if (text && !WriteAll(file, text, std::strlen(text))) return false;
        if (!WriteAll(file, "\r\n", 2)) return false;
    }
    return true;
}

bool SaveRecords(std::FILE* file, ArrayBlock block) {
    const ArrayHeader& h = *HeaderOf(block);
    // The type and count come first so LoadRecords can refuse a file written for a different
    // array.
    if (!WriteInt(file, int32_t(h.elementType)) || !WriteInt(file, int32_t(h.count))) return false;
    for (uint32_t i = 0; i < h.count; ++i)
        if (!WriteInt(file, int32_t(i)) || !WriteAll(file, block[i], h.elementSize)) return false;
    return WriteInt(file, -1);
}

// Lines end at CR LF, at a lone LF (files written on this platform) or at a 0 byte; the
// first count lines replace the texts of elements 0, 1, ...
void LoadTexts(std::FILE* file, ArrayBlock block) {
    std::string content;
    char chunk[4096];
    // The whole file is read at once; an empty file leaves every element as it was.
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) content.append(chunk, n);
    const ArrayHeader& h = *HeaderOf(block);
    size_t start = 0;
    // Elements past the last line keep their texts: ab CR LF cd loaded into a four-element array
    // sets elements 0 and 1 to ab and cd and leaves 2 and 3 unchanged.
    for (uint32_t element = 0; element < h.count && start < content.size(); ++element) {
        size_t end = start;
        while (end < content.size() && content[end] != '\n' && content[end] != '\0') ++end;
        size_t next = end + 1;
        // Only a CR right before the LF is dropped; next was taken before this, so it still skips
        // past the LF.
        if (content[end] == '\n' && end > start && content[end - 1] == '\r') --end;
        FreeElementText(block, element);
        char* text = NewText(content.data() + start, end - start);
        std::memcpy(block[element], &text, sizeof text);
        start = next;
    }
}

// (index, bytes) records up to the index -1. A record whose index lies outside the array
// is skipped: the file never decides where in memory its bytes go.
void LoadRecords(std::FILE* file, ArrayBlock block) {
    const ArrayHeader& h = *HeaderOf(block);
    int32_t type = 0, count = 0;
    if (!ReadInt(file, type) || !ReadInt(file, count)) return;
    // A header that does not match the array's type and count leaves the array untouched.
    if (uint32_t(type) != h.elementType || uint32_t(count) != h.count) return;
    // Once the header matches, every element is zeroed, so elements the file leaves out end up as
    // zero.
    for (uint32_t i = 0; i < h.count; ++i) std::memset(block[i], 0, h.elementSize);
    for (int32_t index; ReadInt(file, index) && index != -1;) {
        if (index < 0 || uint32_t(index) >= h.count) {
            // The bytes of a skipped record are stepped over so the next index is read from the
            // right place.
            if (std::fseek(file, long(h.elementSize), SEEK_CUR) != 0) return;
        } else if (std::fread(block[index], 1, h.elementSize, file) != h.elementSize) {
            return;
        }
    }
}

// Runs load on the named file between the media services (resolve, unscramble, rescramble).
template <typename Load>
bool WithMediaFile(const char* fileName, Load load) {
    CoreData* core = GetCoreData();
    char buffer[kPathBuffer] = {};
    // Names longer than 259 characters are refused before the strcpy, which keeps the copy within
    // the buffer.
    if (!fileName || std::strlen(fileName) > kMaxNameLength) return false;
    std::strcpy(buffer, fileName);
    if (core->ResolveMediaPath) core->ResolveMediaPath(buffer);
    if (core->UnscrambleMediaFile) core->UnscrambleMediaFile(buffer);
    std::FILE* file = std::fopen(os::ResolvePath(buffer).c_str(), "rb");
    if (file) {
        load(file);
        std::fclose(file);
    }
    // Rescramble runs whether or not the open succeeded, pairing with the unscramble above.
    if (core->RescrambleMediaFile) core->RescrambleMediaFile(buffer);
    return file != nullptr;
}

}  // namespace

void SaveArray(const char* fileName, ArrayBlock block) {
    if (!block) return;
    const ArrayHeader& h = *HeaderOf(block);
    if (h.elementType >= 9) {
        ReportRuntimeError(kTypeNotInFiles);
        return;
    }
    std::FILE* file = fileName ? std::fopen(os::ResolvePath(fileName).c_str(), "wb") : nullptr;
    if (!file) {
        ReportRuntimeError(kCannotCreateFile);
        return;
    }
    bool written = h.elementType == kTextType ? SaveTexts(file, block) : SaveRecords(file, block);
    // fclose is checked as well, since buffered writes may only fail when they are flushed.
    if (std::fclose(file) != 0 || !written) ReportRuntimeError(kCannotCreateFile);
}

void LoadArray(const char* fileName, ArrayBlock block) {
    if (!block) return;
    const ArrayHeader& h = *HeaderOf(block);
    if (h.elementType >= 9) {
        ReportRuntimeError(kTypeNotInFiles);
        return;
    }
    bool opened = WithMediaFile(fileName, [&](std::FILE* file) {
        if (h.elementType == kTextType)
            LoadTexts(file, block);
        else
            LoadRecords(file, block);
    });
    if (!opened) ReportRuntimeError(kCannotOpenFile);
}

}  // namespace nk
