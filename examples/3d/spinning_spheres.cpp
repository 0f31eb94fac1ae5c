// Spinning lit spheres, drawn pixel by pixel.
// A ring of spheres turns about the vertical axis: a rotation matrix from the vector bank
// places them, then every pixel they cover is shaded with a diffuse and a specular term from
// one light, nearest sphere first. LockPixels gives the screen's pixels for the writes.
#include <nerik/nerik.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

enum { kTurn = 1, kCentre = 10, kPlaced = 11 };
constexpr int kSpheres = 6, kW = 640, kH = 480;
constexpr float kFocal = 500, kCameraZ = -7;

static void Example() {
    nk::SyncOn();
    nk::MakeMatrix4(kTurn);
    nk::MakeVector3(kCentre);
    nk::MakeVector3(kPlaced);
    const float light[3] = {-0.48f, 0.64f, -0.6f};  // towards the light, unit length
    const uint32_t colours[kSpheres] = {0xE04830, 0xF0C030, 0x40C060, 0x30A0E0, 0x8050E0, 0xE050A0};
    std::vector<float> depth(kW * kH);

    float angle = 0;
    while (nk::LoopTest()) {
        nk::BoxGradient(0, 0, kW, kH, nk::Rgb(10, 10, 30), nk::Rgb(40, 50, 90), nk::Rgb(10, 10, 30),
                        nk::Rgb(40, 50, 90));
        std::fill(depth.begin(), depth.end(), 1e9f);
        angle += 0.03f;
        nk::RotateYMatrix(kTurn, angle);

        nk::LockPixels();
        auto* base = static_cast<uint8_t*>(nk::PixelsPointer());
        const int pitch = nk::PixelsPitch();
        for (int s = 0; base && s < kSpheres; ++s) {
            // The sphere's centre on a ring of radius 2.5, turned by the matrix.
            float a = float(s) * 6.2831853f / kSpheres;
            nk::SetVector3(kCentre, 2.5f * std::cos(a), 0.6f * std::sin(3 * a), 2.5f * std::sin(a));
            nk::TransformVectorCoordinates3(kPlaced, kCentre, kTurn);
            const float cx = nk::GetXVector3(kPlaced), cy = nk::GetYVector3(kPlaced);
            const float cz = nk::GetZVector3(kPlaced) - kCameraZ, r = 0.8f;
            // Its square on the screen, then a ray through each pixel of it.
            const int px = int(kW / 2 + kFocal * cx / cz), py = int(kH / 2 - kFocal * cy / cz);
            const int pr = int(kFocal * r / (cz - r)) + 2;
            for (int y = std::max(0, py - pr); y < std::min(kH, py + pr); ++y) {
                uint32_t* row = reinterpret_cast<uint32_t*>(base + y * pitch);
                for (int x = std::max(0, px - pr); x < std::min(kW, px + pr); ++x) {
                    float dx = (x - kW / 2) / kFocal, dy = (kH / 2 - y) / kFocal, dz = 1;
                    float len = std::sqrt(dx * dx + dy * dy + dz * dz);
                    dx /= len, dy /= len, dz /= len;
                    float b = dx * cx + dy * cy + dz * cz;  // ray from the camera at the origin
                    float disc = b * b - (cx * cx + cy * cy + cz * cz - r * r);
                    if (disc < 0) continue;
                    float t = b - std::sqrt(disc);
                    if (t >= depth[y * kW + x]) continue;
                    depth[y * kW + x] = t;
                    float nx = (dx * t - cx) / r, ny = (dy * t - cy) / r, nz = (dz * t - cz) / r;
                    float diffuse = std::max(0.0f, nx * light[0] + ny * light[1] + nz * light[2]);
                    // Specular: the light's reflection against the view direction.
                    float d2 = 2 * diffuse;
                    float rz = d2 * nz - light[2], rx = d2 * nx - light[0], ry = d2 * ny - light[1];
                    float spec = std::pow(std::max(0.0f, -(rx * dx + ry * dy + rz * dz)), 24.0f);
                    uint32_t c = colours[s], out = 0xFF000000u;
                    for (int shift = 0; shift <= 16; shift += 8) {
                        float v =
                            float((c >> shift) & 255) * (0.15f + 0.85f * diffuse) + 255 * spec;
                        out |= uint32_t(std::min(255.0f, v)) << shift;
                    }
                    row[x] = out;
                }
            }
        }
        nk::UnlockPixels();
        nk::Ink(nk::Rgb(255, 255, 255), 0);
        nk::Text(10, 10, "Lit spheres: a rotation matrix from the vector bank, shaded per pixel");
        nk::Sync();
    }
}

int main() { return nk::RunProgram(Example); }
