/*
 * Converts stereo frames between rates by linear interpolation, keeping its place across pieces of
 * input. Push stores frames and Produce writes what they complete; Finish then writes the rest,
 * and Reset must come before a new stream.
 */
#include "sound/AudioResampler.h"

#include <algorithm>

namespace sound {

AudioResampler::AudioResampler(unsigned inRate, unsigned outRate)
    : mIn(inRate ? inRate : 1), mOut(outRate ? outRate : 1)
{
}

void AudioResampler::Reset()
{
    mPending.clear();
    mBase = mTotalIn = mNext = 0;
}

void AudioResampler::Push(const float* frames, std::size_t count, std::vector<float>& out)
{
    mPending.insert(mPending.end(), frames, frames + 2 * count);
    mTotalIn += count;
    Produce(out, false);
}

void AudioResampler::Finish(std::vector<float>& out)
{
    Produce(out, true);
    mPending.clear();
    mBase = mTotalIn;
}

void AudioResampler::Produce(std::vector<float>& out, bool atEnd)
{
    while (true) {
        // The position is kept in whole numbers, so it does not drift: from rate 2 to 3, output
        // frame 1 lies at 2/3, giving i 0 and rem 2.
        const std::uint64_t scaled = mNext * mIn;
        const std::uint64_t i = scaled / mOut;
        const std::uint64_t rem = scaled % mOut;
        if (atEnd) {
            if (scaled >= mTotalIn * mOut)
                break;
        } else if (i >= mTotalIn || (rem != 0 && i + 1 >= mTotalIn)) {
            break;
        }
        const float f = static_cast<float>(rem) / static_cast<float>(mOut);
        const float* a = &mPending[2 * (i - mBase)];
        // The last frame has no successor and is interpolated with itself.
        const float* b = (i + 1 < mTotalIn) ? a + 2 : a;
        out.push_back(a[0] + (b[0] - a[0]) * f);
        out.push_back(a[1] + (b[1] - a[1]) * f);
        ++mNext;
    }
    // Keep only the frames the next output frame may still need.
    const std::uint64_t keepFrom = std::min((mNext * mIn) / mOut, mTotalIn);
    if (keepFrom > mBase) {
        mPending.erase(mPending.begin(), mPending.begin() + static_cast<std::ptrdiff_t>(2 * (keepFrom - mBase)));
        mBase = keepFrom;
    }
}

} // namespace sound
