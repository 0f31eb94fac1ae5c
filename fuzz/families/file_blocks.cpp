// Fuzz target of the file module's blocks, read from memory: every name that reaches
// the sink must be a safe relative one, and no more bytes come out than went in.
#include <string_view>

#include "engine/file/blocks.h"
#include "fuzz/harness/targets.h"

namespace {

// Takes what a block holds without touching the disk, checking each name it is given.
class CheckingSink : public nk::file::FileSink {
  public:
    bool Begin(const std::string& name) override {
        if (name.empty() || name[0] == '/' || name.find(':') != std::string::npos ||
            name.find('\\') != std::string::npos)
            __builtin_trap();
        for (size_t at = 0; at <= name.size();) {
            size_t end = name.find('/', at);
            if (end == std::string::npos) end = name.size();
            const std::string_view element(name.data() + at, end - at);
            if (element.empty() || element == "." || element == "..") __builtin_trap();
            at = end + 1;
        }
        return true;
    }
    void Write(const uint8_t*, size_t n) override { bytes += n; }
    void End() override {}
    size_t bytes = 0;
};

}  // namespace

NK_FUZZ_TARGET(file_blocks, ".blk") {
    nk::file::MemorySource in(data);
    CheckingSink sink;
    nk::file::ReadFolderRecords(in, sink);
    if (sink.bytes > data.size()) __builtin_trap();
    nk::file::MemorySource again(data);
    nk::file::ReadFileRecord(again, sink, "file");
}
