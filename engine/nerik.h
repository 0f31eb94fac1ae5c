// Nerik: every command of the engine, as free functions in namespace nk.
// Programs include this one header (installed as <nerik/nerik.h>) and link Nerik::nerik.
//
// Start with RunProgram (engine/core/core.h). Commands do not stop on misuse: each
// stores a runtime-error code, which RuntimeError() returns until the next error or
// ClearRuntimeError(). Each module's header lists its codes at the top and marks
// every command with the codes it raises.
//
// Text results follow the engine's convention: pass back the text the command
// returned last time (or nullptr); the command frees it and returns a new one.
#pragma once

// Core: entry point, runtime errors, frame loop, timer, random numbers. No codes.
#include "engine/core/core.h"

// Display: modes, window, gamma, back buffer. Codes 1501..1514, 116.
#include "engine/display/display.h"

// Input: keyboard, mouse, game controller, force feedback, clipboard, registry. 4001..4104.
#include "engine/input/input.h"

// Text: printing, fonts, string functions. 101.
#include "engine/text/text.h"

// Images: picture files into numbered textures. 500..506, 116.
#include "engine/image/image.h"

// Sprites: numbered screen quads, animation, collision. 300..321, 501.
#include "engine/sprite/sprite.h"

// Sound: numbered sounds, 3D sound and the listener. 3000..3021, 116.
#include "engine/sound/sound.h"

// Music: numbered music tracks and CD audio. 3501..3508.
#include "engine/music/music.h"

// Bitmaps (1001..1003, 116) and 2D drawing (no codes).
#include "engine/bitmap/bitmap.h"
#include "engine/drawing/drawing.h"

// System: memory figures, Escape and system keys, checklist queries, user libraries.
// 9001..9005, 9702..9706.
#include "engine/system/system.h"

// Files: channels, searches, housekeeping, other programs, shared blocks, memblocks through
// channels. 105, 8002..8213, 5101..5104.
#include "engine/file/file.h"

// Cameras: 7201..7205. Lights: 7301..7305.
#include "engine/camera/camera.h"
#include "engine/light/light.h"

// 3D objects and meshes: limbs, transforms, appearance, vertex data. 7001..7032, 7801.
#include "engine/objects/objects.h"

// Terrain matrices: tiled height grids. 7009..7017, 7801, 501, 502.
#include "engine/matrix/matrix.h"

// Vectors and matrices. 7801, 7802.
#include "engine/vectors/vectors.h"

// Particles: spark emitters and snow. 7101..7105, 7801.
#include "engine/particles/particles.h"

// Video animations. 2001..2004, 501.
#include "engine/animation/animation.h"

// FTP: failures are read with GetFtpFailure and GetFtpError, not as codes.
#include "engine/ftp/ftp.h"

// CSG: static collision boxes. No codes.
#include "engine/csg/csg.h"

// Memory blocks: raw bytes, and bitmaps, images, sounds, meshes and arrays as bytes.
// 5101..5108, and the converted banks' codes.
#include "engine/memblock/memblock.h"

// Multiplayer: sessions, players and messages. 8507..8512, and the conversions' codes.
#include "engine/multiplayer/multiplayer.h"

// Runtime support for generated programs: maths, arrays, data statements, helpers. 52..105.
#include "engine/runtime/maths.h"
#include "engine/runtime/runtime.h"
