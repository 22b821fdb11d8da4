#pragma once
// Linear resampling of interleaved stereo float frames from a decoder's rate
// to the mixer's, fed in pieces. Output frame j is taken at input position
// j * in / out; the end of the input holds its last frame, so N input frames
// give ceil(N * out / in) output frames: a sound keeps its true length.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sound {

class AudioResampler
{
public:
    AudioResampler(unsigned inRate, unsigned outRate);

    // Appends stereo input frames and writes every output frame they complete.
    void Push(const float* frames, std::size_t count, std::vector<float>& out);
    // The input has ended: writes the frames still owed.
    void Finish(std::vector<float>& out);
    // Forgets everything, for a stream that starts over.
    void Reset();

private:
    void Produce(std::vector<float>& out, bool atEnd);

    std::uint64_t mIn;
    std::uint64_t mOut;
    std::vector<float> mPending; // input frames from index mBase on
    std::uint64_t mBase = 0;
    std::uint64_t mTotalIn = 0;
    std::uint64_t mNext = 0; // next output frame
};

} // namespace sound
