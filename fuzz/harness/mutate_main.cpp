// The suite's bounded fuzz run: feeds a target every corpus file, every short
// truncation of it, and a fixed number of mutated copies (bit flips, bytes set to
// edge values, header fields set to absurd sizes, blocks cut out or repeated).
// Built with AddressSanitizer, so any out-of-bounds access aborts the program and
// fails the test; the mutations are drawn from a fixed seed, so a failure repeats.
//
//   nerik_asan_<family> <target> <corpus folder> [mutations per file]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "fuzz/harness/targets.h"

namespace {

struct Random {
    uint64_t state;
    uint64_t next() {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        return state;
    }
    size_t below(size_t n) { return n ? size_t(next() % n) : 0; }
};

bool Wanted(const std::filesystem::path& file, const std::string& extensions) {
    if (extensions.empty()) return true;
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    std::istringstream list(extensions);
    for (std::string e; list >> e;)
        if (e == ext) return true;
    return false;
}

void Mutate(std::vector<uint8_t>& d, Random& rng) {
    static const uint32_t kEdges[] = {0,          1,          0x7F,   0x80,    0xFF,
                                      0x7FFF,     0x8000,     0xFFFF, 0x10000, 0x7FFFFFFF,
                                      0x80000000, 0xFFFFFFFF, 16385,  65535};
    if (d.empty()) {
        d.push_back(uint8_t(rng.next()));
        return;
    }
    switch (rng.below(6)) {
        case 0:  // a few bit flips anywhere
            for (size_t i = 0, n = 1 + rng.below(4); i < n; ++i)
                d[rng.below(d.size())] ^= uint8_t(1u << rng.below(8));
            break;
        case 1:  // one byte to an edge value
            d[rng.below(d.size())] = uint8_t(kEdges[rng.below(std::size(kEdges))]);
            break;
        case 2: {  // a header field (first 160 bytes) to an absurd size
            size_t at = rng.below(std::min<size_t>(d.size(), 160));
            uint32_t v = kEdges[rng.below(std::size(kEdges))];
            for (size_t i = 0; i < 4 && at + i < d.size(); ++i) d[at + i] = uint8_t(v >> (8 * i));
            break;
        }
        case 3: {  // cut a block out
            size_t at = rng.below(d.size()), n = 1 + rng.below(std::min<size_t>(64, d.size() - at));
            d.erase(d.begin() + at, d.begin() + at + n);
            break;
        }
        case 4: {  // repeat a block
            size_t at = rng.below(d.size()), n = 1 + rng.below(std::min<size_t>(64, d.size() - at));
            std::vector<uint8_t> block(d.begin() + at, d.begin() + at + n);
            d.insert(d.begin() + at, block.begin(), block.end());
            break;
        }
        default:  // cut the end off at a random point
            d.resize(rng.below(d.size()));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <target> <corpus folder> [mutations per file]\n", argv[0]);
        return 2;
    }
    const nk::fuzz::Target* target = nk::fuzz::FindTarget(argv[1]);
    if (!target) {
        std::fprintf(stderr, "no fuzz target %s\n", argv[1]);
        return 2;
    }
    int mutations = argc > 3 ? std::atoi(argv[3]) : 300;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(argv[2]))
        if (entry.is_regular_file() && Wanted(entry.path(), target->extensions))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "no corpus files for %s in %s\n", argv[1], argv[2]);
        return 2;
    }

    auto start = std::chrono::steady_clock::now();
    Random rng{0x9E3779B97F4A7C15ull};
    size_t runs = 0;
    auto run = [&](const std::vector<uint8_t>& d) {
        // Copied to an exact-size heap block so a read one past the end is caught.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[d.size() ? d.size() : 1]);
        std::copy(d.begin(), d.end(), exact.get());
        target->run({exact.get(), d.size()});
        ++runs;
    };
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> original((std::istreambuf_iterator<char>(in)), {});
        run(original);
        // Every cut in the first 256 bytes (the headers), then 64 spread over the rest.
        for (size_t n = 0; n < std::min<size_t>(original.size(), 256); ++n)
            run({original.begin(), original.begin() + n});
        for (size_t i = 1; i < 64 && original.size() > 256; ++i)
            run({original.begin(), original.begin() + 256 + (original.size() - 256) * i / 64});
        for (int i = 0; i < mutations; ++i) {
            std::vector<uint8_t> d = original;
            for (size_t k = 0, n = 1 + rng.below(3); k < n; ++k) Mutate(d, rng);
            run(d);
        }
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %zu inputs from %zu files in %.2f s, no faults\n", argv[1], runs, files.size(),
                seconds);
    return 0;
}
