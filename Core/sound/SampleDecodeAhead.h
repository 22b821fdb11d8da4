#pragma once
// Decodes sound files on worker threads before the loaders ask for them
// (see render::ImageDecodeAhead, the same for pictures). A sample load takes
// a result by the bytes it was given and the mixer's rate, so a result only
// ever stands for exactly the data it was made from; what was not decoded
// ahead is decoded as it is without this, with the same result.
//
// Main thread: one object at a time is the current one, from its
// construction to its destruction.
#include "base/DecodeAhead.h"
#include "sound/AudioTypes.h"

#include <cstddef>
#include <string>
#include <vector>

namespace sound {

class SampleDecodeAhead
{
public:
    // Sounds are a small share of a start: two workers keep up with it.
    static constexpr unsigned kThreads = 2;

    // Reads the files (paths from the working folder; missing ones are left
    // out) and decodes them at `rate` in this order; nothing at rate 0.
    SampleDecodeAhead(const std::vector<std::string>& files, unsigned rate, unsigned threads = kThreads);
    // Waits for the decodes under way; what was not taken is dropped.
    ~SampleDecodeAhead();
    SampleDecodeAhead(const SampleDecodeAhead&) = delete;
    SampleDecodeAhead& operator=(const SampleDecodeAhead&) = delete;

    // DecodeSample's frames (and what it found wrong, when asked) for exactly
    // these bytes at this rate, moved out (a file is taken once), waiting for
    // its decode when under way. False when the current object has no such
    // file decoded: the caller decodes it itself.
    static bool Take(const void* bytes, std::size_t size, unsigned rate, std::vector<float>& out,
                     SampleDamage* damage = nullptr);

    // Files taken decoded so far.
    unsigned GetTaken() const;
    // Waits until no file is waiting for a worker or being decoded (tests).
    void WaitUntilDecoded();

private:
    unsigned mRate;
    struct Decoded
    {
        std::vector<float> pcm;
        SampleDamage damage = SampleDamage::None;
    };
    base::DecodeAhead<Decoded> mQueue;
    SampleDecodeAhead* mPrevious = nullptr;
};

} // namespace sound
