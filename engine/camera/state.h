// The camera bank and the module's state, shared by the module's files.
#pragma once
#include <functional>
#include <map>
#include <memory>

#include "engine/core/bank.h"
#include "engine/core/module.h"
#include "engine/platform/math/math.h"
#include "engine/platform/render/render.h"

namespace nk::camera {

constexpr float kDefaultFov = 61.962135f;

// Where a camera draws when it does not draw to the back buffer.
struct ImageTarget {
    int image = 0;  // 0: the back buffer
    int kind = 0;   // 1: drawn into a texture of its own, copied into the image after each draw
    // Referenced, so a deleted image cannot leave them dangling; the image's own texture is
    // compared each frame to see whether it still exists.
    render::Texture* texture = nullptr;       // the texture drawn into
    render::Surface* surface = nullptr;       // its top level
    render::Texture* imageTexture = nullptr;  // the image's texture (kind 1: the copy's)
};

struct Camera {
    math::Matrix projection = math::Matrix::Identity();
    math::Matrix view = math::Matrix::Identity();
    math::Vec3 look{0, 0, 1}, up{0, 1, 0}, right{1, 0, 0};
    math::Vec3 position{0, 0, 0};
    render::Viewport fullViewport{};
    render::Viewport viewport{};
    ImageTarget target;
    int backdrop = 1;
    uint32_t backdropColour = 0xFF008000;
    bool freeFlight = false;
    math::Matrix freeView = math::Matrix::Identity();
    math::Vec3 angles{0, 0, 0};
    float aspect = 1;
    float aspectOverride = 0;
    float fov = kDefaultFov;
    float nearZ = 1, farZ = 3000;
    int rotationOrder = 1;  // 1: X, then Y, then Z; 0: Z, then Y, then X
    int clipMode = 0;       // 0 off, 1 clip plane, 2 clip plane and mirrored view
    math::Plane clipPlane{0, 0, 0, 0};
    math::Vec3 followPoint{0, 0, 0};  // where the follow camera wants to be
};

struct State {
    ModuleLink link;
    render::Device* device = nullptr;
    std::map<int, std::unique_ptr<Camera>> cameras;  // walked in number order when drawing
    int current = 0;                                 // for the commands without a number
    int drawing = -1;                                // camera being drawn, -1 when all are done
    render::Surface* depth = nullptr;  // shared by every image target, the largest needed
    uint32_t depthWidth = 0, depthHeight = 0;
    bool targetActive = false;  // an image target is set on the device
    int lastClipMode = 0;
    bool autoCam = true;
    bool firstObject = true;
};
State& S();

// The camera a command names: null after reporting 7201 (out of range) or 7203 (missing).
Camera* Target(int number);
// The camera with this number, or null; reports nothing.
Camera* Find(int number);
// Defaults of a new camera (and of camera 0 at start); makes it the core's current camera.
void Reset(int number, Camera& c);
// Rebuilds the view from position and angles (or the free view), and the projection.
void UpdateView(Camera& c);
void UpdateProjection(Camera& c);
// Applies a change of position or orientation and rebuilds the view; a change that leaves
// no finite view is undone. False when undone.
bool ChangePose(Camera& c, const std::function<void(Camera&)>& change);
// Copies the view into the free view (translation dropped) unless already in free flight.
void EnterFreeFlight(Camera& c);
// Sets field of view, aspect and range when they give a usable projection; false otherwise.
bool SetProjection(Camera& c, float fov, float aspect, float nearZ, float farZ);
// Degrees brought into [0, 360).
float WrapAngle(float degrees);
// The camera's viewport cut to the size of the surface it draws on.
render::Viewport ClippedViewport(const Camera& c, render::Surface* target);
// The device's render target 0 (no reference kept), or null.
render::Surface* CurrentTarget();
// The clear flags for the device's state: base, plus depth (and stencil) when there is a
// depth surface.
uint32_t ClearFlags(uint32_t base);
// Releases a camera's image target; it draws to the back buffer again.
void ReleaseTarget(Camera& c);
// False when the image a camera draws into was deleted or emptied since it was set.
bool TargetIntact(const Camera& c);
// Releases the shared depth surface.
void ReleaseDepth();
// Makes this camera the current one, also in the core record.
void MakeCurrent(int number);

}  // namespace nk::camera
