// The object scene at 640 x 480, one frame a turn: 1,000 textured, lit cubes in eight
// textures and CGAL's fandisk, bull, knot2 and lion (about 64,000 triangles), two point
// lights, linear fog. Ours through Sync with 1 and 2 device threads beside Irrlicht 1.8's
// scene manager on Burning's Video (mesh nodes, light nodes, fog; it needs an X display:
// run under xvfb-run); the same with the camera turned away, every object culled (the
// pipeline's own cost); 20 shadow casters over a floor with 1 and 2 threads. Interleaved
// turns, medians; the draw calls and state settings of our frame are printed beside.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/engine.h"
#include "bench/interleave.h"
#include "bench/llvmpipe.h"
#include "engine/camera/camera.h"
#include "engine/core/host.h"
#include "engine/display/services.h"
#include "engine/image/services.h"
#include "engine/light/light.h"
#include "engine/objects/objects.h"
#include "engine/platform/render/testing.h"
#include "tests/support/off_mesh.h"

#if NERIK_IRRLICHT
#include "bench/peers/irrlicht_objects_scene.h"
#endif

namespace {

// The frame size for all three renderers: ours, Irrlicht, and the GL scene.
constexpr int kW = 640, kH = 480;
// 1,000 cubes in rows of 40 make 25 rows, textured from 8 checker patterns of 64 × 64 texels.
constexpr int kCubes = 1000, kColumns = 40, kTextures = 8, kTextureSize = 64;
// Object numbers are each placement's index plus one: cubes 1 to 1,000 and the four meshes 1,001
// to 1,004. The floor is 2,000 and the casters are 2,001 to 2,020.
constexpr int kFirstMesh = 1001, kFloor = 2000, kFirstCaster = 2001, kCasters = 20;
constexpr uint32_t kFog = 0xFF8090A0u, kAmbient = 0xFF303030u;
// 57.29578 degrees is one radian, the field of view the GL projection gets as 1.0.
constexpr float kFogStart = 20, kFogEnd = 70, kFovDegrees = 57.29578f;
// The eye is 14 up and 14 behind the first row, looking at z = 22. The cube rows run from z = 0 to
// 52.8.
constexpr float kEye[3] = {0, 14, -14}, kTarget[3] = {0, 0, 22};
// Two point lights: x, y, z, r, g, b, range.
constexpr float kLamps[2][7] = {{-20, 25, 0, 1, 0.95f, 0.85f, 200},
                                {25, 15, 40, 0.5f, 0.6f, 0.9f, 200}};
// Loaded in this order; placements 1,000 to 1,003 take them.
const char* const kMeshNames[] = {"fandisk.off", "bull.off", "knot2.off", "lion.off"};

using bench::gErrorCell;

// x, y, z, nx, ny, nz, u, v.
struct SceneMesh {
    std::vector<float> vertices;
    // 16-bit indices cap a mesh at 65,535 vertices, which FromOff enforces.
    std::vector<uint16_t> indices;
    int VertexCount() const { return int(vertices.size() / 8); }
};

// Edge 1, four vertices a face, clockwise seen from outside.
SceneMesh Cube() {
    // Each face row gives the normal and two in-plane axes. Corner c takes s from bit 0 and t from
    // bit 1, so its position is (normal + s·u + t·v) / 2. For face 0 and c = 3, that is (0.5, 0.5,
    // 0.5), with uv (1, 1). The result is 24 vertices and 36 indices.
    SceneMesh m;
    const float faces[6][3][3] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
    for (const auto& f : faces) {
        uint16_t base = uint16_t(m.VertexCount());
        for (int c = 0; c < 4; ++c) {
            float s = c & 1 ? 1.f : -1.f, t = c & 2 ? 1.f : -1.f;
            for (int k = 0; k < 3; ++k)
                m.vertices.push_back((f[0][k] + s * f[1][k] + t * f[2][k]) / 2);
            m.vertices.insert(m.vertices.end(),
                              {f[0][0], f[0][1], f[0][2], (s + 1) / 2, (t + 1) / 2});
        }
        m.indices.insert(m.indices.end(),
                         {base, uint16_t(base + 1), uint16_t(base + 2), uint16_t(base + 1),
                          uint16_t(base + 3), uint16_t(base + 2)});
    }
    return m;
}

// Centred, radius 1, smooth normals, planar coordinates; empty when the file is missing.
SceneMesh FromOff(const nk::testing::OffMesh& off) {
    SceneMesh m;
    size_t n = off.VertexCount();
    // Returns an empty mesh when there are no vertices or when they don't fit 16-bit indices.
    if (!n || n > 65535) return m;
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (size_t v = 0; v < n; ++v)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], off.positions[3 * v + k]);
            hi[k] = std::max(hi[k], off.positions[3 * v + k]);
        }
    float centre[3], radius = 0;
    // The centre is the bounding box's middle, and the radius is the farthest vertex from it.
    // Dividing by the radius puts every vertex within the unit sphere.
    for (int k = 0; k < 3; ++k) centre[k] = (lo[k] + hi[k]) / 2;
    for (size_t v = 0; v < n; ++v) {
        float d = 0;
        for (int k = 0; k < 3; ++k) d += std::pow(off.positions[3 * v + k] - centre[k], 2.f);
        radius = std::max(radius, std::sqrt(d));
    }
    std::vector<float> normals(3 * n, 0.f);
    // Each unnormalised cross product has a length of twice the triangle's area, so larger
    // triangles weigh more in the summed vertex normal.
    for (size_t t = 0; t + 2 < off.triangles.size(); t += 3) {
        const float* p[3];
        for (int c = 0; c < 3; ++c) p[c] = &off.positions[3 * off.triangles[t + c]];
        float a[3], b[3];
        for (int k = 0; k < 3; ++k) a[k] = p[1][k] - p[0][k], b[k] = p[2][k] - p[0][k];
        // Clockwise front in a left-handed frame: the normal is b x a.
        float c[3] = {b[1] * a[2] - b[2] * a[1], b[2] * a[0] - b[0] * a[2],
                      b[0] * a[1] - b[1] * a[0]};
        for (int corner = 0; corner < 3; ++corner)
            for (int k = 0; k < 3; ++k) normals[3 * off.triangles[t + corner] + k] += c[k];
    }
    for (size_t v = 0; v < n; ++v) {
        float* nv = &normals[3 * v];
        float l = std::sqrt(nv[0] * nv[0] + nv[1] * nv[1] + nv[2] * nv[2]);
        // A vertex used by no triangle keeps a zero normal.
        if (l > 0) nv[0] /= l, nv[1] /= l, nv[2] /= l;
        float x = (off.positions[3 * v] - centre[0]) / radius,
              y = (off.positions[3 * v + 1] - centre[1]) / radius,
              z = (off.positions[3 * v + 2] - centre[2]) / radius;
        // Texture coordinates project onto the x-y plane at twice the unit position, spanning −2
        // to 2, so the pattern repeats across a mesh.
        m.vertices.insert(m.vertices.end(), {x, y, z, nv[0], nv[1], nv[2], x * 2, y * 2});
    }
    // The narrowing fits because the vertex count was checked against 65,535.
    for (uint32_t i : off.triangles) m.indices.push_back(uint16_t(i));
    return m;
}

