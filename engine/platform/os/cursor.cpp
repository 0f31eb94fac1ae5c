/*
 * Loads cursors from files or from the system, and shows or frees them. A Cursor is returned
 * whenever the file parses, even without video, so callers hold, set and destroy cursors the same
 * way in headless runs. SetCursor ignores a Cursor with no SDL cursor, and DestroyCursor frees
 * both parts.
 */
#include "engine/platform/os/cursor.h"

#include "engine/platform/os/files.h"
#include "engine/platform/os/state.h"

namespace nk::os {

struct Cursor {
    SDL_Cursor* sdl = nullptr;  // null headless: nothing to show
};

Cursor* LoadCursorFile(const char* path) {
    if (!path) return nullptr;
    std::vector<uint8_t> bytes;
    if (!ReadFile(ResolvePath(path), bytes, kMaxCursorFile)) return nullptr;
    CursorImage image;
    if (!ParseCursorFile(bytes.data(), bytes.size(), image)) return nullptr;
    auto* cursor = new Cursor;
    if (StartVideo() && !IsHeadless()) {
        // The surface uses image.pixels without copying them and is freed before image goes out of
        // scope; each row is width times 4 bytes of 32-bit ARGB.
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(image.pixels.data(), image.width, image.height, 32,
                                               image.width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (surface) {
            cursor->sdl = SDL_CreateColorCursor(surface, image.hotX, image.hotY);
            SDL_FreeSurface(surface);
        }
    }
    return cursor;
}

Cursor* SystemCursor(SystemCursorKind kind) {
    auto* cursor = new Cursor;
    if (StartVideo() && !IsHeadless())
        cursor->sdl = SDL_CreateSystemCursor(
            kind == SystemCursorKind::Wait ? SDL_SYSTEM_CURSOR_WAIT : SDL_SYSTEM_CURSOR_ARROW);
    return cursor;
}

void SetCursor(Cursor* cursor) {
    if (cursor && cursor->sdl) SDL_SetCursor(cursor->sdl);
}

void DestroyCursor(Cursor* cursor) {
    if (!cursor) return;
    if (cursor->sdl) SDL_FreeCursor(cursor->sdl);
    delete cursor;
}

}  // namespace nk::os
