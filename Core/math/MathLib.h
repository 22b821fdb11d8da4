/*
 * Two layers keep the precision explicit: each math_ function calls one C function at one
 * precision, and overloads such as Sin choose between them by argument type. The Fast functions
 * are similar, with one template per polynomial behind both overloads. The inline functions keep
 * no state, while the stepping functions near the end change their first argument in place. The
 * two fixed-point functions work on raw integers and sit outside the namespace.
 */
#pragma once
// Scalar functions of the engine: thin wrappers over the C maths library,
// clamped inverse trigonometry, fixed polynomial approximations and the
// stepping functions that animate a value toward a target. Angles are radians.
#include <cmath>
#include <cstdint>

namespace math {

// Single-precision constants; pi is 0x40490FDB.
constexpr float PI = 3.1415927f;
// Exactly half of PI, as TWO_PI is exactly twice it, because scaling by two changes only a float's
// exponent.
constexpr float HALF_PI = 1.5707964f;
constexpr float TWO_PI = 6.2831855f;
constexpr double PI_D = 3.141592653589793;
constexpr double HALF_PI_D = 1.5707963267948966;
constexpr double TWO_PI_D = 6.283185307179586;
// The engine's near-zero and vector-equality tolerance (bits 0x3951B717).
constexpr float EPSILON = 0.0002f;

// The library layer: one call per C function and precision.
inline float math_sinf(float x) { return std::sin(x); }
inline double math_sin(double x) { return std::sin(x); }
inline float math_cosf(float x) { return std::cos(x); }
inline double math_cos(double x) { return std::cos(x); }
inline float math_atanf(float x) { return std::atan(x); }
inline double math_atan(double x) { return std::atan(x); }
// y comes first, and the two signs select the quadrant: (1, -1) gives about 2.356, where the
// arctangent of the quotient -1 gives -0.785.
inline float math_atan2f(float y, float x) { return std::atan2(y, x); }
inline double math_atan2(double y, double x) { return std::atan2(y, x); }
inline float math_acosf(float x) { return std::acos(x); }
inline double math_acos(double x) { return std::acos(x); }
inline float math_asinf(float x) { return std::asin(x); }
inline double math_asin(double x) { return std::asin(x); }
inline float math_ceilf(float x) { return std::ceil(x); }
inline double math_ceil(double x) { return std::ceil(x); }
inline float math_floorf(float x) { return std::floor(x); }
inline double math_floor(double x) { return std::floor(x); }
inline float math_expf(float x) { return std::exp(x); }
inline double math_exp(double x) { return std::exp(x); }
inline float math_logf(float x) { return std::log(x); }
inline double math_log(double x) { return std::log(x); }
inline float math_log10f(float x) { return std::log10(x); }
inline double math_log10(double x) { return std::log10(x); }
inline float math_log2f(float x) { return std::log2(x); }
inline double math_log2(double x) { return std::log2(x); }
inline float math_powf(float b, float e) { return std::pow(b, e); }
inline double math_pow(double b, double e) { return std::pow(b, e); }
inline float math_sqrtf(float x) { return std::sqrt(x); }
inline double math_sqrt(double x) { return std::sqrt(x); }
inline float math_fabsf(float x) { return std::fabs(x); }
inline double math_fabs(double x) { return std::fabs(x); }

// An int converts to float and double equally well, so Sin(1) is ambiguous and does not compile;
// write 1.0f or 1.0.
inline float Sin(float x) { return math_sinf(x); }
inline double Sin(double x) { return math_sin(x); }
inline float Cos(float x) { return math_cosf(x); }
inline double Cos(double x) { return math_cos(x); }
inline float ATan(float x) { return math_atanf(x); }
inline double ATan(double x) { return math_atan(x); }
inline float ATan2(float y, float x) { return math_atan2f(y, x); }
inline double ATan2(double y, double x) { return math_atan2(y, x); }

// Rounding can leave a cosine at 1.0000001, where acos returns NaN; clamping gives 0 instead. A
// NaN argument fails both comparisons and comes out as NaN.
inline float ACos(float x)
{
    if (x <= -1.0f)
        return PI;
    if (x >= 1.0f)
        return 0.0f;
    return math_acosf(x);
}
inline double ACos(double x)
{
    if (x <= -1.0)
        return PI_D;
    if (x >= 1.0)
        return 0.0;
    return math_acos(x);
}
inline float ASin(float x)
{
    if (x <= -1.0f)
        return -HALF_PI;
    if (x >= 1.0f)
        return HALF_PI;
    return math_asinf(x);
}
inline double ASin(double x)
{
    if (x <= -1.0)
        return -HALF_PI_D;
    if (x >= 1.0)
        return HALF_PI_D;
    return math_asin(x);
}

inline float Ceil(float x) { return math_ceilf(x); }
inline double Ceil(double x) { return math_ceil(x); }
inline float Floor(float x) { return math_floorf(x); }
inline double Floor(double x) { return math_floor(x); }
inline float Exp(float x) { return math_expf(x); }
inline double Exp(double x) { return math_exp(x); }
inline float Log(float x) { return math_logf(x); }
inline double Log(double x) { return math_log(x); }
inline float Log10(float x) { return math_log10f(x); }
inline double Log10(double x) { return math_log10(x); }
inline float Log2(float x) { return math_log2f(x); }
inline double Log2(double x) { return math_log2(x); }
inline float Pow(float b, float e) { return math_powf(b, e); }
inline double Pow(double b, double e) { return math_pow(b, e); }
inline float Sqrt(float x) { return math_sqrtf(x); }
inline double Sqrt(double x) { return math_sqrt(x); }
// 4 gives 0.5, zero gives infinity and a negative argument NaN.
inline float InvSqrt(float x) { return 1.0f / math_sqrtf(x); }
inline double InvSqrt(double x) { return 1.0 / math_sqrt(x); }
inline float FAbs(float x) { return math_fabsf(x); }
inline double FAbs(double x) { return math_fabs(x); }
inline float Reciprocal(float x) { return 1.0f / x; }
inline double Reciprocal(double x) { return 1.0 / x; }

// Polynomial approximations: no range reduction, no argument checks. The
// float overloads use the same decimal coefficients rounded to float.
template <typename T> inline T FastSin0T(T x)
{
    // The factor x outside makes the result odd, so the sign carries through. At 1 it gives
    // 0.84156 against a sine of 0.84147, but at pi about 0.32 instead of 0, so reduce the angle
    // first.
    T s = x * x;
    return x * (T(1) + s * (T(-0.16605) + T(0.00761) * s));
}
template <typename T> inline T FastSin1T(T x)
{
    // Nested from the highest power, so the three terms beyond FastSin0T cost only three more
    // multiplications and additions.
    T s = x * x;
    return x * (T(1) + s * (T(-0.1666666664) + s * (T(0.0083333315) + s * (T(-0.000198409)
                + s * (T(2.7526e-6) + s * T(-2.39e-8))))));
}
template <typename T> inline T FastCos0T(T x)
{
    // Only the square of x enters, so x and -x give the same result; at 1 it is 0.54035 against
    // 0.54030.
    T s = x * x;
    return T(1) + s * (T(-0.4967) + T(0.03705) * s);
}
template <typename T> inline T FastCos1T(T x)
{
    T s = x * x;
    return T(1) + s * (T(-0.4999999963) + s * (T(0.0416666418) + s * (T(-0.0013888397)
                + s * (T(2.47609e-5) + s * T(-2.605e-7)))));
}
template <typename T> inline T FastTan0T(T x)
{
    // Close to 1 at pi / 4, but a polynomial has no pole: at pi / 2 it gives about 4.75, where the
    // tangent grows without bound.
    T s = x * x;
    return x * (T(1) + s * (T(0.31755) + T(0.2033) * s));
}
template <typename T> inline T FastTan1T(T x)
{
    T s = x * x;
    return x * (T(1) + s * (T(0.3333314036) + s * (T(0.1333923995) + s * (T(0.0533740603)
                + s * (T(0.0245650893) + s * (T(0.002900525) + s * T(0.0095168091)))))));
}
// The root makes the result exactly 0 at x = 1 and NaN above it, without the clamp of ACos. The
// fit is for 0 to 1: at -1 it gives about 2.65, not pi, so for negative x take pi minus the result
// for -x.
template <typename T> inline T FastInvCosT(T x)
{
    return std::sqrt(T(1) - x)
        * (T(1.5707288) + x * (T(-0.2121144) + x * (T(0.074261) + x * T(-0.0187293))));
}
template <typename T> inline T FastInvTan0T(T x)
{
    // Holds from -1 to 1: at 1 it gives 0.78541 against 0.78540, but at 2 about 4.89 against
    // 1.107. For x above 1, take pi / 2 minus the result for 1 / x.
    T s = x * x;
    return x * (T(0.999866) + s * (T(-0.3302995) + s * (T(0.180141) + s * (T(-0.085133)
                + s * T(0.0208351)))));
}
template <typename T> inline T FastInvTan1T(T x)
{
    T s = x * x;
    return x * (T(1) + s * (T(-0.3333314528) + s * (T(0.1999355085) + s * (T(-0.1420889944)
                + s * (T(0.1065626393) + s * (T(-0.07528964) + s * (T(0.0429096138)
                + s * (T(-0.0161657367) + s * T(0.0028662257)))))))));
}

inline float FastSin0(float x) { return FastSin0T(x); }
inline double FastSin0(double x) { return FastSin0T(x); }
inline float FastSin1(float x) { return FastSin1T(x); }
inline double FastSin1(double x) { return FastSin1T(x); }
inline float FastCos0(float x) { return FastCos0T(x); }
inline double FastCos0(double x) { return FastCos0T(x); }
inline float FastCos1(float x) { return FastCos1T(x); }
inline double FastCos1(double x) { return FastCos1T(x); }
inline float FastTan0(float x) { return FastTan0T(x); }
inline double FastTan0(double x) { return FastTan0T(x); }
inline float FastTan1(float x) { return FastTan1T(x); }
inline double FastTan1(double x) { return FastTan1T(x); }
inline float FastInvCos(float x) { return FastInvCosT(x); }
inline double FastInvCos(double x) { return FastInvCosT(x); }
// Uses arcsine = pi / 2 - arccosine and so shares the limits of FastInvCosT; at 0 it gives about
// 0.00007, not 0.
inline float FastInvSin(float x) { return HALF_PI - FastInvCosT(x); }
inline double FastInvSin(double x) { return HALF_PI_D - FastInvCosT(x); }
inline float FastInvTan0(float x) { return FastInvTan0T(x); }
inline double FastInvTan0(double x) { return FastInvTan0T(x); }
inline float FastInvTan1(float x) { return FastInvTan1T(x); }
inline double FastInvTan1(double x) { return FastInvTan1T(x); }

// Moves value by step toward target; true once it is there (a step longer
// than the remaining distance snaps).
bool MoveToVal(float& value, float step, float target);
// step must be positive, as the direction comes from comparing value with target. From 0 toward 1
// by 0.4 the value goes to 0.4, then 0.8, then snaps to 1 and returns true.
bool MoveToVal(double& value, double step, double target);
// Removes whole turns only when the angle is at least two turns from zero;
// the result keeps the sign of the input.
float& To0_2PI(float& angle);
double& To0_2PI(double& angle);
// MoveToVal along the shorter way round the circle.
bool MoveToNearestValCircle(float& value, float step, float target);
// Keep value and target within one turn of each other, since the target is shifted at most once.
// The value can settle a whole turn away from the target passed in, so compare them as angles, not
// as numbers.
bool MoveToNearestValCircle(double& value, double step, double target);

} // namespace math

// 20.12 fixed point.
int32_t mulf32(int32_t a, int32_t b);
// A zero divisor gives 0 rather than a division trap.
int32_t divf32(int32_t a, int32_t b);
