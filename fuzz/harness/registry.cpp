/*
 * Keeps targets in a function-local static, ready before registrations in other files run;
 * FindTarget scans it linearly by name.
 */
#include "fuzz/harness/targets.h"

namespace nk::fuzz {

std::vector<Target>& Registry() {
    static std::vector<Target> targets;
    return targets;
}

const Target* FindTarget(const std::string& name) {
    for (const Target& t : Registry())
        if (name == t.name) return &t;
    return nullptr;
}

}  // namespace nk::fuzz
