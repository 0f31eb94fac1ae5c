/*
 * Shows a message box through SDL unless headless. A null caption or text becomes empty. When
 * headless, or when SDL cannot show the box, the message goes to standard error instead.
 */
#include "engine/platform/os/dialog.h"

#include <cstdio>

#include "engine/platform/os/state.h"

namespace nk::os {

void ShowMessageBox(const char* caption, const char* text, BoxIcon icon) {
    caption = caption ? caption : "";
    text = text ? text : "";
    if (!IsHeadless()) {
        uint32_t flags = icon == BoxIcon::Error         ? SDL_MESSAGEBOX_ERROR
                         : icon == BoxIcon::Information ? SDL_MESSAGEBOX_INFORMATION
                                                        : 0;
        if (SDL_ShowSimpleMessageBox(flags, caption, text, nullptr) == 0) return;
    }
    std::fprintf(stderr, "%s: %s\n", caption, text);
}

}  // namespace nk::os