std::vector<std::vector<uint32_t>> Textures() {
    std::vector<std::vector<uint32_t>> all;
    for (int t = 0; t < kTextures; ++t) {
        std::vector<uint32_t> texels(size_t(kTextureSize) * kTextureSize);
        // Each texture gets its own colour: t = 0 gives 80, 220, 60, and t = 7 gives 220, 80, 235.
        uint32_t r = 80 + 20 * uint32_t(t), g = 220 - 20 * uint32_t(t), b = 60 + 25 * uint32_t(t);
        for (int y = 0; y < kTextureSize; ++y)
            for (int x = 0; x < kTextureSize; ++x) {
                // Alternates every 8 texels in x and y; the other squares halve each channel.
                bool check = ((x >> 3) ^ (y >> 3)) & 1;
                texels[size_t(y) * kTextureSize + x] = 0xFF000000u | (check ? r : r / 2) << 16 |
                                                       (check ? g : g / 2) << 8 |
                                                       (check ? b : b / 2);
            }
        all.push_back(std::move(texels));
    }
    return all;
}

struct Placement {
    // angle is in degrees about y, and scale is a uniform factor: the GL path converts the angle
    // with pi / 180, and our path multiplies the scale by 100.
    float x, y, z, angle, scale;
    int texture;
};

