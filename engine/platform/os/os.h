// The os layer: windows, messages, input state, time, dialogs, cursors, shared
// memory and file names, on SDL2 and POSIX. Everything here works headless.
#pragma once
#include "engine/platform/os/clock.h"
#include "engine/platform/os/cursor.h"
#include "engine/platform/os/devices.h"
#include "engine/platform/os/dialog.h"
#include "engine/platform/os/files.h"
#include "engine/platform/os/messages.h"
#include "engine/platform/os/shared_memory.h"
#include "engine/platform/os/window.h"
