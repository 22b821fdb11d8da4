/*
 * Keeps a bounded history of frame steps and predicts the next as their plain mean.
 */
#include "App/TimerBase.h"

#include <algorithm>

namespace app {

void TimerBase::SetFiltering(int count, float init)
{
    mFilterCount = count <= 0 ? 1 : count;
    mFilterInit = init;
    mHistory.clear();
    mHistory.push_back(init);
}

void TimerBase::AddToFrameHistory(float dt)
{
    mHistory.push_back(std::min(dt, kMaxFrameDt));
    // Each call adds one entry, so one pop is enough: with count 2 and init 0, steps 1 and 3 push
    // the 0 out.
    if (mHistory.size() > static_cast<size_t>(mFilterCount))
        mHistory.pop_front();
}

float TimerBase::GetPredictedFrameDuration() const
{
    if (mHistory.empty())
        return mFilterInit;
    float sum = 0.0f;
    for (float dt : mHistory)
        sum += dt;
    return sum / static_cast<float>(mHistory.size());
}

} // namespace app
