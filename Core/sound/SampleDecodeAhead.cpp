/*
 * Reads a list of sound files up front and queues them for worker threads to decode at one sample
 * rate. A later load collects the finished frames by presenting the same bytes. Live objects are
 * chained through gCurrent and mPrevious, and Take asks only the current one, so they must be
 * destroyed in reverse order of construction.
 */
#include "sound/SampleDecodeAhead.h"

#include "base/WholeFile.h"
#include "sound/AudioDecoder.h"

#include <algorithm>
#include <cstring>

namespace sound {

namespace {

SampleDecodeAhead* gCurrent = nullptr;

} // namespace

namespace {

template <typename File>
std::vector<File> SoundFiles(const std::vector<std::string>& paths, unsigned rate)
{
    std::vector<File> files;
    for (const std::string& path : paths) {
        // Checked before the read, so rate 0 opens no file and queues nothing.
        if (rate == 0)
            break;
        File file;
        if (base::ReadWholeFile(path, file.bytes))
            files.push_back(std::move(file));
    }
    return files;
}

} // namespace

SampleDecodeAhead::SampleDecodeAhead(const std::vector<std::string>& files, unsigned rate, unsigned threads)
    : mRate(rate),
      mQueue(SoundFiles<base::DecodeAhead<Decoded>::File>(files, rate), threads,
             [rate](const unsigned char* bytes, std::size_t size, Decoded& out) {
                 return DecodeSample(bytes, size, rate, out.pcm, &out.damage);
             })
{
    mPrevious = gCurrent;
    gCurrent = this;
}

SampleDecodeAhead::~SampleDecodeAhead()
{
    gCurrent = mPrevious;
}

bool SampleDecodeAhead::Take(const void* bytes, std::size_t size, unsigned rate, std::vector<float>& out,
                             SampleDamage* damage)
{
    SampleDecodeAhead* self = gCurrent;
    Decoded decoded;
    // The queue is asked by bytes alone, so the rate is compared first; on a mismatch out and
    // damage stay untouched.
    if (self == nullptr || rate != self->mRate || !self->mQueue.Take(bytes, size, decoded))
        return false;
    out = std::move(decoded.pcm);
    if (damage)
        *damage = decoded.damage;
    return true;
}

unsigned SampleDecodeAhead::GetTaken() const
{
    return mQueue.GetTaken();
}

void SampleDecodeAhead::WaitUntilDecoded()
{
    mQueue.WaitUntilDecoded();
}

} // namespace sound
