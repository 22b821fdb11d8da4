#pragma once
// Frame-time bookkeeping: the last measured step and a short history of
// steps whose average predicts the next frame's duration.
#include <deque>

namespace app {

class TimerBase
{
public:
    // Steps longer than this (a debugger stop, a sleeping machine) are
    // stored as this, in seconds.
    static constexpr float kMaxFrameDt = 30.0f;

    TimerBase() = default;
    virtual ~TimerBase() = default;

    // Starts measuring from now.
    virtual void DoReset() = 0;
    // Measures the step since the last measurement into mDt.
    virtual void DoUpdate() = 0;
    // Hook for smoothing mDt; the base leaves it as measured.
    virtual void FilterDt() {}

    // Keeps the last count steps (at least one); the history restarts
    // holding init alone.
    void SetFiltering(int count, float init);
    void AddToFrameHistory(float dt);
    // The average of the history; the filter's initial value while the
    // history is empty.
    float GetPredictedFrameDuration() const;

    float GetDt() const { return mDt; }

protected:
    float mDt = 0.0f; // seconds
    std::deque<float> mHistory;
    int mFilterCount = 1;
    float mFilterInit = 0.0f;
};

} // namespace app
