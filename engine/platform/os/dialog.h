// Message boxes.
#pragma once

namespace nk::os {

enum class BoxIcon { None, Error, Information };

// Shows a modal box with an OK button and returns when it is closed. With no
// display (or a headless driver) it writes one line "caption: text" to
// standard error instead and returns at once, so it never blocks a test.
void ShowMessageBox(const char* caption, const char* text, BoxIcon icon);

}  // namespace nk::os
