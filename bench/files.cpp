// Files through the engine's commands beside coreutils and glibc, on one 256 MiB file in
// the temporary folder, with a warm cache: CopyFile beside cp, whole-file reads (a
// memblock made from the file, a ReadLong loop) beside cat, a file block written and read
// back beside two cps, and ReadByte beside getc.
// Runs interleaved and repeated; read the medians.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/repeated_main.h"
#include "engine/core/host.h"
#include "engine/nerik.h"

// The process environment, handed to each spawned program so cp and cat run with the bench's own
// variables, PATH among them.
extern char** environ;

namespace {

// 256 << 20 = 268,435,456 bytes; Source writes it as 256 chunks of 1 MiB.
constexpr size_t kFileBytes = size_t(256) << 20;
// 16 << 20 = 16,777,216 one-byte calls per iteration, a sixteenth of the file, reported as items
// rather than bytes.
constexpr size_t kByteReads = size_t(16) << 20;  // ReadByte and getc read the first 16 MiB

// A folder for this process under TMPDIR, or /tmp when TMPDIR is unset or empty; the pid suffix
// keeps two runs at once apart.
std::string Folder() {
    // Built on the first call only; later calls, the atexit cleanup among them, get the same path.
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string f = std::string(tmp && *tmp ? tmp : "/tmp") + "/nerik_bench_files_" +
                        std::to_string(getpid());
        mkdir(f.c_str(), 0700);
        return f;
    }();
    return folder;
}

// The source file, made once and read once so the cache holds it.
const std::string& Source() {
    // Done once: the file and memblock modules are constructed and given the core data before any
    // file command runs, since nothing here starts the whole engine.
    static const std::string path = [] {
        nk::WireModules();
        for (int module : {nk::kModuleFile, nk::kModuleMemblock}) {
            nk::ModuleEntries& m = nk::Entries().module[module];
            m.Constructor();
            m.PassCoreData(nk::GetCoreData());
        }
        std::string p = Folder() + "/source.bin";
        // 1 << 18 words of 4 bytes is 1 MiB per fwrite, so the loop runs kFileBytes / 1 MiB = 256
        // times.
        std::vector<uint32_t> chunk(1 << 18);
        uint32_t x = 12345;
        FILE* f = std::fopen(p.c_str(), "wb");
        for (size_t done = 0; done < kFileBytes; done += chunk.size() * 4) {
            // Each word is the previous one times one constant plus another, wrapping at 2^32, so
            // the content varies and is the same on every run from the seed 12345.
            for (uint32_t& v : chunk) v = x = x * 1664525u + 1013904223u;
            std::fwrite(chunk.data(), 4, chunk.size(), f);
        }
        std::fclose(f);
        // Reading the whole file back in 1 MiB pieces puts it in the page cache before any
        // benchmark times it; the loop stops at end of file (0) or an error (-1).
        std::vector<char> sink(1 << 20);
        int fd = open(p.c_str(), O_RDONLY);
        while (read(fd, sink.data(), sink.size()) > 0) {}
        close(fd);
        // At exit the whole folder goes, with any target a benchmark left in it; if rm fails, its
        // path is printed on stderr.
        std::atexit([] {
            std::string command = "rm -rf " + Folder();
            if (std::system(command.c_str()) != 0)
                std::fprintf(stderr, "left %s\n", Folder().c_str());
        });
        return p;
    }();
    return path;
}

// Runs a coreutils program and waits for it; its output goes to /dev/null.
void Run(std::vector<std::string> argv) {
    // posix_spawnp wants a null-terminated array of mutable char pointers; these point into argv's
    // strings, which live until Run returns.
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's descriptor 1 is opened on /dev/null, so cat's 256 MiB of output costs no
    // terminal or pipe.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // When the spawn fails there is no child to wait for; the child's exit status is never looked
    // at.
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
    }
    posix_spawn_file_actions_destroy(&actions);
}

// The unlink runs with the timer paused, so each iteration copies into a missing file and deleting
// it is not counted.
void Remove(benchmark::State& state, const std::string& path) {
    state.PauseTiming();
    unlink(path.c_str());
    state.ResumeTiming();
}

