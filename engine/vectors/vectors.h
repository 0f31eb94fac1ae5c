// Vectors and matrices: numbered 2-, 3- and 4-component vectors and 4 x 4 matrices sharing
// one number space (any int), and the operations on them.
//
// Every operation first checks that no operand number holds an item of another kind (7801),
// then that each operand exists, in argument order (7801 for a vector, 7802 for a matrix,
// with the message "<Operation> - <role> does not exist"); on failure it does nothing and
// returns 0. Angles are radians. Results may name the same item as an operand.
#pragma once

namespace nk {

// Creation and deletion. Make replaces whatever the number held with a zeroed item.
int MakeVector2(int vector);
int MakeVector3(int vector);
int MakeVector4(int vector);
int MakeMatrix4(int matrix);
int DeleteVector2(int vector);
int DeleteVector3(int vector);
int DeleteVector4(int vector);
int DeleteMatrix4(int matrix);

// Setting, copying and arithmetic.
void SetVector2(int vector, float x, float y);
void SetVector3(int vector, float x, float y, float z);
void SetVector4(int vector, float x, float y, float z, float w);
void CopyVector2(int destination, int source);
void CopyVector3(int destination, int source);
void CopyVector4(int destination, int source);
void AddVector2(int result, int a, int b);
void AddVector3(int result, int a, int b);
void AddVector4(int result, int a, int b);
void SubtractVector2(int result, int a, int b);
void SubtractVector3(int result, int a, int b);
void SubtractVector4(int result, int a, int b);
void MultiplyVector2(int vector, float s);  // in place
void MultiplyVector3(int vector, float s);
void MultiplyVector4(int vector, float s);
void DivideVector2(int vector, float s);  // in place, times 1 / s (no guard against 0)
void DivideVector3(int vector, float s);
void DivideVector4(int vector, float s);
void ScaleVector2(int result, int source, float s);
void ScaleVector3(int result, int source, float s);
void ScaleVector4(int result, int source, float s);

// Comparison (exact) and components.
int IsEqualVector2(int a, int b);
int IsEqualVector3(int a, int b);
int IsEqualVector4(int a, int b);
int IsNotEqualVector2(int a, int b);
int IsNotEqualVector3(int a, int b);
int IsNotEqualVector4(int a, int b);
float GetXVector2(int vector);
float GetXVector3(int vector);
float GetXVector4(int vector);
float GetYVector2(int vector);
float GetYVector3(int vector);
float GetYVector4(int vector);
float GetZVector3(int vector);
float GetZVector4(int vector);
float GetWVector4(int vector);

// Curves and blends.
void GetBaryCentricCoordinatesVector2(int result, int a, int b, int c, float f, float g);
void GetBaryCentricCoordinatesVector3(int result, int a, int b, int c, float f, float g);
void GetBaryCentricCoordinatesVector4(int result, int a, int b, int c, float f, float g);
void CatmullRomVector2(int result, int a, int b, int c, int d, float s);  // between b and c
void CatmullRomVector3(int result, int a, int b, int c, int d, float s);
void CatmullRomVector4(int result, int a, int b, int c, int d, float s);
void HermiteVector2(int result, int a, int b, int c, int d,
                    float s);  // a, c positions; b, d tangents
void HermiteVector3(int result, int a, int b, int c, int d, float s);
void HermiteVector4(int result, int a, int b, int c, int d, float s);
void LinearInterpolationVector2(int result, int a, int b, float s);
void LinearInterpolationVector3(int result, int a, int b, float s);
void LinearInterpolationVector4(int result, int a, int b, float s);
void MaximizeVector2(int result, int a, int b);
void MaximizeVector3(int result, int a, int b);
void MaximizeVector4(int result, int a, int b);
void MinimizeVector2(int result, int a, int b);
void MinimizeVector3(int result, int a, int b);
void MinimizeVector4(int result, int a, int b);

// Lengths and products.
void NormalizeVector2(int result, int source);
void NormalizeVector3(int result, int source);
void NormalizeVector4(int result, int source);
float GetLengthVector2(int vector);
float GetLengthVector3(int vector);
float GetLengthVector4(int vector);
float GetLengthSquaredVector2(int vector);
float GetLengthSquaredVector3(int vector);
float GetLengthSquaredVector4(int vector);
float GetCCWVector2(int a, int b);
float DotProductVector2(int a, int b);
float DotProductVector3(int a, int b);
void CrossProductVector3(int result, int a, int b);

// Transforms by a matrix of the bank.
void TransformVectorCoordinates2(int result, int source, int matrix);  // point, divided by w
void TransformVectorCoordinates3(int result, int source, int matrix);
void TransformVectorCoordinates4(int result, int source, int matrix);
void TransformVectorNormalCoordinates3(int result, int source, int matrix);  // no translation
// The point to screen pixels in the current viewport.
void ProjectVector3(int result, int source, int projectionMatrix, int viewMatrix, int worldMatrix);

// Matrices.
void CopyMatrix(int source, int destination);  // note the order: source first
void AddMatrix(int result, int a, int b);
void SubtractMatrix(int result, int a, int b);
void MultiplyMatrix(int result, int a, int b);  // a x b
void MultiplyMatrix(int matrix, float s);
void DivideMatrix(int matrix, float s);
int IsEqualMatrix(int a, int b);
int IsNotEqualMatrix(int a, int b);
void SetIdentityMatrix(int matrix);
int IsIdentityMatrix(int matrix);
float InverseMatrix(int result, int source);  // the determinant; result unchanged when it is 0
void TransposeMatrix(int result, int source);
void BuildLookAtRHMatrix(int result, int eye, int at, int up);  // 3-component vectors
void BuildLookAtLHMatrix(int result, int eye, int at, int up);
void BuildOrthoRHMatrix(int matrix, float width, float height, float zNear, float zFar);
void BuildOrthoLHMatrix(int matrix, float width, float height, float zNear, float zFar);
void BuildPerspectiveRHMatrix(int matrix, float width, float height, float zNear, float zFar);
void BuildPerspectiveLHMatrix(int matrix, float width, float height, float zNear, float zFar);
void BuildPerspectiveFovRHMatrix(int matrix, float fov, float aspect, float zNear, float zFar);
void BuildPerspectiveFovLHMatrix(int matrix, float fov, float aspect, float zNear, float zFar);
void BuildReflectionMatrix(int matrix, float a, float b, float c, float d);  // plane ax+by+cz+d=0
void BuildRotationAxisMatrix(int result, int axis, float angle);
void RotateXMatrix(int matrix, float angle);
void RotateYMatrix(int matrix, float angle);
void RotateZMatrix(int matrix, float angle);
void RotateYawPitchRollMatrix(int matrix, float yaw, float pitch, float roll);
void ScaleMatrix(int matrix, float x, float y, float z);
void TranslateMatrix(int matrix, float x, float y, float z);
void GetWorldMatrix(int matrix);       // identity
void GetViewMatrix(int matrix);        // camera 0's view matrix
void GetProjectionMatrix(int matrix);  // camera 0's projection matrix

}  // namespace nk
