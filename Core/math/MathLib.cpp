/*
 * Implements the stepping functions once as templates behind float and double overloads, plus two
 * fixed-point operations. The circular step picks the nearer copy of the target, moves toward it
 * and then trims whole turns.
 */
#include "math/MathLib.h"

namespace math {

namespace {

template <typename T> bool MoveToValT(T& value, T step, T target)
{
    if (value == target)
        return true;
    // Strict, so a step that lands exactly on the target still returns false: from 0 by 1 to 1,
    // only the next call gives true.
    if (step > std::fabs(value - target)) {
        value = target;
        return true;
    }
    if (value > target)
        value -= step;
    else
        value += step;
    return false;
}

template <typename T> T& To0_2PIT(T& angle, T turn)
{
    T k = std::trunc(angle / turn);
    // 5 pi gives k = 2 and becomes pi, while 3 pi gives k = 1 and stays.
    if (k != T(-1) && k != T(0) && k != T(1))
        angle -= k * turn;
    return angle;
}

template <typename T> bool MoveToNearestValCircleT(T& value, T step, T target, T pi, T turn)
{
    if (value == target)
        return true;
    // From 6.2 to 0.1 the gap is 6.1, more than pi, so the target becomes about 6.38 and the value
    // rises.
    if (std::fabs(value - target) > pi)
        target = value > target ? target + turn : target - turn;
    bool reached = MoveToValT(value, step, target);
    To0_2PIT(value, turn);
    return reached;
}

} // namespace

bool MoveToVal(float& value, float step, float target) { return MoveToValT(value, step, target); }
bool MoveToVal(double& value, double step, double target) { return MoveToValT(value, step, target); }
float& To0_2PI(float& angle) { return To0_2PIT(angle, TWO_PI); }
double& To0_2PI(double& angle) { return To0_2PIT(angle, TWO_PI_D); }

bool MoveToNearestValCircle(float& value, float step, float target)
{
    return MoveToNearestValCircleT(value, step, target, PI, TWO_PI);
}

bool MoveToNearestValCircle(double& value, double step, double target)
{
    return MoveToNearestValCircleT(value, step, target, PI_D, TWO_PI_D);
}

} // namespace math

int32_t mulf32(int32_t a, int32_t b)
{
    // Widened to 64 bits before the product; 1.5 times 2 is 6144 * 8192 >> 12 = 12288, which is 3.
    return static_cast<int32_t>((static_cast<int64_t>(a) * b) >> 12);
}

int32_t divf32(int32_t a, int32_t b)
{
    if (b == 0)
        return 0;
    return static_cast<int32_t>((static_cast<int64_t>(a) * 4096) / b);
}
