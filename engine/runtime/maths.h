// The maths commands: trigonometry in degrees, and the curve and step helpers games move
// things with. Angles take and give degrees.
#pragma once

namespace nk {

float Sin(float a);             // sine
float Cos(float a);             // cosine
float Tan(float a);             // tangent
float Asin(float a);            // arc sine
float Acos(float a);            // arc cosine
float Atan(float a);            // arc tangent
float Atan2(float y, float x);  // arc tangent of y / x, in the right quadrant
float HSin(float a);            // hyperbolic sine
float HCos(float a);            // hyperbolic cosine
float HTan(float a);            // hyperbolic tangent
float Sqrt(float a);            // square root
float Abs(float a);             // absolute value
float Exp(float a);             // e to the power a
int Int(float a);               // truncated toward zero
float WrapValue(float a);       // into 0 <= a < 360
// current moved 1/speed of the way towards destination.
float CurveValue(float destination, float current, float speed);
// The same for angles, the short way round.
float CurveAngle(float destination, float current, float speed);
float NewXValue(float x, float angle, float distance);  // x moved distance along angle
float NewYValue(float y, float angle, float distance);  // y moved distance along angle
float NewZValue(float z, float angle, float distance);  // z moved distance along angle

}  // namespace nk
