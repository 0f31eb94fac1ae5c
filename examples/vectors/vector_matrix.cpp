// Vector and matrix commands, printed and drawn.
// Vectors and matrices live in one numbered bank: MakeVector3(n) makes vector n, and the
// operations name their operands and result by number. Here two vectors' cross product and
// a cube's corners are computed, and the cube is turned by a rotation matrix, put in view by
// a look-at matrix and projected by a perspective matrix (angles are radians).
#include <nerik/nerik.h>

#include <cstdio>

enum { kA = 1, kB, kCross, kUnit, kEye, kAt, kUp, kCorner, kOut };  // vector numbers
enum { kWorld = 20, kView, kProjection, kAll };                     // matrix numbers

static void Example() {
    nk::SyncOn();
    for (int v = kA; v <= kOut; ++v) nk::MakeVector3(v);
    for (int m = kWorld; m <= kAll; ++m) nk::MakeMatrix4(m);

    nk::SetVector3(kA, 1, 2, 3);
    nk::SetVector3(kB, 4, 0, -1);
    nk::CrossProductVector3(kCross, kA, kB);
    nk::NormalizeVector3(kUnit, kCross);

    nk::SetVector3(kEye, 0, 3, -8);
    nk::SetVector3(kAt, 0, 0, 0);
    nk::SetVector3(kUp, 0, 1, 0);
    nk::BuildLookAtLHMatrix(kView, kEye, kAt, kUp);
    nk::BuildPerspectiveFovLHMatrix(kProjection, 0.8f, 640.0f / 480.0f, 0.1f, 100.0f);

    float angle = 0;
    while (nk::LoopTest()) {
        nk::Cls(nk::Rgb(12, 16, 28));
        char line[128];
        nk::Ink(nk::Rgb(255, 255, 255), 0);
        std::snprintf(line, sizeof line, "A = (1, 2, 3)   B = (4, 0, -1)   A . B = %.1f",
                      nk::DotProductVector3(kA, kB));
        nk::Text(20, 20, line);
        std::snprintf(line, sizeof line, "A x B = (%.1f, %.1f, %.1f)   length %.3f",
                      nk::GetXVector3(kCross), nk::GetYVector3(kCross), nk::GetZVector3(kCross),
                      nk::GetLengthVector3(kCross));
        nk::Text(20, 40, line);
        std::snprintf(line, sizeof line, "normalized: (%.3f, %.3f, %.3f)", nk::GetXVector3(kUnit),
                      nk::GetYVector3(kUnit), nk::GetZVector3(kUnit));
        nk::Text(20, 60, line);

        // world x view x projection, then each corner to the screen.
        angle += 0.03f;
        nk::RotateYawPitchRollMatrix(kWorld, angle, angle * 0.5f, 0);
        nk::MultiplyMatrix(kAll, kWorld, kView);
        nk::MultiplyMatrix(kAll, kAll, kProjection);
        int sx[8], sy[8];
        for (int c = 0; c < 8; ++c) {
            nk::SetVector3(kCorner, c & 1 ? 1 : -1, c & 2 ? 1 : -1, c & 4 ? 1 : -1);
            nk::TransformVectorCoordinates3(kOut, kCorner, kAll);  // divided by w: -1..1
            sx[c] = int(320 + nk::GetXVector3(kOut) * 320);
            sy[c] = int(260 - nk::GetYVector3(kOut) * 240);
        }
        // The 12 edges join corners that differ in one coordinate.
        nk::Ink(nk::Rgb(100, 220, 250), 0);
        for (int a = 0; a < 8; ++a)
            for (int bit = 1; bit < 8; bit <<= 1)
                if (!(a & bit)) nk::Line(sx[a], sy[a], sx[a | bit], sy[a | bit]);
        nk::Sync();
    }
}

int main() { return nk::RunProgram(Example); }
