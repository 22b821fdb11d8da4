#include "App/OSX/TickSchedule.h"

#include <gtest/gtest.h>

using app::TickSchedule;

TEST(TickSchedule, StepAndIntervalAreTheSixtiethOfASecondInSinglePrecision)
{
    EXPECT_EQ(0.016666668f, app::kFrameStep);
    // The interval is the float step widened to double, to the nanosecond.
    const double widened = static_cast<double>(app::kFrameStep) * 1e9;
    EXPECT_NEAR(widened, static_cast<double>(app::kFrameIntervalNs), 0.5);
}

TEST(TickSchedule, TicksFallOnWholeMultiplesOfTheInterval)
{
    TickSchedule s(100);
    EXPECT_FALSE(s.IsDue(1000));
    s.Start(1000);
    EXPECT_FALSE(s.IsDue(1099));
    EXPECT_EQ(1, s.TimeToNext(1099));
    EXPECT_TRUE(s.IsDue(1100));
    s.Fire(1100);
    EXPECT_EQ(1200, s.NextTickNs());
    // A tick taken a little late does not move the later ones.
    s.Fire(1230);
    EXPECT_EQ(1300, s.NextTickNs());
    EXPECT_EQ(2u, s.FiredCount());
    EXPECT_EQ(0u, s.SkippedCount());
}

TEST(TickSchedule, MissedTicksAreNotMadeUp)
{
    TickSchedule s(100);
    s.Start(0);
    // Four and a half intervals pass in one stall: one tick, then the next
    // multiple ahead.
    ASSERT_TRUE(s.IsDue(450));
    s.Fire(450);
    EXPECT_FALSE(s.IsDue(450));
    EXPECT_EQ(500, s.NextTickNs());
    EXPECT_EQ(1u, s.FiredCount());
    EXPECT_EQ(3u, s.SkippedCount());
    // Exactly on a multiple: that multiple is the one taken.
    s.Fire(800);
    EXPECT_EQ(900, s.NextTickNs());
    EXPECT_EQ(6u, s.SkippedCount()); // 500, 600 and 700 passed
}

TEST(TickSchedule, FireBeforeTheTickOrWhenStoppedDoesNothing)
{
    TickSchedule s(100);
    s.Fire(500);
    EXPECT_EQ(0u, s.FiredCount());
    s.Start(0);
    s.Fire(50);
    EXPECT_EQ(0u, s.FiredCount());
    EXPECT_EQ(100, s.NextTickNs());
    s.Stop();
    EXPECT_FALSE(s.IsDue(1000));
}
