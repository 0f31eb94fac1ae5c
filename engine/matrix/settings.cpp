// How a matrix is drawn, and where it stands.
#include "engine/matrix/matrix.h"
#include "engine/matrix/state.h"
#include "engine/vectors/services.h"

namespace nk {

using namespace matrix;

void SetMatrixWireframeOn(int number) {
    if (MatrixRecord* m = Target(number)) m->wireframe = true;
}

void SetMatrixWireframeOff(int number) {
    if (MatrixRecord* m = Target(number)) m->wireframe = false;
}

int MatrixWireframeState(int number) {
    const MatrixRecord* m = Target(number);
    return m && m->wireframe ? 1 : 0;
}

// Each flag turns on only for exactly 1; any other value, 2 included, turns it off. The filter is
// stored unchecked and used for both magnification and minification.
void SetMatrix(int number, int wireframe, int transparency, int culling, int filter, int lighting,
               int fog, int ambient) {
    MatrixRecord* m = Target(number);
    if (!m) return;
    m->wireframe = wireframe == 1;
    m->transparency = transparency == 1;
    m->culling = culling == 1;
    m->filter = uint32_t(filter);
    m->lighting = lighting == 1;
    m->fog = fog == 1;
    m->ambient = ambient == 1;
}

// Ghosts move to the late pass. The mode is stored unchecked; a value outside 0..4 is kept but
// changes no blend factors when drawn.
void GhostMatrixOn(int number, int mode) {
    MatrixRecord* m = Target(number);
    if (!m) return;
    m->ghost = true;
    m->ghostMode = mode;
    m->latePass = true;
}

// Also clears the late flag, including one set by SetMatrixPriority.
void GhostMatrixOff(int number) {
    MatrixRecord* m = Target(number);
    if (!m) return;
    m->ghost = false;
    m->latePass = false;
}

void SetMatrixPriority(int number, int late) {
    if (MatrixRecord* m = Target(number)) m->latePass = late == 1;
}

// Recomputes the world transform DrawOne sets, then rewrites the vertices from the grid, which
// also makes pending grid edits visible.
void PositionMatrix(int number, float x, float y, float z) {
    MatrixRecord* m = Target(number);
    if (!m) return;
    m->position.position = {x, y, z};
    core::UpdateWorld(m->position);
    WriteVertices(*m);
}

// The matrix is checked first, so 7010 or 7013 comes before any vector error; if the vector cannot
// be read the matrix stays where it was.
void PositionMatrixByVector(int number, int vector) {
    if (!Target(number)) return;
    math::Vec3 p{};
    if (vectors::ReadVector3(vector, &p)) PositionMatrix(number, p.x, p.y, p.z);
}

void SetVector3ToMatrixPosition(int vector, int number) {
    if (const MatrixRecord* m = Target(number)) vectors::WriteVector3(vector, m->position.position);
}

// A missing matrix reads as 0 on each axis.
float MatrixPositionX(int number) {
    const MatrixRecord* m = Target(number);
    return m ? m->position.position.x : 0;
}

float MatrixPositionY(int number) {
    const MatrixRecord* m = Target(number);
    return m ? m->position.position.y : 0;
}

float MatrixPositionZ(int number) {
    const MatrixRecord* m = Target(number);
    return m ? m->position.position.z : 0;
}

}  // namespace nk
