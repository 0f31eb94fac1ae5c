// The sprite commands: validation in the order the engine defines, then the change.
#include <cmath>

#include "engine/image/services.h"
#include "engine/platform/os/os.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/state.h"

namespace nk {

using sprite::SpriteRecord;
using sprite::State;

namespace {

// Runtime-error codes raised by the sprite commands; 501 covers any bad image or frame number.
constexpr int kErrCreate = 300;
constexpr int kErrBackdropMode = 303;
constexpr int kErrTransparent = 304;
constexpr int kErrScale = 311;
constexpr int kErrSize = 312;
constexpr int kErrAlpha = 314;
constexpr int kErrDiffuse = 315;
constexpr int kErrDelay = 316;
constexpr int kErrVertex = 317;
constexpr int kErrColumns = 318;
constexpr int kErrRows = 319;
constexpr int kErrSheetImage = 320;
constexpr int kErrExists = 321;
constexpr int kErrImage = 501;

// Degrees to radians in single precision, used by MoveSprite.
constexpr float kDegToRad = 0.0174532924f;

void Error(int code) { State().link.Error(code); }

// Range check, then lookup: the record or null with the error raised.
SpriteRecord* Lookup(int n) { return State().bank.Lookup(n); }

void CreateSprite(int n, int x, int y, int image) {
    auto& st = State();
    // The first sprite made while automaticBackdrop is set switches the backdrop to mode 2, which
    // clears the screen each pass, and drops the flag so later sprites leave the mode alone.
    if (st.automaticBackdrop) {
        st.automaticBackdrop = false;
        st.backdropMode = 2;
    }
    auto rec = std::make_unique<SpriteRecord>();
    rec->device = sprite::CurrentDevice();
    rec->x = static_cast<float>(x);
    rec->y = static_cast<float>(y);
    rec->image = image;
    sprite::TakeImageData(*rec, image);
    // Image -1 makes a sprite with no texture, as SetSprite uses it. Any other image must give a
    // texture; otherwise 501 is raised and nothing under n is touched, because the removal comes
    // after.
    if (!rec->texture && image != -1) {
        Error(kErrImage);
        return;
    }
    sprite::Vertex* v = rec->vertices;
    const float u = rec->uMax, vv = rec->vMax;
    // Four corners in triangle-strip order, white and fully opaque, with texture corners running
    // from 0 to uMax and from 0 to vMax. ComputeQuad then places them.
    v[0] = {0, 0, 0.5f, 1.0f, 0xFFFFFFFF, 0, 0};
    v[1] = {0, 0, 0.5f, 1.0f, 0xFFFFFFFF, u, 0};
    v[2] = {0, 0, 0.5f, 1.0f, 0xFFFFFFFF, 0, vv};
    v[3] = {0, 0, 0.5f, 1.0f, 0xFFFFFFFF, u, vv};
    // Remove then Add replaces any record under n. The new record is moved into the bank and used
    // through the returned reference.
    st.bank.Remove(n);
    SpriteRecord& s = st.bank.Add(n, std::move(rec));
    sprite::ComputeQuad(s);
}

// Shared path for the integer queries: Lookup raises the range or missing error, and the query
// then returns fallback (-1 for most, 0 for mirrored and flipped).
int QueryInt(int n, int fallback, int (*get)(const SpriteRecord&)) {
    const SpriteRecord* s = Lookup(n);
    return s ? get(*s) : fallback;
}

}  // namespace

// The first call for a number creates the sprite; later calls move it and, for plain sprites,
// change the image. The sprite number is checked before the image number, so a bad sprite number
// is the error reported.
void Sprite(int n, int x, int y, int image) {
    if (!State().bank.InRange(n)) return;
    if (!ValidNumber(image)) return Error(kErrImage);
    SpriteRecord* s = State().bank.Find(n);
    if (!s) return CreateSprite(n, x, y, image);
    s->x = static_cast<float>(x);
    s->y = static_cast<float>(y);
    // Animated sprites (mode 1) keep their sheet image, so only the position changes.
    if (s->mode == 1) {
        sprite::ComputeQuad(*s);
        return;
    }
    // Image data is taken only when the number changes. Texture coordinates are then rebuilt for
    // the current frame.
    if (s->image != image) sprite::TakeImageData(*s, image);
    s->image = image;
    sprite::ComputeQuad(*s);
    sprite::ComputeTextureCoords(*s, s->coordFrame);
}

void SetSprite(int n, int backdropMode, int transparent) {
    if (!State().bank.InRange(n)) return;
    // Only values above the limits are refused here; negative values are not checked.
    if (backdropMode > 2) return Error(kErrBackdropMode);
    if (transparent > 1) return Error(kErrTransparent);
    auto& st = State();
    // Setting the mode by hand stops CreateSprite from switching it later. A missing sprite is
    // made at 0,0 with no image.
    st.automaticBackdrop = false;
    if (!st.bank.Find(n)) CreateSprite(n, 0, 0, -1);
    st.backdropMode = backdropMode;
    if (SpriteRecord* s = st.bank.Find(n)) s->transparent = static_cast<uint8_t>(transparent);
}

// Draws the sprite once at x,y straight away, visible whatever its flag, by making it the only
// queued entry. Its position, visibility and quad are restored afterwards, so its own state is
// unchanged.
void PasteSprite(int n, int x, int y) {
    SpriteRecord* s = Lookup(n);
    if (!s) return;
    const float ox = s->x, oy = s->y;
    const uint8_t visible = s->visible;
    s->x = static_cast<float>(x);
    s->y = static_cast<float>(y);
    sprite::ComputeQuad(*s);
    s->visible = 1;
    auto& st = State();
    st.queue.assign(1, Queued(*s));
    sprite::DrawQueue();
    s->visible = visible;
    s->x = ox;
    s->y = oy;
    sprite::ComputeQuad(*s);
}

void DeleteSprite(int n) {
    if (!Lookup(n)) return;
    auto& st = State();
    st.bank.Remove(n);
    // With the last sprite gone the backdrop is switched off (mode 0).
    if (st.bank.Empty()) st.backdropMode = 0;
}

void MoveSprite(int n, float distance) {
    SpriteRecord* s = Lookup(n);
    if (!s) return;
    // Angle 0 moves up the screen. Distance 10 at 90 degrees gives x+10 with y unchanged; at 0
    // degrees it gives y−10.
    const float a = s->angle * kDegToRad;
    s->x = s->x + std::sin(a) * distance;
    s->y = s->y - std::cos(a) * distance;
    sprite::ComputeQuad(*s);
}

void RotateSprite(int n, float angle) {
    SpriteRecord* s = Lookup(n);
    if (!s) return;
    s->angle = angle;
    sprite::ComputeQuad(*s);
}

void OffsetSprite(int n, int x, int y) {
    SpriteRecord* s = Lookup(n);
    if (!s) return;
    s->offsetX = x;
    s->offsetY = y;
    sprite::ComputeQuad(*s);
}

void SizeSprite(int n, int width, int height) {
    SpriteRecord* s = Lookup(n);
    if (!s) return;
    // The explicit size overrides the scale in SpriteWidth and SpriteHeight. The scale fields
    // become width and height over 100, so 64 gives 0.64.
    if (width < 0 || height < 0) return Error(kErrSize);
    s->sizeWidth = width;
    s->sizeHeight = height;
    s->width = width;
    s->height = height;
    s->xScale = static_cast<float>(width) / 100.0f;
    s->yScale = static_cast<float>(height) / 100.0f;
    sprite::ComputeQuad(*s);
}

void ScaleSprite(int n, float percent) {
    SpriteRecord* s = Lookup(n);
    if (!s) return;
    // Accepts 0 to 250000 percent. Clearing the explicit size makes SpriteWidth derive from image
    // width times scale: a 64-pixel image at 150 gives 96.
    if (percent < 0.0f || percent > 250000.0f) return Error(kErrScale);
    s->sizeWidth = s->sizeHeight = 0;
    s->width = image::ImageWidth(s->image);
    s->height = image::ImageHeight(s->image);
    s->xScale = s->yScale = percent / 100.0f;
    sprite::ComputeQuad(*s);
}

void ScaleSprite(int n, int percent) { ScaleSprite(n, static_cast<float>(percent)); }

void StretchSprite(int n, int xPercent, int yPercent) {
    SpriteRecord* s = Lookup(n);
    if (!s) return;
    if (xPercent < 0 || xPercent > 250000 || yPercent < 0 || yPercent > 250000)
        return Error(kErrScale);
    s->sizeWidth = s->sizeHeight = 0;
    s->xScale = static_cast<float>(xPercent) / 100.0f;
    s->yScale = static_cast<float>(yPercent) / 100.0f;
    sprite::ComputeQuad(*s);
}

void MirrorSprite(int n) {
    SpriteRecord* s = Lookup(n);
    if (!s) return;
    // Toggles the flag, then rebuilds the texture coordinates for the shown frame before the quad.
    s->mirrored = !s->mirrored;
    sprite::ComputeTextureCoords(*s, s->coordFrame);
    sprite::ComputeQuad(*s);
}

void FlipSprite(int n) {
    SpriteRecord* s = Lookup(n);
    if (!s) return;
    s->flipped = !s->flipped;
    sprite::ComputeTextureCoords(*s, s->coordFrame);
    sprite::ComputeQuad(*s);
}

void HideSprite(int n) {
    if (SpriteRecord* s = Lookup(n)) s->visible = 0;
}
void ShowSprite(int n) {
    if (SpriteRecord* s = Lookup(n)) s->visible = 1;
}
// These change every sprite without range checks and raise no error.
void HideAllSprites() {
    for (auto& [n, s] : State().bank) s->visible = 0;
}
void ShowAllSprites() {
    for (auto& [n, s] : State().bank) s->visible = 1;
}

// Only the texture and its u,v limits are taken; the quad is not recomputed.
void SetSpriteImage(int n, int image) {
    SpriteRecord* s = Lookup(n);
    if (!s) return;
    if (!ValidNumber(image)) return Error(kErrImage);
    s->image = image;
    s->texture = image::ImageTexture(image);
    s->uMax = image::ImageScaleU(image);
    s->vMax = image::ImageScaleV(image);
    sprite::ComputeTextureCoords(*s, s->coordFrame);
}

void SetSpriteAlpha(int n, int alpha) {
    SpriteRecord* s = Lookup(n);
    if (!s) return;
    // Checked after the lookup; SetColour applies alpha together with the diffuse colour.
    if (alpha < 0 || alpha > 255) return Error(kErrAlpha);
    s->alpha = alpha;
    sprite::SetColour(*s);
}

void SetSpriteDiffuse(int n, int red, int green, int blue) {
    SpriteRecord* s = Lookup(n);
    if (!s) return;
    for (int c : {red, green, blue})
        if (c < 0 || c > 255) return Error(kErrDiffuse);
    s->red = red;
    s->green = green;
    s->blue = blue;
    sprite::SetColour(*s);
}

namespace sprite {

// Shows frame index f (already 0-based for animated sprites).
void ShowFrame(SpriteRecord& s, int f) {
    // In mode 0, f is an image number, and an image with no texture is ignored. In mode 1, f is a
    // cell of the sheet (0..frameCount); shownFrame takes the previous nextFrame before f becomes
    // nextFrame.
    if (s.mode == 0) {
        if (!image::ImageTexture(f)) return;
        s.image = f;
        s.texture = image::ImageTexture(f);
        ComputeTextureCoords(s, s.coordFrame);
        return;
    }
    if (s.mode != 1 || s.columns < 1 || s.rows < 1) return;
    if (f > s.frameCount) return;
    s.shownFrame = s.nextFrame;
    s.nextFrame = f;
    s.width = s.frameWidth;
    s.height = s.frameHeight;
    ComputeTextureCoords(s, f);
}

}  // namespace sprite

void SetSpriteFrame(int n, int frame) {
    SpriteRecord* s = Lookup(n);
    if (!s) return;
    // Frame 0 passes through as 0, and frame k above 0 becomes cell k−1, so frame 1 is the sheet's
    // first cell.
    if (frame < 0 || frame > kMaxNumber + 1) return Error(kErrImage);
    sprite::ShowFrame(*s, frame > 0 ? frame - 1 : frame);
}

void PlaySprite(int n, int first, int last, int delay) {
    SpriteRecord* s = Lookup(n);
    if (!s) return;
    if (!ValidNumber(first) || !ValidNumber(last)) return Error(kErrImage);
    if (delay > kMaxNumber) return Error(kErrDelay);
    s->firstFrame = first - 1;
    s->lastFrame = last - 1;
    s->delay = static_cast<uint32_t>(delay);
    // The first call only arms the animation: it stores the range and delay and sets nextFrame to
    // first−1, showing nothing yet. Later calls step one frame at most.
    if (!s->playing) {
        s->nextFrame = first - 1;
        s->playing = 1;
        return;
    }
    if (s->nextFrame > s->frameCount) return Error(kErrImage);
    const uint32_t now = os::Milliseconds();
    s->latestPlayTime = now;
    // A step needs more than delay ms since the last one: with delay 100 and the last step at
    // 5000, a call at 5100 waits and one at 5101 steps.
    if (!(now > s->lastStepTime + s->delay)) return;
    if (s->mode == 1) {
        sprite::ShowFrame(*s, s->nextFrame);
        s->width = s->frameWidth;
        s->height = s->frameHeight;
        s->shownFrame = s->nextFrame;
        // Wraps after lastFrame: first 1 and last 4 give firstFrame 0 and lastFrame 3, which show
        // cells 0,1,2,3,0,...
        s->nextFrame = s->nextFrame < s->lastFrame ? s->nextFrame + 1 : s->firstFrame;
    } else {
        // Plain sprites step through consecutive image numbers.
        sprite::ShowFrame(*s, s->image - 1);
        s->image = s->image < s->lastFrame - 1 ? s->image + 1 : s->firstFrame - 1;
    }
    s->lastStepTime = now;
}

// Checks run in this order: number range, 321 if the number is taken, then columns, rows and
// image. The sheet is loaded, a sprite made far off screen, and then switched to mode 1; a 256x128
// sheet in 4 columns and 2 rows gives 8 frames of 64x64.
void CreateAnimatedSprite(int n, const char* fileName, int columns, int rows, int image) {
    if (!State().bank.InRange(n)) return;
    auto& st = State();
    if (st.bank.Find(n)) return Error(kErrExists);
    if (!ValidNumber(columns)) return Error(kErrColumns);
    if (!ValidNumber(rows)) return Error(kErrRows);
    if (!ValidNumber(image, 0)) return Error(kErrSheetImage);
    image::LoadImageExact(fileName, image);
    nk::Sprite(n, -1000000, -1000000, image);
    SpriteRecord* s = st.bank.Find(n);
    // When the sheet gave no texture, Sprite has already raised 501; 300 follows because no record
    // exists.
    if (!s) return Error(kErrCreate);
    s->mode = 1;
    s->frameWidth = image::ImageWidth(image) / columns;
    s->frameHeight = image::ImageHeight(image) / rows;
    s->uMax = image::ImageScaleU(image);
    s->vMax = image::ImageScaleV(image);
    s->frameCount = columns * rows;
    s->nextFrame = s->shownFrame = 0;
    s->columns = columns;
    s->rows = rows;
    // Frame 1 is shown before the sprite is sized to one frame.
    SetSpriteFrame(n, 1);
    SizeSprite(n, s->frameWidth, s->frameHeight);
}

void SetSpriteTextureCoord(int n, int vertex, float u, float v) {
    SpriteRecord* s = Lookup(n);
    if (!s) return;
    // Only that vertex's u and v are set; vertices 0..3 are in the quad's strip order.
    if (vertex > 3 || vertex < 0) return Error(kErrVertex);
    s->vertices[vertex].u = u;
    s->vertices[vertex].v = v;
}

void CloneSprite(int n, int newSprite) {
    auto& st = State();
    // Both numbers are range-checked before the source is looked up. The clone is built with the
    // record's copy constructor, and 321 is raised if newSprite is taken.
    if (!st.bank.InRange(n) || !st.bank.InRange(newSprite)) return;
    SpriteRecord* s = st.bank.FindOrReport(n);
    if (!s) return;
    if (st.bank.Find(newSprite)) return Error(kErrExists);
    st.bank.Add(newSprite, std::make_unique<SpriteRecord>(*s));
}

void SetSpritePriority(int n, int priority) {
    SpriteRecord* s = Lookup(n);
    if (!s) return;
    s->priority = priority;
    auto& st = State();
    // highestPriority only grows, so SpritePass draws sprites up to the largest priority ever set.
    if (priority > st.highestPriority) st.highestPriority = priority;
}

void SetSpriteFilter(int on) { State().smoothFiltering = on != 0; }

// A missing sprite gives 0 with no lookup error.
int SpriteExist(int n) {
    if (!State().bank.InRange(n)) return 0;
    return State().bank.Find(n) ? 1 : 0;
}

int SpriteX(int n) {
    return QueryInt(n, -1, [](const SpriteRecord& s) { return static_cast<int>(s.x); });
}
int SpriteY(int n) {
    return QueryInt(n, -1, [](const SpriteRecord& s) { return static_cast<int>(s.y); });
}
int SpriteImage(int n) {
    return QueryInt(n, -1, [](const SpriteRecord& s) { return s.image; });
}

namespace {
int SpriteExtent(int n, bool horizontal) {
    SpriteRecord* s = Lookup(n);
    if (!s) return -1;
    // Width and height are refreshed from the image first. The result is the explicit size if one
    // was set, else image size times scale: 64 wide at xScale 1.5 gives 96.
    s->width = image::ImageWidth(s->image);
    s->height = image::ImageHeight(s->image);
    if (horizontal)
        return s->sizeWidth != 0 ? s->sizeWidth
                                 : static_cast<int>(static_cast<float>(s->width) * s->xScale);
    return s->sizeHeight != 0 ? s->sizeHeight
                              : static_cast<int>(static_cast<float>(s->height) * s->yScale);
}
}  // namespace

int SpriteWidth(int n) { return SpriteExtent(n, true); }
int SpriteHeight(int n) { return SpriteExtent(n, false); }
int SpriteScaleX(int n) {
    // Scale back in percent, truncated: xScale 0.333 gives 33.
    return QueryInt(n, -1,
                    [](const SpriteRecord& s) { return static_cast<int>(s.xScale * 100.0f); });
}
int SpriteScaleY(int n) {
    return QueryInt(n, -1,
                    [](const SpriteRecord& s) { return static_cast<int>(s.yScale * 100.0f); });
}
int SpriteMirrored(int n) {
    return QueryInt(n, 0, [](const SpriteRecord& s) { return static_cast<int>(s.mirrored); });
}
int SpriteFlipped(int n) {
    return QueryInt(n, 0, [](const SpriteRecord& s) { return static_cast<int>(s.flipped); });
}
int SpriteOffsetX(int n) {
    return QueryInt(n, -1, [](const SpriteRecord& s) { return s.offsetX; });
}
int SpriteOffsetY(int n) {
    return QueryInt(n, -1, [](const SpriteRecord& s) { return s.offsetY; });
}
int SpriteAlpha(int n) {
    return QueryInt(n, -1, [](const SpriteRecord& s) { return s.alpha; });
}
int SpriteRed(int n) {
    return QueryInt(n, -1, [](const SpriteRecord& s) { return s.red; });
}
int SpriteGreen(int n) {
    return QueryInt(n, -1, [](const SpriteRecord& s) { return s.green; });
}
int SpriteBlue(int n) {
    return QueryInt(n, -1, [](const SpriteRecord& s) { return s.blue; });
}
int SpriteFrame(int n) {
    // Animated sprites report the 1-based cell shown, plain ones their image number.
    return QueryInt(n, -1,
                    [](const SpriteRecord& s) { return s.mode == 1 ? s.shownFrame + 1 : s.image; });
}
int SpriteVisible(int n) {
    return QueryInt(n, -1, [](const SpriteRecord& s) { return static_cast<int>(s.visible); });
}

}  // namespace nk
