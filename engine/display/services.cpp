/*
 * Reads the render system and device out of the display state.
 */
#include "engine/display/services.h"

#include "engine/display/state.h"

namespace nk::display {

render::System* GetSystem() { return State().system; }
render::Device* GetDevice() { return State().device; }

}  // namespace nk::display
