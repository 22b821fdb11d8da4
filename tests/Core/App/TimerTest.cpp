/*
 * Tests the frame history that predicts the next frame's duration, and the local timer that
 * measures real steps. SetFiltering seeds the history with one initial value, AddToFrameHistory
 * appends steps and drops the oldest beyond the count, and the prediction is the mean of what is
 * held. The history tests feed fixed numbers, while the timer test sleeps and so accepts a range.
 */
#include "App/TimerBase.h"
#include "App/TimerLocalOSX.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// A timer whose steps the test sets.
class ManualTimer : public app::TimerBase
{
public:
    // Both hooks are empty, so the history changes only through the calls a test makes.
    void DoReset() override {}
    void DoUpdate() override {}
};

} // namespace

TEST(FrameHistory, AveragesTheLastCountSteps)
{
    ManualTimer t;
    t.SetFiltering(3, 0.5f);
    EXPECT_FLOAT_EQ(t.GetPredictedFrameDuration(), 0.5f);

    t.AddToFrameHistory(1.0f); // 0.5 1
    EXPECT_FLOAT_EQ(t.GetPredictedFrameDuration(), 0.75f);
    t.AddToFrameHistory(1.5f); // 0.5 1 1.5
    EXPECT_FLOAT_EQ(t.GetPredictedFrameDuration(), 1.0f);
    t.AddToFrameHistory(4.0f); // the initial value drops out: 1 1.5 4
    // Count 3 is full, so 0.5 leaves: (1 + 1.5 + 4) / 3.
    EXPECT_FLOAT_EQ(t.GetPredictedFrameDuration(), 6.5f / 3.0f);
    t.AddToFrameHistory(2.0f); // 1.5 4 2
    EXPECT_FLOAT_EQ(t.GetPredictedFrameDuration(), 2.5f);
}

TEST(FrameHistory, LongStepsAreStoredAsThirtySeconds)
{
    ManualTimer t;
    // With one entry the prediction is the last stored value, which shows the limit directly: 45
    // is stored as 30.
    t.SetFiltering(1, 0.0f);
    t.AddToFrameHistory(45.0f);
    EXPECT_FLOAT_EQ(t.GetPredictedFrameDuration(), 30.0f);
    t.AddToFrameHistory(30.0f);
    EXPECT_FLOAT_EQ(t.GetPredictedFrameDuration(), 30.0f);
    t.AddToFrameHistory(29.5f);
    EXPECT_FLOAT_EQ(t.GetPredictedFrameDuration(), 29.5f);
}

TEST(FrameHistory, FilteringWithoutAPositiveCountKeepsOneEntry)
{
    for (int count : {0, -1, -100})
    {
        ManualTimer t;
        t.SetFiltering(count, 7.0f);
        EXPECT_FLOAT_EQ(t.GetPredictedFrameDuration(), 7.0f) << count;
        t.AddToFrameHistory(2.0f);
        EXPECT_FLOAT_EQ(t.GetPredictedFrameDuration(), 2.0f) << count;
        t.AddToFrameHistory(3.0f);
        EXPECT_FLOAT_EQ(t.GetPredictedFrameDuration(), 3.0f) << count;
    }
}

TEST(FrameHistory, SettingTheFilterAgainRestartsTheHistory)
{
    ManualTimer t;
    t.SetFiltering(4, 1.0f);
    t.AddToFrameHistory(9.0f);
    t.AddToFrameHistory(9.0f);
    t.SetFiltering(2, 0.25f);
    EXPECT_FLOAT_EQ(t.GetPredictedFrameDuration(), 0.25f);
    t.AddToFrameHistory(0.75f);
    // (0.25 + 0.75) / 2; a leftover 9 would raise the mean.
    EXPECT_FLOAT_EQ(t.GetPredictedFrameDuration(), 0.5f);
}

TEST(FrameHistory, AnEmptyHistoryPredictsTheFilterInitialValue)
{
    ManualTimer t;
    // Never filtered: nothing to average, and no division by zero.
    EXPECT_FLOAT_EQ(t.GetPredictedFrameDuration(), 0.0f);
}

TEST(LocalTimer, MeasuresTheStepSinceTheLastMeasurement)
{
    app::TimerLocalOSX t;
    t.DoReset();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    t.DoUpdate();
    const float first = t.GetDt();
    // Slightly under the 100 ms sleep to allow for rounding; the upper bound is wide for busy
    // machines.
    EXPECT_GE(first, 0.099f);
    EXPECT_LT(first, 5.0f);

    // Measured from the previous measurement, not from the reset.
    t.DoUpdate();
    EXPECT_GE(t.GetDt(), 0.0f);
    EXPECT_LT(t.GetDt(), first);
}