// Cubes in rows on the ground before the eye; the four meshes above the middle rows.
std::vector<Placement> Placements() {
    std::vector<Placement> p;
    for (int i = 0; i < kCubes; ++i) {
        // Columns are centred on x = 0 and spaced 2.2 apart (column 0 at −42.9, column 39 at
        // 42.9). Rows are 2.2 deep, starting at z = 0.
        float x = (float(i % kColumns) - (kColumns - 1) * 0.5f) * 2.2f,
              z = float(i / kColumns) * 2.2f;
        // Each cube is turned by i × 37 mod 360 degrees, and the textures cycle through all eight.
        p.push_back({x, 0.5f, z, float(i * 37 % 360), 1, i % kTextures});
    }
    // The four meshes sit at x = −13.5, −4.5, 4.5 and 13.5, at height 5 and z = 20, four times
    // their unit size, each with texture m.
    for (int m = 0; m < 4; ++m) p.push_back({float(m) * 9 - 13.5f, 5, 20, float(m * 40), 4, m});
    return p;
}

struct Content {
    SceneMesh cube = Cube();
    std::vector<SceneMesh> meshes;
    std::vector<std::vector<uint32_t>> textures = Textures();
    std::vector<Placement> placements = Placements();
    // A missing file yields an empty mesh, which Complete then reports.
    Content() {
        for (const char* name : kMeshNames)
            meshes.push_back(FromOff(nk::testing::ReadOff(nk::testing::CgalMesh(name))));
    }
    bool Complete() const {
        for (const SceneMesh& m : meshes)
            if (m.indices.empty()) return false;
        return true;
    }
    // Placements below kCubes share the one cube; the rest index meshes from 0.
    const SceneMesh& MeshOf(size_t placement) const {
        return placement < size_t(kCubes) ? cube : meshes[placement - kCubes];
    }
};

const Content& Scene() {
    // Built on first use and shared by our scene, the Irrlicht peer and the GL scene, so all draw
    // the same data.
    static const Content c;
    return c;
}

// ---- Our engine ----------------------------------------------------------------------------

nk::render::Device* Device() { return nk::display::GetDevice(); }

void MakeMeshObject(int object, const SceneMesh& m) {
    // The format command rebuilds an object that exists: a triangle stands in first.
    nk::MakeObjectTriangle(object, 0, 0, 0, 1, 0, 0, 0, 1, 0);
    nk::MakeObjectFromFormat(object, 0x112, m.VertexCount(), int(m.indices.size()));
    nk::LockVertexDataForLimb(object, 0);
    // Splits each eight-float vertex into position, normal and uv.
    for (int v = 0; v < m.VertexCount(); ++v) {
        const float* f = &m.vertices[size_t(v) * 8];
        nk::SetVertexDataPosition(v, f[0], f[1], f[2]);
        nk::SetVertexDataNormals(v, f[3], f[4], f[5]);
        nk::SetVertexDataUV(v, f[6], f[7]);
    }
    for (size_t i = 0; i < m.indices.size(); ++i) nk::SetIndexData(int(i), m.indices[i]);
    nk::UnlockVertexData();
}

