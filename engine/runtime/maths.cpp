// Maths commands. Angles are degrees; the conversion constants are the
// single-precision ones programs on this engine have always seen.
#include <cmath>
#include <cstdint>

#include "engine/runtime/maths.h"

namespace nk {

namespace {
// Widened from a float literal, so degree conversions use the single-precision value even in
// double arithmetic.
constexpr double kD = 0.0174532924f;     // pi / 180 as a float
constexpr double kR = 57.2957763671875;  // 180 / pi as a float
float F(double v) { return static_cast<float>(v); }
}  // namespace

float Sin(float a) { return F(std::sin(a * kD)); }
float Cos(float a) { return F(std::cos(a * kD)); }
float Tan(float a) { return F(std::tan(a * kD)); }
float Asin(float a) { return F(std::asin(static_cast<double>(a)) * kR); }
float Acos(float a) { return F(std::acos(static_cast<double>(a)) * kR); }
float Atan(float a) { return F(std::atan(static_cast<double>(a)) * kR); }
float Atan2(float y, float x) {
    return F(std::atan2(static_cast<double>(y), static_cast<double>(x)) * kR);
}
// The hyperbolic forms also take their argument in degrees, converted with kD.
float HSin(float a) { return F(std::sinh(a * kD)); }
float HCos(float a) { return F(std::cosh(a * kD)); }
float HTan(float a) { return F(std::tanh(a * kD)); }
float Sqrt(float a) { return std::sqrt(a); }
float Abs(float a) { return std::fabs(a); }
float Exp(float a) { return std::exp(a); }

int Int(float a) {
    // Out of range (and NaN) would be undefined: clamp instead.
    if (!(a > -2147483648.0f)) return a != a ? 0 : INT32_MIN;
    if (a >= 2147483648.0f) return INT32_MAX;
    return static_cast<int>(a);
}

float WrapValue(float a) {
    if (!std::isfinite(a)) return 0;
    float r;
    if (std::fabs(a) < 2147483648.0f) {
        int t = static_cast<int>(a);
        // t - t % 360 is the multiple of 360 toward zero: -725.5 leaves r = -5.5, which the loop
        // raises to 354.5.
        r = a - static_cast<float>(t - t % 360);
    } else {
        r = static_cast<float>(std::fmod(static_cast<double>(a), 360.0));
    }
    // The loop also absorbs rounding: -0.000001 + 360 rounds to 360.0f, and one more pass gives 0.
    for (int i = 0; i < 10000; ++i) {
        if (r < 0)
            r += 360;
        else if (r >= 360)
            r -= 360;
        else
            return r;
    }
    return 0;
}

float CurveValue(float destination, float current, float speed) {
    // A speed below 1 would overshoot; at 1 the value jumps to destination, and destination 10,
    // current 0, speed 4 gives 2.5.
    if (speed < 1) speed = 1;
    return current + (destination - current) / speed;
}

float CurveAngle(float destination, float current, float speed) {
    if (speed < 1) speed = 1;
    destination = WrapValue(destination);
    current = WrapValue(current);
    float diff = destination - current;
    // Takes the shorter way round: destination 10 and current 350 give diff 20, so speed 2 gives
    // 360, wrapped to 0.
    if (diff < -180) diff += 360;
    if (diff > 180) diff -= 360;
    return WrapValue(current + diff / speed);
}

float NewXValue(float x, float angle, float distance) {
    // Angle 0 moves along z and 90 along x; NewYValue lowers y as the angle rises toward 90.
    return F(x + std::sin(angle * kD) * distance);
}
float NewZValue(float z, float angle, float distance) {
    return F(z + std::cos(angle * kD) * distance);
}
float NewYValue(float y, float angle, float distance) {
    return F(y - std::sin(angle * kD) * distance);
}

}  // namespace nk
