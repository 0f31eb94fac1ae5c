// Array files are parsed input: any bytes loaded into text and record arrays must stay
// inside the arrays.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/host.h"
#include "engine/runtime/runtime.h"
#include "fuzz/harness/targets.h"

namespace {

// The one file the inputs are written to, removed when the program ends. In memory where
// the system offers a folder for it: rewriting a file on disk takes milliseconds.
struct Scratch {
    std::string path = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                       "/nerik_fuzz_array_" + std::to_string(getpid());
    ~Scratch() { std::remove(path.c_str()); }
};

void TextService(char** text, uint32_t size) {
    if (size)
        *text = static_cast<char*>(std::calloc(size, 1));
    else
        std::free(*text);
}

}  // namespace

NK_FUZZ_TARGET(array_file, ".txt .dat") {
    static const Scratch scratch;
    const std::string& path = scratch.path;
    static int cell = 0;
    if (!nk::GetCoreData()->CreateDeleteString) {
        nk::WireModules();
        nk::SetErrorCell(&cell);
        if (!nk::GetCoreData()->CreateDeleteString)
            nk::GetCoreData()->CreateDeleteString = TextService;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return;
    std::fwrite(data.data(), 1, data.size(), file);
    std::fclose(file);
    for (int code : {41, 42, 11, 81}) {
        nk::ArrayBlock a = nk::DimArray(nullptr, code, 3);
        nk::LoadArray(path.c_str(), a);
        nk::UndimArray(a);
    }
}