bool MakeScene() {
    // Runs once; the result, failure included, is cached for every later call.
    static const bool made = [] {
        const Content& c = Scene();
        if (!bench::StartEngineOnce(kW, kH) || !Device() || !c.Complete()) return false;
        nk::SyncOn();
        nk::SyncRate(0);
        nk::AutoCamOff();
        for (int t = 0; t < kTextures; ++t) {
            // Image t + 1 for pattern t. Rows are copied one at a time because the locked pitch
            // can be wider than 64 × 4 bytes.
            nk::render::Texture* texture =
                nk::image::CreateBlankImage(t + 1, kTextureSize, kTextureSize);
            nk::render::LockedRect r{};
            if (!texture || texture->LockRect(0, &r, nullptr, 0) != nk::render::kOk) return false;
            for (int y = 0; y < kTextureSize; ++y)
                std::memcpy(static_cast<uint8_t*>(r.bits) + y * r.pitch,
                            &c.textures[size_t(t)][size_t(y) * kTextureSize], kTextureSize * 4);
            texture->UnlockRect(0);
        }
        // One object made from the data, the other cubes as copies of it.
        MakeMeshObject(1, c.cube);
        // Mesh 1, taken from object 1, is what the other cubes are made from below.
        nk::MakeMeshFromObject(1, 1);
        for (size_t i = 0; i < c.placements.size(); ++i) {
            const Placement& p = c.placements[i];
            int object = int(i) + 1;
            if (i >= size_t(kCubes)) {
                MakeMeshObject(object, c.MeshOf(i));
            } else if (object > 1) {
                nk::MakeObject(object, 1, 0);
            }
            nk::TextureObject(object, p.texture + 1);
            nk::PositionObject(object, p.x, p.y, p.z);
            nk::YRotateObject(object, p.angle);
            // Multiplied by 100 for ScaleObject, where the GL path applies p.scale directly.
            nk::ScaleObject(object, p.scale * 100, p.scale * 100, p.scale * 100);
        }
        for (int l = 0; l < 2; ++l) {
            // Light 0 is used without being made here; light 1 is made first.
            if (l) nk::MakeLight(l);
            nk::SetPointLight(l, kLamps[l][0], kLamps[l][1], kLamps[l][2]);
            nk::ColorLightRGB(l, int(kLamps[l][3] * 255), int(kLamps[l][4] * 255),
                              int(kLamps[l][5] * 255));
            nk::SetLightRange(l, kLamps[l][6]);
        }
        nk::ColorAmbientLight(kAmbient);
        nk::SetAmbientLight(100);
        nk::FogOn();
        nk::FogColor(kFog);
        nk::FogDistance(kFogStart, kFogEnd);
        // Near 1 and far 200, the same as the GL projection.
        nk::SetCameraRange(0, 1, 200);
        nk::SetCameraFOV(0, kFovDegrees);
        nk::BackdropOn(0);
        // The backdrop takes the fog colour, so fogged distance fades into the background.
        nk::ColorBackdrop(0, kFog);
        if (gErrorCell)
            std::fprintf(stderr, "objects_scene: error %d making the scene\n", gErrorCell);
        return gErrorCell == 0;
    }();
    return made;
}

void LookAt(bool away) {
    nk::PositionCamera(0, kEye[0], kEye[1], kEye[2]);
    // Aims at the target reflected through the eye, 2·eye − target = (0, 28, −50). That is behind
    // and above the eye, so the whole scene lies out of view.
    if (away)
        nk::PointCamera(0, 2 * kEye[0] - kTarget[0], 2 * kEye[1] - kTarget[1],
                        2 * kEye[2] - kTarget[2]);
    else
        nk::PointCamera(0, kTarget[0], kTarget[1], kTarget[2]);
}

// The scene objects shown, or the shadow floor and casters instead.
void ShowShadowScene(bool shadows) {
    // Hides or shows objects 1 to 1,004, the cubes and the four meshes.
    for (int o = 1; o < kFirstMesh + 4; ++o)
        shadows ? nk::ExcludeObjectOn(o) : nk::ExcludeObjectOff(o);
    // The floor and casters are made only while absent, and are deleted again when the scene
    // returns, so each shadow run rebuilds them.
    if (shadows && !nk::ObjectExist(kFloor)) {
        // A 60 by 60 plane turned 90 degrees about x, centred at z = 20 under the scene.
        nk::MakeObjectPlane(kFloor, 60, 60);
        nk::XRotateObject(kFloor, 90);
        nk::PositionObject(kFloor, 0, 0, 20);
        nk::TextureObject(kFloor, 1);
        for (int i = 0; i < kCasters; ++i) {
            int o = kFirstCaster + i;
            nk::MakeObject(o, 1, 0);
            nk::TextureObject(o, i % kTextures + 1);
            // Five columns at x = −10 to 10 and four rows at z = 8, 14, 20 and 26, each cube at
            // twice unit size.
            nk::PositionObject(o, (float(i % 5) - 2) * 5, 2, float(i / 5) * 6 + 8);
            nk::ScaleObject(o, 200, 200, 200);
            nk::SetShadowShadingOn(o);
        }
        nk::SetShadowPosition(-1, 0, 40, 10);
    }
    if (!shadows && nk::ObjectExist(kFloor)) nk::DeleteObjects(kFloor, kFirstCaster + kCasters);
}

