// Terrain matrices: numbered grids of tiles (1 to 22,000,000) drawn as one textured, lit
// triangle mesh. Heights, normals and tiles are set per grid point or tile and reach the
// vertices at the next UpdateMatrix. x runs across, z down the depth; ground heights are
// asked in the matrix's own frame (its position is not subtracted).
//
// Codes: 7009 matrix exists, 7010 number out of range, 7011 width or depth not above 0,
// 7012 tile counts not above 0, 7013 no such matrix, 7015 creation failed, 7016 tile
// number outside the texture's tiles, 7017 grid or tile position outside the matrix,
// 7801 no such vector, 501/502 image number illegal / image missing.
#pragma once

namespace nk {

// Bank.
// A grid of tiles over width x depth world units; 7011, 7012, 7015.
void MakeMatrix(int matrix, float width, float depth, int tilesAcross, int tilesDown);
void DeleteMatrix(int matrix);
int MatrixExist(int matrix);  // 1 or 0; 7010 only

// Grid data (visible after UpdateMatrix). Grid points run 0..tiles on each axis, tiles
// 0..tiles - 1.
void SetMatrixHeight(int matrix, int x, int z, float height);                  // 7017
float GetMatrixHeight(int matrix, int x, int z);                               // 7017
void SetMatrixNormal(int matrix, int x, int z, float nx, float ny, float nz);  // 7017
void SetMatrixTile(int matrix, int x, int z, int tile);                        // 7017, then 7016
void FillMatrix(int matrix, float height, int tile);                           // 7016
void RandomizeMatrix(int matrix, int maximum);  // heights 0..maximum - 1
void UpdateMatrix(int matrix);                  // writes the grid into the vertices

// Shifts: the grid data moves one step, wrapping (a seamless terrain stays seamless).
void ShiftMatrixUp(int matrix);
void ShiftMatrixDown(int matrix);
void ShiftMatrixLeft(int matrix);
void ShiftMatrixRight(int matrix);

// Texture: the image cut into across x down tile images, numbered from 1 row by row.
void PrepareMatrixTexture(int matrix, int image, int across, int down);  // 501, 502
void SetMatrixTexture(int matrix, int mode, int mipFilter);  // mode 0 wrap, 1 mirror, 2 clamp
void SetMatrixTextureInset(int matrix, float insetU, float insetV);
int MatrixTileCount(int matrix);   // across x down
int MatrixTilesExist(int matrix);  // 1 when a texture is bound

// Drawing.
void SetMatrixWireframeOn(int matrix);
void SetMatrixWireframeOff(int matrix);
int MatrixWireframeState(int matrix);
// Each flag is on when its argument is 1; filter is the device filter value (2 linear).
void SetMatrix(int matrix, int wireframe, int transparency, int culling, int filter, int lighting,
               int fog, int ambient);
void GhostMatrixOn(int matrix, int mode = 0);  // blend modes 0..4; drawn in the late pass
void GhostMatrixOff(int matrix);
void SetMatrixPriority(int matrix, int late);  // 1: drawn in the late pass

// Position (the vertices are rewritten).
void PositionMatrix(int matrix, float x, float y, float z);
void PositionMatrixByVector(int matrix, int vector);      // 7801
void SetVector3ToMatrixPosition(int vector, int matrix);  // 7801
float MatrixPositionX(int matrix);
float MatrixPositionY(int matrix);
float MatrixPositionZ(int matrix);

// The height of the drawn surface at (x, z), clamped to the matrix's edges.
float GetGroundHeight(int matrix, float x, float z);

}  // namespace nk
