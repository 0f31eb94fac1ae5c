// The terrain matrix: 256 x 256 tiles (131,072 triangles in 7 index chunks) from the
// examples' heightmap, OpenArena's grass whole on every tile, one directional light, a fixed
// camera 30 degrees above the ground, at 640 x 480 through Sync with 1 and 2 device threads.
// Interleaved with Irrlicht's terrain scene node on the same heightmap and texture, on
// Burning's Video and on its OpenGL driver over Mesa's llvmpipe (run under xvfb-run), every
// triangle drawn (maxLOD 1) and at its default levels of detail. Then UpdateMatrix of the
// grid alone, and 1,000,000 GetGroundHeight calls beside ITerrainSceneNode::getHeight.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/engine.h"
#include "bench/interleave.h"
#include "engine/display/services.h"
#include "engine/nerik.h"
#include "engine/platform/os/files.h"
#include "engine/platform/picture/picture.h"
#include "engine/platform/render/testing.h"
#if NERIK_IRRLICHT
#include "bench/peers/irrlicht_matrix.h"
#endif

namespace {

constexpr int kTiles = 256, kTerrain = 1, kGrass = 1;
constexpr float kTileSize = 10, kHeightScale = 2;
const std::string kHeightmap = NERIK_SOURCE_DIR "/examples/media/heightmap.png";
const std::string kTexture = NERIK_CONTENT_DIR "/openarena/textures/acc_dm3/grass.jpg";

constexpr float kCentre = kTiles * kTileSize / 2;
// 30 degrees above the ground, looking at the centre from beyond the near edge.
constexpr float kDistance = 2600;
const float kEye[3] = {kCentre, kDistance * 0.5f, kCentre - kDistance * 0.8660254f};
const float kTarget[3] = {kCentre, 0, kCentre};
const float kLight[3] = {0.3f, -0.8f, 0.5f};

nk::render::Device* Device() { return nk::display::GetDevice(); }

bool MakeTerrain() {
    std::vector<uint8_t> file;
    nk::picture::Bitmap map;
    if (!nk::os::ReadFile(kHeightmap, file) || !nk::picture::Decode(file, map) ||
        map.width != kTiles + 1 || map.height != kTiles + 1 ||
        !nk::os::CanReadFile(kTexture.c_str()))
        return false;
    nk::SyncOn();
    nk::AutoCamOff();
    nk::BackdropOn(0);
    nk::ColorBackdrop(0, 0xFF283C5A);
    // One level, as Irrlicht makes its textures here (no mipmaps): both sample bilinearly.
    nk::LoadImage(kTexture.c_str(), kGrass, 1);
    nk::MakeMatrix(kTerrain, kTiles * kTileSize, kTiles * kTileSize, kTiles, kTiles);
    nk::PrepareMatrixTexture(kTerrain, kGrass, 1, 1);
    for (int z = 0; z <= kTiles; ++z)
        for (int x = 0; x <= kTiles; ++x)
            nk::SetMatrixHeight(kTerrain, x, z,
                                float(map.pixels[size_t(z) * map.width + x] & 0xFF) * kHeightScale);
    nk::UpdateMatrix(kTerrain);
    nk::SetDirectionalLight(0, kLight[0], kLight[1], kLight[2]);
    nk::SetAmbientLight(25);
    nk::SetCameraFOV(0, 60);
    nk::SetCameraRange(0, 1, 10000);
    nk::PositionCamera(0, kEye[0], kEye[1], kEye[2]);
    nk::PointCamera(0, kTarget[0], kTarget[1], kTarget[2]);
    return bench::gErrorCell == 0;
}

interleave::Contender Ours(int threads) {
    return {"ours, " + std::to_string(threads) + " device thread" + (threads == 1 ? "" : "s"),
            threads, [threads] {
                nk::render::testing::SetWorkerThreads(Device(), threads);
                nk::Sync();
            }};
}

// Points spread over the grid, the same for every contender.
std::vector<float> Points() {
    std::vector<float> p;
    uint32_t s = 12345;
    for (int i = 0; i < 2000000; ++i) {
        s = s * 1664525u + 1013904223u;
        p.push_back(float(s >> 8) / float(1 << 24) * (kTiles * kTileSize - 1));
    }
    return p;
}

volatile float gSink;

#if NERIK_IRRLICHT
namespace peer = nk::bench::irrlichtterrain;

peer::Scene* OpenPeer(peer::Driver driver) {
    peer::TerrainData d{};
    d.heightmap = kHeightmap.c_str();
    d.texture = kTexture.c_str();
    d.tiles = kTiles;
    d.tileSize = kTileSize;
    d.heightScale = kHeightScale;
    for (int i = 0; i < 3; ++i) {
        d.eye[i] = kEye[i];
        d.target[i] = kTarget[i];
        d.lightDirection[i] = kLight[i];
    }
    d.fovY = 60 * 3.14159265f / 180;
    d.nearZ = 1;
    d.farZ = 10000;
    d.ambient = 0xFF404040;
    return peer::Open(driver, 640, 480, d);
}
#endif

void Run() {
    if (!bench::StartEngineOnce() || !MakeTerrain()) {
        std::printf("matrix: no terrain (scripts/install-deps unpacks OpenArena's grass)\n");
        return;
    }
    nk::Sync();
    std::printf("ours draws %d triangles a frame\n", nk::GetCoreData()->polygonCounter);
    std::vector<interleave::Contender> frames{Ours(1), Ours(2)};
    std::vector<interleave::Ratio> ratios;
    std::vector<float> points = Points();
#if NERIK_IRRLICHT
    // llvmpipe draws with both cores, as ours does with two threads.
    setenv("LP_NUM_THREADS", "2", 1);
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    peer::Scene* burnings = OpenPeer(peer::kBurnings);
    peer::Scene* gl = OpenPeer(peer::kOpenGl);
    if (!burnings || !gl) std::printf("matrix: Irrlicht did not start (run under xvfb-run)\n");
    struct Row {
        peer::Scene* scene;
        const char* name;
        int cores;
        bool defaultLevels;
    } rows[] = {{burnings, "Irrlicht, Burning's Video, maxLOD 1", 1, false},
                {gl, "Irrlicht, OpenGL on llvmpipe, maxLOD 1", 2, false},
                {burnings, "Irrlicht, Burning's Video, default levels", 1, true},
                {gl, "Irrlicht, OpenGL on llvmpipe, default levels", 2, true}};
    for (const Row& r : rows) {
        if (!r.scene) continue;
        std::printf("%s draws %d triangles a frame\n", r.name,
                    peer::Draw(r.scene, r.defaultLevels));
        frames.push_back({r.name, r.cores, [r] { peer::Draw(r.scene, r.defaultLevels); }});
    }
    if (burnings && gl) ratios = {{0, 2}, {1, 2}, {1, 3}};
#endif
    interleave::Interleave("terrain of 256 x 256 tiles, 640 x 480", frames, ratios);

    std::vector<interleave::Contender> update{
        {"UpdateMatrix of 256 x 256 tiles", 1, [] { nk::UpdateMatrix(kTerrain); }}};
    interleave::Interleave("UpdateMatrix", update, {});

    std::vector<interleave::Contender> lookups{{"1,000,000 GetGroundHeight", 1, [&points] {
                                                    float sum = 0;
                                                    for (size_t i = 0; i < points.size(); i += 2)
                                                        sum += nk::GetGroundHeight(
                                                            kTerrain, points[i], points[i + 1]);
                                                    gSink = sum;
                                                }}};
    std::vector<interleave::Ratio> lookupRatios;
#if NERIK_IRRLICHT
    if (burnings) {
        lookups.push_back({"1,000,000 ITerrainSceneNode::getHeight", 1, [&points, burnings] {
                               float sum = 0;
                               for (size_t i = 0; i < points.size(); i += 2)
                                   sum += peer::Height(burnings, points[i], points[i + 1]);
                               gSink = sum;
                           }});
        lookupRatios = {{0, 1}};
    }
#endif
    interleave::Interleave("ground height lookups", lookups, lookupRatios);
#if NERIK_IRRLICHT
    if (gl) peer::Close(gl);
    if (burnings) peer::Close(burnings);
#endif
}

}  // namespace

int main() {
    Run();
    return 0;
}
