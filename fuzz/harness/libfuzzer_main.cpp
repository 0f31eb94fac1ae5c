// libFuzzer entry for one target, named at build time by NERIK_FUZZ_TARGET_NAME.
#include <cstdio>
#include <cstdlib>

#include "fuzz/harness/targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const nk::fuzz::Target* target = [] {
        const nk::fuzz::Target* t = nk::fuzz::FindTarget(NERIK_FUZZ_TARGET_NAME);
        if (!t) {
            std::fprintf(stderr, "no fuzz target %s\n", NERIK_FUZZ_TARGET_NAME);
            std::abort();
        }
        return t;
    }();
    target->run({data, size});
    return 0;
}
