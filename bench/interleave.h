// Ours and the peers timed in one run, interleaved: each repetition gives every contender
// a turn (ours, peer, ours, peer ...), so a slow moment of a shared machine hits all of them
// alike. The table shows each repetition's time per frame and ratios, then the medians, with
// the load average before and after. Wall time is what a user sees; process processor time
// (all threads) is the work done, and the steadier figure on a loaded machine.
#pragma once
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace interleave {

struct Contender {
    std::string name;
    int cores = 1;                    // cores it draws with
    std::function<void()> frame;      // one whole frame, finished
    std::function<int()> check = {};  // largest channel difference of its last frame, -1 if none
};

// Ratio rows: contender `ours` over contender `peer`.
struct Ratio {
    int ours, peer;
};

// Off under --benchmark_format=json/csv (machine readers) or NERIK_BENCH_TABLES=0.
inline bool WantTables(int argc, char** argv) {
    const char* env = std::getenv("NERIK_BENCH_TABLES");
    if (env && std::strcmp(env, "0") == 0) return false;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_format=", 19) == 0 &&
            std::strcmp(argv[i] + 19, "console") != 0)
            return false;
    return true;
}

inline std::string LoadAverage() {
    double l[3] = {};
    if (getloadavg(l, 3) != 3) return "load average unknown";
    char s[64];
    std::snprintf(s, sizeof s, "load average %.2f %.2f %.2f", l[0], l[1], l[2]);
    return s;
}

inline double CpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t h = v.size() / 2;
    return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
}

inline void Interleave(const char* title, std::vector<Contender>& cs,
                       const std::vector<Ratio>& ratios, int repetitions = 7,
                       double turnSeconds = 0.25) {
    using Clock = std::chrono::steady_clock;
    std::printf("\n== %s ==\n%s (before)\n", title, LoadAverage().c_str());
    for (size_t i = 0; i < cs.size(); ++i)
        std::printf("  [%zu] %s: %d core%s\n", i, cs[i].name.c_str(), cs[i].cores,
                    cs[i].cores == 1 ? "" : "s");
    // One untimed frame each, checked: caches warm, and a wrong picture shows before timing.
    std::vector<int> first(cs.size(), -1);
    for (size_t i = 0; i < cs.size(); ++i) {
        cs[i].frame();
        if (cs[i].check) first[i] = cs[i].check();
    }
    std::vector<std::vector<double>> wall(cs.size()), cpu(cs.size());
    std::printf("rep");
    for (size_t i = 0; i < cs.size(); ++i) std::printf("  [%zu] ms  ", i);
    for (const Ratio& r : ratios) std::printf("  [%d]/[%d]", r.ours, r.peer);
    std::printf("   (wall time a frame; ratios of wall time)\n");
    for (int rep = 0; rep < repetitions; ++rep) {
        for (size_t i = 0; i < cs.size(); ++i) {
            int frames = 0;
            double c0 = CpuMs();
            auto t0 = Clock::now();
            double elapsed = 0;
            do {
                cs[i].frame();
                ++frames;
                elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
            } while (frames < 3 || elapsed < turnSeconds);
            wall[i].push_back(elapsed * 1e3 / frames);
            cpu[i].push_back((CpuMs() - c0) / frames);
        }
        std::printf("%3d", rep + 1);
        for (size_t i = 0; i < cs.size(); ++i) std::printf("  %8.3f", wall[i].back());
        for (const Ratio& r : ratios)
            std::printf("  %8.3f", wall[size_t(r.ours)].back() / wall[size_t(r.peer)].back());
        std::printf("\n");
    }
    std::printf("median wall ms:");
    for (size_t i = 0; i < cs.size(); ++i) std::printf("  [%zu] %.3f", i, Median(wall[i]));
    std::printf("\nmedian cpu ms (all threads):");
    for (size_t i = 0; i < cs.size(); ++i) std::printf("  [%zu] %.3f", i, Median(cpu[i]));
    std::printf("\n");
    for (const Ratio& r : ratios) {
        std::vector<double> w, c;
        for (int rep = 0; rep < repetitions; ++rep) {
            w.push_back(wall[size_t(r.ours)][size_t(rep)] / wall[size_t(r.peer)][size_t(rep)]);
            c.push_back(cpu[size_t(r.ours)][size_t(rep)] / cpu[size_t(r.peer)][size_t(rep)]);
        }
        std::printf("ratio %s / %s: median of repetitions %.3f wall, %.3f cpu\n",
                    cs[size_t(r.ours)].name.c_str(), cs[size_t(r.peer)].name.c_str(), Median(w),
                    Median(c));
    }
    // The last timed frame is checked as well as the first.
    for (size_t i = 0; i < cs.size(); ++i)
        if (cs[i].check)
            std::printf(
                "checked [%zu]: max channel difference %d before timing, %d in the last timed "
                "frame\n",
                i, first[i], cs[i].check());
    std::printf("%s (after)\n", LoadAverage().c_str());
    std::fflush(stdout);
}

}  // namespace interleave
