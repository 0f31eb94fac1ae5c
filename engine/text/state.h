// Inside the text module: its one state record.
#pragma once
#include <memory>

#include "engine/core/module.h"
#include "engine/platform/fonts/fonts.h"

namespace nk::text {

// Runtime-error codes of the text module.
inline constexpr int kErrorNoMemory = 101;

struct TextState {
    ModuleLink link;
};

TextState& State();

}  // namespace nk::text
