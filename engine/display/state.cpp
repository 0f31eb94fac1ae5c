/*
 * Keeps the one display state, built on the first call to State().
 */
#include "engine/display/state.h"

namespace nk::display {

DisplayState& State() {
    static DisplayState state;
    return state;
}

}  // namespace nk::display
