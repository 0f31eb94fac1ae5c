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
int MakeVector3(int vector);    // a zeroed item; 7801 / 7802 when not made
int MakeVector4(int vector);    // a zeroed item; 7801 / 7802 when not made
int MakeMatrix4(int matrix);    // a zeroed item; 7801 / 7802 when not made
int DeleteVector2(int vector);  // removes it; an empty number is ignored
int DeleteVector3(int vector);  // removes it; an empty number is ignored
int DeleteVector4(int vector);  // removes it; an empty number is ignored
int DeleteMatrix4(int matrix);  // removes it; an empty number is ignored

// Setting, copying and arithmetic.
void SetVector2(int vector, float x, float y);
void SetVector3(int vector, float x, float y, float z);           // sets the components
void SetVector4(int vector, float x, float y, float z, float w);  // sets the components
void CopyVector2(int destination, int source);                    // destination = source
void CopyVector3(int destination, int source);                    // destination = source
void CopyVector4(int destination, int source);                    // destination = source
void AddVector2(int result, int a, int b);                        // result = a + b
void AddVector3(int result, int a, int b);                        // result = a + b
void AddVector4(int result, int a, int b);                        // result = a + b
void SubtractVector2(int result, int a, int b);                   // result = a - b
void SubtractVector3(int result, int a, int b);                   // result = a - b
void SubtractVector4(int result, int a, int b);                   // result = a - b
void MultiplyVector2(int vector, float s);                        // in place
void MultiplyVector3(int vector, float s);                        // in place
void MultiplyVector4(int vector, float s);                        // in place
void DivideVector2(int vector, float s);             // in place, times 1 / s (no guard against 0)
void DivideVector3(int vector, float s);             // in place, times 1 / s
void DivideVector4(int vector, float s);             // in place, times 1 / s
void ScaleVector2(int result, int source, float s);  // result = source * s
void ScaleVector3(int result, int source, float s);  // result = source * s
void ScaleVector4(int result, int source, float s);  // result = source * s

// Comparison (exact) and components.
int IsEqualVector2(int a, int b);     // 1 when every component is equal
int IsEqualVector3(int a, int b);     // 1 when every component is equal
int IsEqualVector4(int a, int b);     // 1 when every component is equal
int IsNotEqualVector2(int a, int b);  // 1 when any component differs
int IsNotEqualVector3(int a, int b);  // 1 when any component differs
int IsNotEqualVector4(int a, int b);  // 1 when any component differs
float GetXVector2(int vector);        // that component
float GetXVector3(int vector);        // that component
float GetXVector4(int vector);        // that component
float GetYVector2(int vector);        // that component
float GetYVector3(int vector);        // that component
float GetYVector4(int vector);        // that component
float GetZVector3(int vector);        // that component
float GetZVector4(int vector);        // that component
float GetWVector4(int vector);        // that component

// Curves and blends.
// A + f (b - a) + g (c - a).
void GetBaryCentricCoordinatesVector2(int result, int a, int b, int c, float f, float g);
// A + f (b - a) + g (c - a).
void GetBaryCentricCoordinatesVector3(int result, int a, int b, int c, float f, float g);
// A + f (b - a) + g (c - a).
void GetBaryCentricCoordinatesVector4(int result, int a, int b, int c, float f, float g);
void CatmullRomVector2(int result, int a, int b, int c, int d, float s);  // between b and c
void CatmullRomVector3(int result, int a, int b, int c, int d, float s);  // between b and c
void CatmullRomVector4(int result, int a, int b, int c, int d, float s);  // between b and c
// A, c positions; b, d tangents.
void HermiteVector2(int result, int a, int b, int c, int d, float s);
// A, c positions; b, d tangents.
void HermiteVector3(int result, int a, int b, int c, int d, float s);
// A, c positions; b, d tangents.
void HermiteVector4(int result, int a, int b, int c, int d, float s);
void LinearInterpolationVector2(int result, int a, int b, float s);  // a + s (b - a)
void LinearInterpolationVector3(int result, int a, int b, float s);  // a + s (b - a)
void LinearInterpolationVector4(int result, int a, int b, float s);  // a + s (b - a)
void MaximizeVector2(int result, int a, int b);                      // the larger of each component
void MaximizeVector3(int result, int a, int b);                      // the larger of each component
void MaximizeVector4(int result, int a, int b);                      // the larger of each component
void MinimizeVector2(int result, int a, int b);  // the smaller of each component
void MinimizeVector3(int result, int a, int b);  // the smaller of each component
void MinimizeVector4(int result, int a, int b);  // the smaller of each component

