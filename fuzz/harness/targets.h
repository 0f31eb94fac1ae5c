// Fuzz targets: one function per decoder that takes any bytes and must neither
// crash nor hang nor read out of bounds. The same targets serve two drivers:
// libFuzzer (fuzz/harness/libfuzzer_main.cpp, built with clang by -DNERIK_FUZZ=ON) and the
// suite's AddressSanitizer run on broken variants of the test fixtures
// (fuzz/harness/mutate_main.cpp, built by fuzz/asan_suite.cmake).
//
// A decoder family (pictures, sounds, models...) writes its targets in one file:
//
//     NK_FUZZ_TARGET(picture_bmp, ".bmp .dib") { ... decode data ... }
//
// and lists that file, its sources and its corpus folder in fuzz/families.cmake.
// The extensions pick the corpus files the suite's run starts from ("" takes all).
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace nk::fuzz {

struct Target {
    const char* name;
    const char* extensions;  // space-separated, lower case, with the dot
    void (*run)(std::span<const uint8_t> data);
};

// Every target linked into this program.
std::vector<Target>& Registry();
const Target* FindTarget(const std::string& name);

struct Registration {
    Registration(const char* name, const char* extensions, void (*run)(std::span<const uint8_t>)) {
        Registry().push_back({name, extensions, run});
    }
};

}  // namespace nk::fuzz

#define NK_FUZZ_TARGET(name, extensions)                                                          \
    static void NkFuzz_##name(std::span<const uint8_t> data);                                     \
    static ::nk::fuzz::Registration nkFuzzRegistration_##name(#name, extensions, &NkFuzz_##name); \
    static void NkFuzz_##name(std::span<const uint8_t> data)
