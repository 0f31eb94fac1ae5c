#include <cstdio>

#include "engine/core/core.h"

namespace nk {

void ReportRuntimeMessage(const char* text) {
    std::fprintf(stderr, "Runtime Error: %s\n", text ? text : "");
}

}  // namespace nk