interleave::Contender Ours(int threads) {
    return {"ours, " + std::to_string(threads) + " device thread" + (threads == 1 ? "" : "s"),
            threads, [threads] {
                // Sets the worker count on every turn, because Ours(1) and Ours(2) share one
                // device and their turns are interleaved; each turn is one Sync.
                nk::render::testing::SetWorkerThreads(Device(), threads);
                nk::Sync();
            }};
}

// Draw calls, and state settings of a frame after a first one.
void PrintCounts(const char* what) {
    // The first Sync settles the frame. Counts are the difference across the second frame only,
    // and the polygon and draw-call figures are read after it.
    nk::Sync();
    nk::render::testing::StateCalls before = nk::render::testing::CountStateCalls(Device());
    nk::Sync();
    nk::render::testing::StateCalls after = nk::render::testing::CountStateCalls(Device());
    const nk::CoreData& core = *nk::GetCoreData();
    std::printf(
        "%s: ours draws %d polygons in %d draw calls, %llu state settings a frame (%llu "
        "repeating the value in force)\n",
        what, core.polygonCounter, core.secondCounter,
        static_cast<unsigned long long>(after.calls - before.calls),
        static_cast<unsigned long long>(after.repeated - before.repeated));
}

#if NERIK_IRRLICHT
namespace peer = nk::bench::irrlichtscene;

// One entry per placement, 1,004 in all, pointing into the shared content, so Irrlicht gets the
// same vertices, indices, transforms and textures.
peer::Scene* OpenPeer() {
    const Content& c = Scene();
    std::vector<peer::MeshData> meshes;
    for (size_t i = 0; i < c.placements.size(); ++i) {
        const Placement& p = c.placements[i];
        const SceneMesh& m = c.MeshOf(i);
        meshes.push_back({m.vertices.data(),
                          m.VertexCount(),
                          m.indices.data(),
                          int(m.indices.size()),
                          {p.x, p.y, p.z},
                          p.angle,
                          p.scale,
                          p.texture});
    }
    std::vector<const uint32_t*> texels;
    for (const auto& t : c.textures) texels.push_back(t.data());
    // The camera values 1.0, 1 and 200 match the GL projection's field of view, near and far.
    peer::SceneData d{meshes.data(),
                      int(meshes.size()),
                      texels.data(),
                      kTextures,
                      kTextureSize,
                      {kEye[0], kEye[1], kEye[2]},
                      {kTarget[0], kTarget[1], kTarget[2]},
                      1.0f,
                      1,
                      200,
                      kFog,
                      kAmbient,
                      kFogStart,
                      kFogEnd,
                      &kLamps[0][0],
                      2};
    // Returns null when Irrlicht cannot start; Run checks for this.
    return peer::Open(kW, kH, d);
}
#endif

// ---- Mesa's llvmpipe -----------------------------------------------------------------------

#if NERIK_LLVMPIPE
// OpenGL's fixed function over the same content: a buffer object a mesh, a texture a
// pattern, two point lights, linear fog, one draw an object.
struct GlScene {
    scene3d::Llvmpipe context;  // its own spheres are set up and left unused
    std::vector<GLuint> textures = std::vector<GLuint>(kTextures);
    std::vector<GLuint> buffers;  // vertex and index buffer a mesh: the cube, then the four
    // Index count per mesh, in the same order as the buffer pairs.
    std::vector<int> indexCounts;