void BM_CopyFile_Nerik(benchmark::State& state) {
    const std::string target = Folder() + "/copy_nerik.bin";
    for (auto _ : state) {
        nk::CopyFile(Source().c_str(), target.c_str());
        Remove(state, target);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * kFileBytes));
}
// Real time, since the cp and cat rows do their work in a child process that the benchmark's own
// processor clock would not see.
BENCHMARK(BM_CopyFile_Nerik)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyFile_Cp(benchmark::State& state) {
    const std::string target = Folder() + "/copy_cp.bin";
    for (auto _ : state) {
        Run({"cp", Source(), target});
        Remove(state, target);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * kFileBytes));
}
BENCHMARK(BM_CopyFile_Cp)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reads the file as kFileBytes / 4 = 67,108,864 four-byte values on channel 1; the sum and
// DoNotOptimize keep the reads from being dropped.
void BM_WholeFile_ReadLongLoop(benchmark::State& state) {
    for (auto _ : state) {
        nk::OpenToRead(1, Source().c_str());
        int sum = 0;
        for (size_t i = 0; i < kFileBytes / 4; ++i) sum += nk::ReadLong(1);
        benchmark::DoNotOptimize(sum);
        nk::CloseFile(1);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * kFileBytes));
}
BENCHMARK(BM_WholeFile_ReadLongLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholeFile_MakeMemblockFromFile(benchmark::State& state) {
    for (auto _ : state) {
        nk::OpenToRead(1, Source().c_str());
        // Memblock 1 is made from the open file every iteration and deleted only once, after the
        // loop.
        nk::MakeMemblockFromFile(1, 1);
        nk::CloseFile(1);
    }
    nk::DeleteMemblock(1);
    state.SetBytesProcessed(int64_t(state.iterations() * kFileBytes));
}
BENCHMARK(BM_WholeFile_MakeMemblockFromFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholeFile_Cat(benchmark::State& state) {
    for (auto _ : state) Run({"cat", Source()});
    state.SetBytesProcessed(int64_t(state.iterations() * kFileBytes));
}
BENCHMARK(BM_WholeFile_Cat)->Unit(benchmark::kMillisecond)->UseRealTime();

// A file block written to a channel and read back into a file: the file is copied twice.
void BM_FileBlock_WriteRead(benchmark::State& state) {
    // Only the block is removed each iteration; the target stays and goes with the folder at exit.
    const std::string block = Folder() + "/block.blk", target = Folder() + "/from_block.bin";
    for (auto _ : state) {
        nk::OpenToWrite(2, block.c_str());
        // WriteFileBlock copies the source into channel 2's file and ReadFileBlock copies it out
        // to target, matching the two cps of BM_FileBlock_CpTwice.
        nk::WriteFileBlock(2, Source().c_str());
        nk::CloseFile(2);
        nk::OpenToRead(2, block.c_str());
        nk::ReadFileBlock(2, target.c_str());
        nk::CloseFile(2);
        Remove(state, block);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * kFileBytes));
}
BENCHMARK(BM_FileBlock_WriteRead)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FileBlock_CpTwice(benchmark::State& state) {
    const std::string block = Folder() + "/block_cp.bin", target = Folder() + "/from_cp.bin";
    for (auto _ : state) {
        Run({"cp", Source(), block});
        // With -f, cp removes and retries a destination it cannot open; from_cp.bin stays between
        // iterations.
        Run({"cp", "-f", block, target});
        Remove(state, block);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * kFileBytes));
}
BENCHMARK(BM_FileBlock_CpTwice)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadByte_Nerik(benchmark::State& state) {
    for (auto _ : state) {
        nk::OpenToRead(3, Source().c_str());
        int sum = 0;
        for (size_t i = 0; i < kByteReads; ++i) sum += nk::ReadByte(3);
        benchmark::DoNotOptimize(sum);
        nk::CloseFile(3);
    }
    state.SetItemsProcessed(int64_t(state.iterations() * kByteReads));
}
BENCHMARK(BM_ReadByte_Nerik)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadByte_Getc(benchmark::State& state) {
    for (auto _ : state) {
        // Opened afresh each iteration, like the ReadByte row, so both read from byte 0 and both
        // pay an open and a close.
        FILE* f = std::fopen(Source().c_str(), "rb");
        int sum = 0;
        for (size_t i = 0; i < kByteReads; ++i) sum += getc(f);
        benchmark::DoNotOptimize(sum);
        std::fclose(f);
    }
    state.SetItemsProcessed(int64_t(state.iterations() * kByteReads));
}
BENCHMARK(BM_ReadByte_Getc)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return ::bench::RunRepeated(argc, argv); }
