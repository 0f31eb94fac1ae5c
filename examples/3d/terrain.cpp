// A lit, textured terrain from a heightmap.
// heightmap.png holds one grey level per grid point; every fourth one makes a matrix of
// 64 x 64 tiles. The colour map is cut into as many tile images as there are tiles and each
// tile takes its own, so the whole picture lies over the ground; normals from the heights'
// slopes let the sun pick out the hills.
#include <nerik/nerik.h>

#include <cmath>

enum { kTerrain = 1, kHeights = 1, kColours = 2, kPixels = 1 };
constexpr int kTiles = 64, kStep = 4;  // 257 grid points of the map, every fourth one
constexpr float kSize = 640, kRise = 90;

// The grey level of map point (x, z), as 0..1; the map's top row is the far edge.
static float Level(int x, int z) {
    const int width = nk::ReadMemblockDword(kPixels, 0), height = nk::ReadMemblockDword(kPixels, 4);
    const int bytes = nk::ReadMemblockDword(kPixels, 8) / 8;  // a grey picture keeps 8 bits
    const int px = x * kStep, py = height - 1 - z * kStep;
    return float(nk::ReadMemblockByte(kPixels, 12 + (py * width + px) * bytes)) / 255.0f;
}

static void Example() {
    nk::SyncOn();
    nk::AutoCamOff();
    nk::BackdropOn(0);
    nk::ColorBackdrop(0, nk::Rgb(150, 190, 230));
    nk::LoadImage("heightmap.png", kHeights, 1);
    nk::MakeMemblockFromImage(kPixels, kHeights);
    nk::LoadImage("terrain_colours.png", kColours);

    nk::MakeMatrix(kTerrain, kSize, kSize, kTiles, kTiles);
    nk::PrepareMatrixTexture(kTerrain, kColours, kTiles, kTiles);
    const float tile = kSize / kTiles;
    for (int z = 0; z <= kTiles; ++z)
        for (int x = 0; x <= kTiles; ++x) {
            nk::SetMatrixHeight(kTerrain, x, z, Level(x, z) * kRise);
            // The slope across and along from the neighbouring points (the edge's own at edges).
            const float dx =
                (Level(x < kTiles ? x + 1 : x, z) - Level(x > 0 ? x - 1 : x, z)) * kRise;
            const float dz =
                (Level(x, z < kTiles ? z + 1 : z) - Level(x, z > 0 ? z - 1 : z)) * kRise;
            const float nx = -dx, ny = 2 * tile, nz = -dz,
                        length = std::sqrt(nx * nx + ny * ny + nz * nz);
            nk::SetMatrixNormal(kTerrain, x, z, nx / length, ny / length, nz / length);
            // Tile images are numbered from the picture's top row, which lies at the far edge.
            if (x < kTiles && z < kTiles)
                nk::SetMatrixTile(kTerrain, x, z, 1 + x + (kTiles - 1 - z) * kTiles);
        }
    nk::UpdateMatrix(kTerrain);
    nk::PositionMatrix(kTerrain, -kSize / 2, 0, -kSize / 2);

    nk::SetDirectionalLight(0, -0.5f, -0.6f, 0.4f);
    nk::SetAmbientLight(35);
    nk::SetCameraRange(0, 1, 3000);
    nk::PositionCamera(0, 0, 330, -480);
    nk::PointCamera(0, 0, 20, 0);
    while (nk::LoopTest()) nk::Sync();
}

int main() { return nk::RunProgram(Example); }