    explicit GlScene(int threads) : context(threads) {
        // On a context error, nothing is created, and Ok reports false.
        if (!context.error.empty()) return;
        const Content& c = Scene();
        glGenTextures(kTextures, textures.data());
        for (int t = 0; t < kTextures; ++t) {
            glBindTexture(GL_TEXTURE_2D, textures[size_t(t)]);
            // Each texel is a 0xAARRGGBB word; on a little-endian machine its bytes are B, G, R,
            // A, which is what GL_BGRA with unsigned bytes reads.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTextureSize, kTextureSize, 0, GL_BGRA,
                         GL_UNSIGNED_BYTE, c.textures[size_t(t)].data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        }
        // The cube comes first, then the four meshes, so mesh k's vertex and index buffers are at
        // 2k and 2k + 1.
        std::vector<const SceneMesh*> meshes{&c.cube};
        for (const SceneMesh& m : c.meshes) meshes.push_back(&m);
        buffers.resize(meshes.size() * 2);
        glGenBuffers(GLsizei(buffers.size()), buffers.data());
        for (size_t i = 0; i < meshes.size(); ++i) {
            glBindBuffer(GL_ARRAY_BUFFER, buffers[2 * i]);
            // Sizes in bytes: 4 per float and 2 per 16-bit index.
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(meshes[i]->vertices.size() * 4),
                         meshes[i]->vertices.data(), GL_STATIC_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[2 * i + 1]);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(meshes[i]->indices.size() * 2),
                         meshes[i]->indices.data(), GL_STATIC_DRAW);
            indexCounts.push_back(int(meshes[i]->indices.size()));
        }
        float none[4] = {0, 0, 0, 1};
        // Each lamp has a diffuse colour only, no specular or ambient part, and constant
        // attenuation.
        for (int l = 0; l < 2; ++l) {
            float colour[4] = {kLamps[l][3], kLamps[l][4], kLamps[l][5], 1};
            glEnable(GL_LIGHT0 + l);
            glLightfv(GL_LIGHT0 + l, GL_DIFFUSE, colour);
            glLightfv(GL_LIGHT0 + l, GL_SPECULAR, none);
            glLightfv(GL_LIGHT0 + l, GL_AMBIENT, none);
            glLightf(GL_LIGHT0 + l, GL_CONSTANT_ATTENUATION, 1);
            glLightf(GL_LIGHT0 + l, GL_LINEAR_ATTENUATION, 0);
            glLightf(GL_LIGHT0 + l, GL_QUADRATIC_ATTENUATION, 0);
        }
        float white[4] = {1, 1, 1, 1};
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, none);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, white);
        glEnable(GL_NORMALIZE);  // the meshes are scaled
        glFogf(GL_FOG_START, kFogStart);
        glFogf(GL_FOG_END, kFogEnd);
        // Loaded once: a 1-radian left-handed perspective at 4 : 3, from 1 to 200.
        scene3d::Llvmpipe::LoadProjection(
            nk::math::PerspectiveFovLH(1.0f, float(kW) / float(kH), 1.0f, 200.0f));
    }
    bool Ok() const { return context.error.empty(); }

    void Draw(bool away) {
        const Content& c = Scene();
        nk::math::Vec3 eye{kEye[0], kEye[1], kEye[2]}, target{kTarget[0], kTarget[1], kTarget[2]};
        if (away) target = eye + (eye - target);
        nk::math::Matrix view = nk::math::LookAtLH(eye, target, {0, 1, 0});
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadMatrixf(&view.m[0][0]);
        // Light positions go through the modelview in force, so they are set after the view matrix
        // to stay in world space.
        for (int l = 0; l < 2; ++l) {
            float at[4] = {kLamps[l][0], kLamps[l][1], kLamps[l][2], 1};
            glLightfv(GL_LIGHT0 + l, GL_POSITION, at);
        }
        // SIZE_MAX forces the first bind. The cubes share mesh 0, so buffers are rebound only when
        // the mesh changes, five times a frame.
        size_t bound = SIZE_MAX;
        for (size_t i = 0; i < c.placements.size(); ++i) {
            const Placement& p = c.placements[i];
            size_t mesh = i < size_t(kCubes) ? 0 : i - kCubes + 1;
            if (mesh != bound) {
                bound = mesh;
                glBindBuffer(GL_ARRAY_BUFFER, buffers[2 * mesh]);
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[2 * mesh + 1]);
                // Stride 32 bytes is eight floats, with the normal at byte 12 and uv at byte 24.
                glVertexPointer(3, GL_FLOAT, 32, nullptr);
                glNormalPointer(GL_FLOAT, 32, reinterpret_cast<void*>(12));
                glTexCoordPointer(2, GL_FLOAT, 32, reinterpret_cast<void*>(24));
            }
            glBindTexture(GL_TEXTURE_2D, textures[size_t(p.texture)]);
            // The matrices multiply row vectors: scale, then turn, then place, then view.
            // glLoadMatrixf reads the same sixteen floats as a column-major matrix for column
            // vectors, which is the same transform.
            nk::math::Matrix world = nk::math::Scaling(p.scale, p.scale, p.scale) *
                                     nk::math::RotationY(p.angle * 3.14159265f / 180) *
                                     nk::math::Translation(p.x, p.y, p.z) * view;
            glLoadMatrixf(&world.m[0][0]);
            glDrawElements(GL_TRIANGLES, indexCounts[mesh], GL_UNSIGNED_SHORT, nullptr);
        }
        // glFinish makes the timed turn include finishing the frame, not just queueing it.
        glFinish();
    }
};
#endif

