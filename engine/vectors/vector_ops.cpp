// The vector operations: each command names its operands and hands the arithmetic to the
// maths layer.
#include "engine/vectors/state.h"
#include "engine/vectors/vectors.h"

namespace nk {
namespace {

using math::Matrix;
using math::Vec2;
using math::Vec3;
using math::Vec4;
using vectors::Operand;
using vectors::Operation;
using vectors::Take;

// Set and the W/Z queries of 4-vectors report without a message.
constexpr bool kQuiet = false;

// Set only overwrites an existing item of kind V and never creates one. An absent number stores
// 7801 without a message. A number holding another kind, say SetVector3 on a 2-component vector,
// fails with 7801 before presence is checked.
template <class V>
void Set(const char* name, int vector, V value) {
    if (auto p = Take<V>({name, kQuiet}, {vector, "vector"})) *std::get<0>(*p) = value;
}

// Destination is checked and reported before source, the reverse of CopyMatrix's argument order.
// CopyVector3(4, 4) passes and leaves vector 4 as it was.
template <class V>
void Copy(const char* name, int destination, int source) {
    if (auto p = Take<V, V>({name}, {destination, "destination vector"}, {source, "source vector"}))
        *std::get<0>(*p) = *std::get<1>(*p);
}

// result = f(a, b) for the operations of the form (result, a, b).
template <class R, class V, class F>
void Binary(const char* name, int result, int a, int b, F f) {
    // R is the result's kind and V the inputs'; every use in this file passes the same kind for
    // both. A vector of another kind at any of the three numbers fails with 7801 before any absent
    // one is reported.
    if (auto p =
            Take<R, V, V>({name}, {result, "result vector"}, {a, "vector a"}, {b, "vector b"})) {
        // The bound names are pointers into the bank, so result may be a or b: f's value is
        // complete before the store.
        auto [r, x, y] = *p;
        *r = f(*x, *y);
    }
}

// result = f(source) for the operations of the form (result, source).
template <class R, class V, class F>
void Unary(const char* name, int result, int source, F f) {
    if (auto p = Take<R, V>({name}, {result, "result vector"}, {source, "source vector"})) {
        auto [r, x] = *p;
        *r = f(*x);
    }
}

// vector = f(vector), in place.
template <class V, class F>
void InPlace(const char* name, int vector, F f) {
    // f gets the stored value and its return replaces it; with Scaled(3), (1, 2) becomes (3, 6).
    if (auto p = Take<V>({name}, {vector, "vector"})) *std::get<0>(*p) = f(*std::get<0>(*p));
}

// A value computed from one vector; 0 on failure.
template <class V, class T, class F>
T Query(const Operation& op, int vector, F f) {
    // Takes a whole Operation so GetZVector4 and GetWVector4 can pass the quiet form. On failure
    // T{} is returned: 0.0f for the float queries and 0 for the int ones, the same as a real zero
    // component.
    if (auto p = Take<V>(op, {vector, "vector"})) return f(*std::get<0>(*p));
    return T{};
}

// A value computed from two vectors; 0 on failure.
template <class V, class T, class F>
T Query2(const char* name, int a, int b, F f) {
    // Both vectors must be of kind V and exist, a checked first. Failure returns T{}, so
    // IsEqualVector2 gives 0 and DotProductVector2 gives 0.0f.
    if (auto p = Take<V, V>({name}, {a, "vector a"}, {b, "vector b"}))
        return f(*std::get<0>(*p), *std::get<1>(*p));
    return T{};
}

// Checks result, a, b, c in that order. By the header's formula, a = (0, 0), b = (2, 0), c = (0,
// 2), f = 0.5, g = 0.25 gives (1, 0.5).
template <class V>
void Barycentric(const char* name, int result, int a, int b, int c, float f, float g) {
    if (auto p = Take<V, V, V, V>({name}, {result, "result vector"}, {a, "vector a"},
                                  {b, "vector b"}, {c, "vector c"})) {
        auto [r, pa, pb, pc] = *p;
        *r = math::Barycentric(*pa, *pb, *pc, f, g);
    }
}

// The four-point curves (Catmull-Rom, Hermite).
template <class V, class F>
void Curve(const char* name, int result, int a, int b, int c, int d, float s, F f) {
    // Five operands are checked, result first and then a to d; s is passed to f unchecked.
    if (auto p = Take<V, V, V, V, V>({name}, {result, "result vector"}, {a, "vector a"},
                                     {b, "vector b"}, {c, "vector c"}, {d, "vector d"})) {
        auto [r, pa, pb, pc, pd] = *p;
        *r = f(*pa, *pb, *pc, *pd, s);
    }
}

// The matrix operand is of kind Matrix, so an absent matrix is reported as 7802 while an absent
// vector gives 7801. A vector sitting at the matrix number fails with 7801 and no message.
template <class R, class V, class F>
void TransformBy(const char* name, int result, int source, int matrix, F f) {
    if (auto p = Take<R, V, Matrix>({name}, {result, "result vector"}, {source, "source vector"},
                                    {matrix, "matrix"})) {
        auto [r, v, m] = *p;
        *r = f(*v, *m);
    }
}

// Generic lambdas: one object serves Vec2, Vec3 and Vec4, and each call resolves the operators and
// maths functions for the vector type it receives.
const auto kAdd = [](auto a, auto b) { return a + b; };
const auto kSubtract = [](auto a, auto b) { return a - b; };
const auto kMaximize = [](auto a, auto b) { return math::Maximize(a, b); };
const auto kMinimize = [](auto a, auto b) { return math::Minimize(a, b); };
const auto kNormalize = [](auto v) { return math::Normalize(v); };
const auto kCatmullRom = [](auto a, auto b, auto c, auto d, float s) {
    return math::CatmullRom(a, b, c, d, s);
};
const auto kHermite = [](auto a, auto b, auto c, auto d, float s) {
    return math::Hermite(a, b, c, d, s);
};
const auto kLength = [](auto v) { return math::Length(v); };
const auto kLengthSquared = [](auto v) { return math::LengthSquared(v); };
// Exact == and != on the vector type, turned into 1 or 0 for the int queries.
const auto kEqual = [](auto a, auto b) { return a == b ? 1 : 0; };
const auto kNotEqual = [](auto a, auto b) { return a != b ? 1 : 0; };
const auto kDot = [](auto a, auto b) { return math::Dot(a, b); };

// The factor is captured by value once. The Divide commands pass 1 / s here, so s = 4 multiplies
// each component by 0.25.
auto Scaled(float s) {
    return [s](auto v) { return v * s; };
}
// Captures s so the interpolation fits Binary's two-argument f.
auto Lerp(float s) {
    return [s](auto a, auto b) { return math::Lerp(a, b, s); };
}

}  // namespace

void SetVector2(int v, float x, float y) { Set("SetVector2", v, Vec2{x, y}); }
void SetVector3(int v, float x, float y, float z) { Set("SetVector3", v, Vec3{x, y, z}); }
void SetVector4(int v, float x, float y, float z, float w) {
    Set("SetVector4", v, Vec4{x, y, z, w});
}
void CopyVector2(int destination, int source) { Copy<Vec2>("CopyVector2", destination, source); }
void CopyVector3(int destination, int source) { Copy<Vec3>("CopyVector3", destination, source); }
void CopyVector4(int destination, int source) { Copy<Vec4>("CopyVector4", destination, source); }

void AddVector2(int r, int a, int b) { Binary<Vec2, Vec2>("AddVector2", r, a, b, kAdd); }
void AddVector3(int r, int a, int b) { Binary<Vec3, Vec3>("AddVector3", r, a, b, kAdd); }
void AddVector4(int r, int a, int b) { Binary<Vec4, Vec4>("AddVector4", r, a, b, kAdd); }
void SubtractVector2(int r, int a, int b) {
    Binary<Vec2, Vec2>("SubtractVector2", r, a, b, kSubtract);
}
void SubtractVector3(int r, int a, int b) {
    Binary<Vec3, Vec3>("SubtractVector3", r, a, b, kSubtract);
}
void SubtractVector4(int r, int a, int b) {
    Binary<Vec4, Vec4>("SubtractVector4", r, a, b, kSubtract);
}
// Multiply and Divide work in place on one number, while Scale writes a separate result, so
// ScaleVector2(1, 1, s) matches MultiplyVector2(1, s).
void MultiplyVector2(int v, float s) { InPlace<Vec2>("MultiplyVector2", v, Scaled(s)); }
void MultiplyVector3(int v, float s) { InPlace<Vec3>("MultiplyVector3", v, Scaled(s)); }
void MultiplyVector4(int v, float s) { InPlace<Vec4>("MultiplyVector4", v, Scaled(s)); }
// Division is a multiply by the reciprocal: DivideVector2 with s = 4 turns (8, 2) into (2, 0.5).
void DivideVector2(int v, float s) { InPlace<Vec2>("DivideVector2", v, Scaled(1.0f / s)); }
void DivideVector3(int v, float s) { InPlace<Vec3>("DivideVector3", v, Scaled(1.0f / s)); }
void DivideVector4(int v, float s) { InPlace<Vec4>("DivideVector4", v, Scaled(1.0f / s)); }
void ScaleVector2(int r, int v, float s) { Unary<Vec2, Vec2>("ScaleVector2", r, v, Scaled(s)); }
void ScaleVector3(int r, int v, float s) { Unary<Vec3, Vec3>("ScaleVector3", r, v, Scaled(s)); }
void ScaleVector4(int r, int v, float s) { Unary<Vec4, Vec4>("ScaleVector4", r, v, Scaled(s)); }

// 1 or 0; 0 is also what a failed operand check returns.
int IsEqualVector2(int a, int b) { return Query2<Vec2, int>("IsEqualVector2", a, b, kEqual); }
int IsEqualVector3(int a, int b) { return Query2<Vec3, int>("IsEqualVector3", a, b, kEqual); }
int IsEqualVector4(int a, int b) { return Query2<Vec4, int>("IsEqualVector4", a, b, kEqual); }
int IsNotEqualVector2(int a, int b) {
    return Query2<Vec2, int>("IsNotEqualVector2", a, b, kNotEqual);
}
int IsNotEqualVector3(int a, int b) {
    return Query2<Vec3, int>("IsNotEqualVector3", a, b, kNotEqual);
}
int IsNotEqualVector4(int a, int b) {
    return Query2<Vec4, int>("IsNotEqualVector4", a, b, kNotEqual);
}

// The component getters report a missing vector with a message. A vector of another kind, such as
// GetXVector2 on a 3-component vector, fails with 7801 and returns 0.
float GetXVector2(int v) {
    return Query<Vec2, float>({"GetXVector2"}, v, [](Vec2 p) { return p.x; });
}
float GetXVector3(int v) {
    return Query<Vec3, float>({"GetXVector3"}, v, [](Vec3 p) { return p.x; });
}
float GetXVector4(int v) {
    return Query<Vec4, float>({"GetXVector4"}, v, [](Vec4 p) { return p.x; });
}
float GetYVector2(int v) {
    return Query<Vec2, float>({"GetYVector2"}, v, [](Vec2 p) { return p.y; });
}
float GetYVector3(int v) {
    return Query<Vec3, float>({"GetYVector3"}, v, [](Vec3 p) { return p.y; });
}
float GetYVector4(int v) {
    return Query<Vec4, float>({"GetYVector4"}, v, [](Vec4 p) { return p.y; });
}
float GetZVector3(int v) {
    return Query<Vec3, float>({"GetZVector3"}, v, [](Vec3 p) { return p.z; });
}
// The Z and W getters of 4-component vectors pass kQuiet, so an absent vector stores 7801 without
// a message, unlike GetZVector3.
float GetZVector4(int v) {
    return Query<Vec4, float>({"GetZVector4", kQuiet}, v, [](Vec4 p) { return p.z; });
}
float GetWVector4(int v) {
    return Query<Vec4, float>({"GetWVector4", kQuiet}, v, [](Vec4 p) { return p.w; });
}

void GetBaryCentricCoordinatesVector2(int r, int a, int b, int c, float f, float g) {
    Barycentric<Vec2>("GetBaryCentricCoordinatesVector2", r, a, b, c, f, g);
}
void GetBaryCentricCoordinatesVector3(int r, int a, int b, int c, float f, float g) {
    Barycentric<Vec3>("GetBaryCentricCoordinatesVector3", r, a, b, c, f, g);
}
void GetBaryCentricCoordinatesVector4(int r, int a, int b, int c, float f, float g) {
    Barycentric<Vec4>("GetBaryCentricCoordinatesVector4", r, a, b, c, f, g);
}
void CatmullRomVector2(int r, int a, int b, int c, int d, float s) {
    Curve<Vec2>("CatmullRomVector2", r, a, b, c, d, s, kCatmullRom);
}
void CatmullRomVector3(int r, int a, int b, int c, int d, float s) {
    Curve<Vec3>("CatmullRomVector3", r, a, b, c, d, s, kCatmullRom);
}
void CatmullRomVector4(int r, int a, int b, int c, int d, float s) {
    Curve<Vec4>("CatmullRomVector4", r, a, b, c, d, s, kCatmullRom);
}
// Operands are checked as result, a, b, c, d, so a missing tangent is reported with the role
// "vector b" or "vector d".
void HermiteVector2(int r, int a, int b, int c, int d, float s) {
    Curve<Vec2>("HermiteVector2", r, a, b, c, d, s, kHermite);
}
void HermiteVector3(int r, int a, int b, int c, int d, float s) {
    Curve<Vec3>("HermiteVector3", r, a, b, c, d, s, kHermite);
}
void HermiteVector4(int r, int a, int b, int c, int d, float s) {
    Curve<Vec4>("HermiteVector4", r, a, b, c, d, s, kHermite);
}
// Lerp(s) folds s into Binary's f. With s = 0.25, a = (0, 0) and b = (4, 8) give (1, 2).
void LinearInterpolationVector2(int r, int a, int b, float s) {
    Binary<Vec2, Vec2>("LinearInterpolationVector2", r, a, b, Lerp(s));
}
void LinearInterpolationVector3(int r, int a, int b, float s) {
    Binary<Vec3, Vec3>("LinearInterpolationVector3", r, a, b, Lerp(s));
}
void LinearInterpolationVector4(int r, int a, int b, float s) {
    Binary<Vec4, Vec4>("LinearInterpolationVector4", r, a, b, Lerp(s));
}
// Component by component: a = (1, 5) and b = (3, 2) give (3, 5) here and (1, 2) from Minimize.
void MaximizeVector2(int r, int a, int b) {
    Binary<Vec2, Vec2>("MaximizeVector2", r, a, b, kMaximize);
}
void MaximizeVector3(int r, int a, int b) {
    Binary<Vec3, Vec3>("MaximizeVector3", r, a, b, kMaximize);
}
void MaximizeVector4(int r, int a, int b) {
    Binary<Vec4, Vec4>("MaximizeVector4", r, a, b, kMaximize);
}
void MinimizeVector2(int r, int a, int b) {
    Binary<Vec2, Vec2>("MinimizeVector2", r, a, b, kMinimize);
}
void MinimizeVector3(int r, int a, int b) {
    Binary<Vec3, Vec3>("MinimizeVector3", r, a, b, kMinimize);
}
void MinimizeVector4(int r, int a, int b) {
    Binary<Vec4, Vec4>("MinimizeVector4", r, a, b, kMinimize);
}

void NormalizeVector2(int r, int v) { Unary<Vec2, Vec2>("NormalizeVector2", r, v, kNormalize); }
void NormalizeVector3(int r, int v) { Unary<Vec3, Vec3>("NormalizeVector3", r, v, kNormalize); }
void NormalizeVector4(int r, int v) { Unary<Vec4, Vec4>("NormalizeVector4", r, v, kNormalize); }
// Length and squared length return 0.0f on failure, the same value as for a zero vector.
float GetLengthVector2(int v) { return Query<Vec2, float>({"GetLengthVector2"}, v, kLength); }
float GetLengthVector3(int v) { return Query<Vec3, float>({"GetLengthVector3"}, v, kLength); }
float GetLengthVector4(int v) { return Query<Vec4, float>({"GetLengthVector4"}, v, kLength); }
float GetLengthSquaredVector2(int v) {
    return Query<Vec2, float>({"GetLengthSquaredVector2"}, v, kLengthSquared);
}
float GetLengthSquaredVector3(int v) {
    return Query<Vec3, float>({"GetLengthSquaredVector3"}, v, kLengthSquared);
}
float GetLengthSquaredVector4(int v) {
    return Query<Vec4, float>({"GetLengthSquaredVector4"}, v, kLengthSquared);
}
// math::Ccw is passed directly as f. With a = (1, 0) and b = (0, 1) the cross product's Z is 1 * 1
// - 0 * 0 = 1, so the result is positive.
float GetCCWVector2(int a, int b) { return Query2<Vec2, float>("GetCCWVector2", a, b, math::Ccw); }
float DotProductVector2(int a, int b) {
    return Query2<Vec2, float>("DotProductVector2", a, b, kDot);
}
float DotProductVector3(int a, int b) {
    return Query2<Vec3, float>("DotProductVector3", a, b, kDot);
}
// Only 3-component vectors have a cross product here; result may be a or b.
void CrossProductVector3(int r, int a, int b) {
    Binary<Vec3, Vec3>("CrossProductVector3", r, a, b, math::Cross);
}

// The 2- and 3-component forms call math::TransformCoord, while the 4-component form calls
// math::Transform instead.
void TransformVectorCoordinates2(int r, int v, int m) {
    TransformBy<Vec2, Vec2>("TransformVectorCoordinates2", r, v, m,
                            [](Vec2 p, const Matrix& x) { return math::TransformCoord(p, x); });
}
void TransformVectorCoordinates3(int r, int v, int m) {
    TransformBy<Vec3, Vec3>("TransformVectorCoordinates3", r, v, m,
                            [](Vec3 p, const Matrix& x) { return math::TransformCoord(p, x); });
}
void TransformVectorCoordinates4(int r, int v, int m) {
    TransformBy<Vec4, Vec4>("TransformVectorCoordinates4", r, v, m,
                            [](Vec4 p, const Matrix& x) { return math::Transform(p, x); });
}
void TransformVectorNormalCoordinates3(int r, int v, int m) {
    TransformBy<Vec3, Vec3>("TransformVectorNormalCoordinates3", r, v, m,
                            [](Vec3 p, const Matrix& x) { return math::TransformNormal(p, x); });
}

// Five operands, checked in the order result, source, projection, view, world. An absent matrix
// among them gives 7802 and its role word, such as "view matrix".
void ProjectVector3(int result, int source, int projection, int view, int world) {
    if (auto p = Take<Vec3, Vec3, Matrix, Matrix, Matrix>(
            {"ProjectVector3"}, {result, "result vector"}, {source, "source vector"},
            {projection, "projection matrix"}, {view, "view matrix"}, {world, "world matrix"})) {
        // The viewport is read at each call through CurrentViewport. It is the device's viewport
        // when a device exists and answers, else the core record's display size at the origin with
        // depth 0 to 1, else all zeros with depth 0 to 1.
        auto [r, v, pm, vm, wm] = *p;
        *r = math::Project(*v, vectors::CurrentViewport(), *pm, *vm, *wm);
    }
}

}  // namespace nk
