/*
 * Checks the scalar math helpers by comparing their results with literals, with the standard
 * library, or with the same formula written out. Most comparisons are exact, so a change in
 * precision or in the order of operations can fail them even when the result looks right. The
 * stepping and angle helpers change their first argument in place, and their tests follow that
 * value from call to call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "math/MathLib.h"

namespace {

// Copies the bytes to an integer so that constants are compared bit by bit; reading the float
// through an integer pointer would be undefined behaviour.
uint32_t Bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

TEST(MathLibTest, ConstantBitPatterns)
{
    EXPECT_EQ(Bits(math::PI), 0x40490FDBu);
    EXPECT_EQ(Bits(math::EPSILON), 0x3951B717u);
    EXPECT_EQ(math::TWO_PI, 6.2831855f);
    EXPECT_EQ(math::HALF_PI, 1.5707964f);
}

TEST(MathLibTest, ClampedInverseTrigonometry)
{
    EXPECT_EQ(math::ASin(1.0f), 1.5707964f);
    // Input outside -1 to 1 is clamped first: -3 counts as -1 and gives minus half pi, where
    // std::asin would give NaN.
    EXPECT_EQ(math::ASin(-3.0f), -1.5707964f);
    EXPECT_EQ(math::ACos(-1.0f), math::PI);
    EXPECT_EQ(math::ACos(1.5f), 0.0f);
    EXPECT_EQ(math::ASin(1.0), 1.5707963267948966);
    EXPECT_EQ(math::ACos(-2.0), 3.141592653589793);
    EXPECT_EQ(math::ACos(0.5f), std::acos(0.5f));
    EXPECT_EQ(math::ASin(-0.25), std::asin(-0.25));
}

TEST(MathLibTest, WrappersMatchTheLibraryAtTheirPrecision)
{
    // Float arguments must reach the float overloads. A result computed in double and then rounded
    // could differ in the last bit.
    EXPECT_EQ(math::Sin(0.7f), std::sin(0.7f));
    EXPECT_EQ(math::Cos(0.7), std::cos(0.7));
    EXPECT_EQ(math::ATan2(-1.0f, -1.0f), std::atan2(-1.0f, -1.0f));
    EXPECT_EQ(math::Pow(2.0f, 0.5f), std::pow(2.0f, 0.5f));
    EXPECT_EQ(math::Log2(8.0f), 3.0f);
    EXPECT_EQ(math::Log10(1000.0), 3.0);
    EXPECT_EQ(math::InvSqrt(4.0f), 0.5f);
    EXPECT_EQ(math::Reciprocal(8.0), 0.125);
    EXPECT_EQ(math::FAbs(-2.5f), 2.5f);
    EXPECT_EQ(math::Floor(-1.5f), -2.0f);
    EXPECT_EQ(math::Ceil(-1.5), -1.0);
}

TEST(MathLibTest, PolynomialsApproximateTheirFunctions)
{
    // The function pointer type picks the double overload of each helper. Forms ending in 1 are
    // held to much tighter limits than those ending in 0, for example 1e-8 against 2e-4 for the
    // sine.
    struct Case { const char* name; double (*approx)(double); double (*exact)(double); double x; double tol; };
    const Case cases[] = {
        {"FastSin0", math::FastSin0, [](double v) { return std::sin(v); }, 0.5, 2e-4},
        {"FastSin1", math::FastSin1, [](double v) { return std::sin(v); }, 1.2, 1e-8},
        {"FastCos0", math::FastCos0, [](double v) { return std::cos(v); }, 0.5, 1e-3},
        {"FastCos1", math::FastCos1, [](double v) { return std::cos(v); }, 1.2, 1e-8},
        {"FastTan0", math::FastTan0, [](double v) { return std::tan(v); }, 0.3, 2e-3},
        {"FastTan1", math::FastTan1, [](double v) { return std::tan(v); }, 0.6, 1e-6},
        {"FastInvSin", math::FastInvSin, [](double v) { return std::asin(v); }, 0.4, 1e-4},
        {"FastInvCos", math::FastInvCos, [](double v) { return std::acos(v); }, 0.4, 1e-4},
        {"FastInvTan0", math::FastInvTan0, [](double v) { return std::atan(v); }, 0.8, 1e-4},
        {"FastInvTan1", math::FastInvTan1, [](double v) { return std::atan(v); }, 0.8, 1e-8},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.approx(c.x), c.exact(c.x), c.tol) << c.name;
}

TEST(MathLibTest, FloatPolynomialsUseFloatCoefficients)
{
    // The expected values repeat the nested form in the same order, because regrouping the terms
    // would round differently. At 0 the inverse sine gives the difference of two constants, about
    // 0.00007, and not 0.
    float x = 0.5f, s = x * x;
    EXPECT_EQ(math::FastSin0(x), x * (1.0f + s * (-0.16605f + 0.00761f * s)));
    EXPECT_EQ(math::FastCos0(x), 1.0f + s * (-0.4967f + 0.03705f * s));
    EXPECT_EQ(math::FastInvSin(0.0f), 1.5707964f - 1.5707288f);
}

TEST(MathLibTest, MoveToValSteps)
{
    // With step 1 and target 2.5 the value goes 1, 2, and then snaps to 2.5 because the 0.5 left
    // is less than a step. True is returned for the snap and for later calls at the target.
    float v = 0.0f;
    const bool expectedDone[] = {false, false, true, true};
    const float expectedValue[] = {1.0f, 2.0f, 2.5f, 2.5f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(math::MoveToVal(v, 1.0f, 2.5f), expectedDone[i]) << "call " << i;
        EXPECT_EQ(v, expectedValue[i]) << "call " << i;
    }

    // A distance equal to the step is a normal step, not a snap.
    double d = 0.0;
    // The value lands on the target here, but the call still returns false; the next one reports
    // arrival.
    EXPECT_FALSE(math::MoveToVal(d, 1.0, 1.0));
    EXPECT_EQ(d, 1.0);
    EXPECT_TRUE(math::MoveToVal(d, 1.0, 1.0));

    float down = 5.0f;
    // The step is given as a positive size, and the side on which the target lies sets the
    // direction.
    EXPECT_FALSE(math::MoveToVal(down, 2.0f, 0.0f));
    EXPECT_EQ(down, 3.0f);
}

TEST(MathLibTest, To0_2PIOnlyReducesBeyondTwoTurns)
{
    // Two turns are about 12.566, so 7 stays as it is while 13 loses both turns and becomes
    // 0.4336. Negative input stays negative, so callers cannot count on a result from 0 to two pi.
    struct Case { float in; float out; };
    const Case cases[] = {
        {7.0f, 7.0f},
        {-7.0f, -7.0f},
        {0.5f, 0.5f},
        {13.0f, 13.0f - 2.0f * 6.2831855f},
        {-13.0f, -13.0f + 2.0f * 6.2831855f},
        {20.0f, 20.0f - 3.0f * 6.2831855f},
    };
    for (const Case& c : cases) {
        float a = c.in;
        EXPECT_EQ(math::To0_2PI(a), c.out) << c.in;
    }
    float a = 13.0f;
    EXPECT_NEAR(math::To0_2PI(a), 0.4336f, 1e-4f);
    double b = -13.0;
    EXPECT_NEAR(math::To0_2PI(b), -0.4336, 1e-4);
}

TEST(MathLibTest, MoveToNearestValCircleGoesTheShortWay)
{
    float v = 0.1f;
    // Going up from 0.1 to 6.2 is more than half a turn, so the target is taken one turn lower, at
    // -0.0832. That is within the step, and v is left at the shifted value, not at 6.2.
    EXPECT_TRUE(math::MoveToNearestValCircle(v, 0.5f, 6.2f));
    EXPECT_EQ(v, 6.2f - 6.2831855f);
    EXPECT_NEAR(v, -0.0832f, 1e-4f);

    float w = 6.0f;
    // Here the target moves up a turn to about 6.483, which is 0.483 away, so one step of 0.1 is
    // taken.
    EXPECT_FALSE(math::MoveToNearestValCircle(w, 0.1f, 0.2f));
    EXPECT_FLOAT_EQ(w, 6.1f);

    float same = 1.0f;
    EXPECT_TRUE(math::MoveToNearestValCircle(same, 0.1f, 1.0f));
    EXPECT_EQ(same, 1.0f);
}

TEST(MathLibTest, FixedPoint)
{
    // The numbers carry 12 fraction bits, so 4096 stands for 1. The second product is -3 times
    // 0.5, or -1.5, stored as -6144.
    EXPECT_EQ(mulf32(3 * 4096, 2 * 4096), 6 * 4096);
    EXPECT_EQ(mulf32(-3 * 4096, 2048), -6144);
    EXPECT_EQ(divf32(4096, 8192), 2048);
    // The quotient is -1365.33; rounding down would give -1366.
    EXPECT_EQ(divf32(-4096, 3 * 4096), -1365); // truncated toward zero
    // Division by zero is defined to give 0 and does not trap.
    EXPECT_EQ(divf32(4096, 0), 0);
}

} // namespace
