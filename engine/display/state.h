// The display module's state: one instance.
#pragma once
#include "engine/platform/render/render.h"

namespace nk::display {

struct DisplayState {
    render::System* system = nullptr;
    render::Device* device = nullptr;
};

DisplayState& State();

}  // namespace nk::display