// Lengths and products.
void NormalizeVector2(int result, int source);  // unit length
void NormalizeVector3(int result, int source);  // unit length
void NormalizeVector4(int result, int source);  // unit length
float GetLengthVector2(int vector);             // its length
float GetLengthVector3(int vector);             // its length
float GetLengthVector4(int vector);             // its length
float GetLengthSquaredVector2(int vector);      // its squared length
float GetLengthSquaredVector3(int vector);      // its squared length
float GetLengthSquaredVector4(int vector);      // its squared length
// Z of the cross product: > 0 when b turns counter-clockwise from a.
float GetCCWVector2(int a, int b);
float DotProductVector2(int a, int b);               // a . b
float DotProductVector3(int a, int b);               // a . b
void CrossProductVector3(int result, int a, int b);  // result = a x b

// Transforms by a matrix of the bank.
void TransformVectorCoordinates2(int result, int source, int matrix);        // point, divided by w
void TransformVectorCoordinates3(int result, int source, int matrix);        // by the matrix
void TransformVectorCoordinates4(int result, int source, int matrix);        // by the matrix
void TransformVectorNormalCoordinates3(int result, int source, int matrix);  // no translation
// The point to screen pixels in the current viewport.
void ProjectVector3(int result, int source, int projectionMatrix, int viewMatrix, int worldMatrix);

// Matrices.
void CopyMatrix(int source, int destination);   // note the order: source first
void AddMatrix(int result, int a, int b);       // result = a + b
void SubtractMatrix(int result, int a, int b);  // result = a - b
void MultiplyMatrix(int result, int a, int b);  // a x b
void MultiplyMatrix(int matrix, float s);       // every element times s
void DivideMatrix(int matrix, float s);         // every element divided by s
int IsEqualMatrix(int a, int b);                // 1 when every component is equal
int IsNotEqualMatrix(int a, int b);             // 1 when any component differs
void SetIdentityMatrix(int matrix);             // the identity
int IsIdentityMatrix(int matrix);               // 1 when it is the identity
float InverseMatrix(int result, int source);    // the determinant; result unchanged when it is 0
void TransposeMatrix(int result, int source);   // rows become columns
void BuildLookAtRHMatrix(int result, int eye, int at, int up);  // 3-component vectors
void BuildLookAtLHMatrix(int result, int eye, int at, int up);  // left-handed view
// Orthographic projection.
void BuildOrthoRHMatrix(int matrix, float width, float height, float zNear, float zFar);
// Orthographic projection.
void BuildOrthoLHMatrix(int matrix, float width, float height, float zNear, float zFar);
// Perspective projection by the near plane's size.
void BuildPerspectiveRHMatrix(int matrix, float width, float height, float zNear, float zFar);
// Perspective projection by the near plane's size.
void BuildPerspectiveLHMatrix(int matrix, float width, float height, float zNear, float zFar);
// Perspective projection by field of view.
void BuildPerspectiveFovRHMatrix(int matrix, float fov, float aspect, float zNear, float zFar);
// Perspective projection by field of view.
void BuildPerspectiveFovLHMatrix(int matrix, float fov, float aspect, float zNear, float zFar);
void BuildReflectionMatrix(int matrix, float a, float b, float c, float d);  // plane ax+by+cz+d=0
// Rotation about a 3-component vector.
void BuildRotationAxisMatrix(int result, int axis, float angle);
void RotateXMatrix(int matrix, float angle);  // rotation about one axis
void RotateYMatrix(int matrix, float angle);  // rotation about one axis
void RotateZMatrix(int matrix, float angle);  // rotation about one axis
// Rotation by yaw, pitch and roll.
void RotateYawPitchRollMatrix(int matrix, float yaw, float pitch, float roll);
void ScaleMatrix(int matrix, float x, float y, float z);      // scaling
void TranslateMatrix(int matrix, float x, float y, float z);  // translation
void GetWorldMatrix(int matrix);                              // identity
void GetViewMatrix(int matrix);                               // camera 0's view matrix
void GetProjectionMatrix(int matrix);                         // camera 0's projection matrix

}  // namespace nk
