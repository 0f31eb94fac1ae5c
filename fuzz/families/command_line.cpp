// Fuzz target of the splitter of parameter text into a program's arguments.
#include <string_view>

#include "engine/platform/os/processes.h"
#include "fuzz/harness/targets.h"

NK_FUZZ_TARGET(command_line, ".txt") {
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    size_t total = 0;
    for (const std::string& argument : nk::os::SplitParameters(text)) total += argument.size();
    // Arguments are made of the text's own characters, never more of them.
    if (total > text.size()) __builtin_trap();
}
