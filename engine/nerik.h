// Nerik: every command of the engine, as free functions in namespace nk.
// Programs include this one header (installed as <nerik/nerik.h>) and link Nerik::nerik.
//
// Text results follow the engine's convention: pass back the text the command
// returned last time (or nullptr); the command frees it and returns a new one.
#pragma once

// Core: entry point, frame loop, timer, random numbers, maths, runtime errors.
#include "engine/core/core.h"

// Display: modes, scene, gamma, frame rate.
#include "engine/display/display.h"

// Input: keyboard, mouse, game controller, force feedback, clipboard, registry.
#include "engine/input/input.h"

// Text: printing, fonts, string functions.
#include "engine/text/text.h"

// Images: picture files into numbered textures.
#include "engine/image/image.h"

// Sprites: numbered screen quads, animation, collision.
#include "engine/sprite/sprite.h"

// Sound: numbered sounds, 3D sound and the listener.
#include "engine/sound/sound.h"

// Music: numbered music tracks and CD audio.
#include "engine/music/music.h"

// Bitmaps and 2D drawing.
#include "engine/bitmap/bitmap.h"
#include "engine/drawing/drawing.h"

// System: memory figures, Escape and system keys, checklist queries, user libraries.
#include "engine/system/system.h"

// Cameras and lights.
#include "engine/camera/camera.h"
#include "engine/light/light.h"

// Vectors and matrices.
#include "engine/vectors/vectors.h"

// Video animations.
#include "engine/animation/animation.h"

// FTP.
#include "engine/ftp/ftp.h"

// CSG: static collision boxes.
#include "engine/csg/csg.h"

// Runtime support: arrays, data statements, string helpers.
#include "engine/core/runtime.h"