void Run() {
    if (!MakeScene()) {
        std::printf("objects_scene: no scene (scripts/install-deps unpacks CGAL's meshes)\n");
        return;
    }
#if NERIK_IRRLICHT
    peer::Scene* irrlicht = OpenPeer();
    if (!irrlicht) std::printf("objects_scene: Irrlicht did not start (run under xvfb-run)\n");
#endif
    // Two passes, facing the scene and then turned away, with the shadow floor and casters hidden
    // first.
    for (bool away : {false, true}) {
        ShowShadowScene(false);
        LookAt(away);
        const char* title = away ? "object scene, every object culled" : "object scene";
        PrintCounts(title);
        std::vector<interleave::Contender> base{Ours(1), Ours(2)};
#if NERIK_IRRLICHT
        if (irrlicht) {
            base.push_back(
                {"Irrlicht, Burning's Video", 1, [irrlicht, away] { peer::Draw(irrlicht, away); }});
            // Draws one extra frame to report its primitive count.
            std::printf("Irrlicht draws %d primitives\n", peer::Draw(irrlicht, away));
        }
#endif
        std::vector<interleave::Ratio> ratios;
        // Ratios pair contender indices: each of our two rows against Irrlicht, only when Irrlicht
        // was added.
        if (base.size() > 2) ratios = {{0, 2}, {1, 2}};
#if NERIK_LLVMPIPE
        // One run per LP_NUM_THREADS value, each with its own GL context.
        for (int lp : {0, 1, 2}) {
            GlScene gl(lp);
            if (!gl.Ok()) {
                std::printf("%s: %s\n", title, gl.context.error.c_str());
                // A context that fails ends the loop, so higher thread counts are skipped.
                break;
            }
            std::vector<interleave::Contender> cs = base;
            // The llvmpipe row's index, compared against both of our rows.
            int at = int(cs.size());
            cs.push_back({"llvmpipe LP_NUM_THREADS=" + std::to_string(lp), lp == 0 ? 1 : lp,
                          [&gl, away] { gl.Draw(away); }});
            std::vector<interleave::Ratio> rs = ratios;
            rs.push_back({0, at});
            rs.push_back({1, at});
            interleave::Interleave(title, cs, rs);
        }
#else
        interleave::Interleave(title, base, ratios);
#endif
    }
    // Only our rows are timed over the shadow floor and casters; the scene is restored afterwards.
    ShowShadowScene(true);
    LookAt(false);
    PrintCounts("shadow scene");
    std::vector<interleave::Contender> cs{Ours(1), Ours(2)};
    interleave::Interleave("20 shadow casters over a floor", cs, {});
    ShowShadowScene(false);
#if NERIK_IRRLICHT
    if (irrlicht) peer::Close(irrlicht);
#endif
}

}  // namespace

int main() {
    Run();
    return 0;
}
