// Array files are parsed input: any bytes loaded into text and record arrays must stay
// inside the arrays.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/core.h"
#include "engine/core/runtime.h"

namespace {
// A nonzero size gets a zero-filled buffer of that many bytes; size zero frees the buffer instead.
void TextService(char** text, uint32_t size) {
    if (size) *text = static_cast<char*>(std::calloc(size, 1));
    else std::free(*text);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The process id in the name keeps fuzzing processes running side by side from writing one
    // file.
    static const std::string path = "/tmp/nerik_fuzz_array_" + std::to_string(getpid());
    static int cell = 0;
    // Wiring runs only until CreateDeleteString is set; TextService fills it only if WireModules
    // left it empty.
    if (!nk::GetCoreData()->CreateDeleteString) {
        nk::WireModules();
        nk::SetErrorCell(&cell);
        if (!nk::GetCoreData()->CreateDeleteString) nk::GetCoreData()->CreateDeleteString = TextService;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    // The same bytes load into a fresh array per code, each freed before the next.
    for (int code : {41, 42, 11, 81}) {
        nk::ArrayBlock a = nk::DimArray(nullptr, code, 3);
        nk::LoadArray(path.c_str(), a);
        nk::UndimArray(a);
    }
    return 0;
}
