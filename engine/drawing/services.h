// What the 2D drawing module offers other modules: the print layer scrolls the
// screen with CopyArea and clears the band it frees with Box.
#pragma once
#include "engine/drawing/drawing.h"
