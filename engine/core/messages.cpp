/*
 * Shows the core's two fixed message boxes: a runtime error with an error icon, and the early-exit
 * notice with no icon.
 */
#include "engine/core/host.h"
#include "engine/platform/os/dialog.h"

namespace nk {

void ReportRuntimeMessage(const char* text) {
    os::ShowMessageBox("Runtime Error", text, os::BoxIcon::Error);
}

void ReportFunctionReached() {
    os::ShowMessageBox("Early Exit Error", "You have hit a FUNCTION declaration mid-program!",
                       os::BoxIcon::None);
}

}  // namespace nk
