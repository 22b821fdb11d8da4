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

std::vector<base::DecodeAhead<std::vector<float>>::File> SoundFiles(const std::vector<std::string>& paths,
                                                                    unsigned rate)
{
    std::vector<base::DecodeAhead<std::vector<float>>::File> files;
    for (const std::string& path : paths) {
        if (rate == 0)
            break;
        base::DecodeAhead<std::vector<float>>::File file;
        if (base::ReadWholeFile(path, file.bytes))
            files.push_back(std::move(file));
    }
    return files;
}

} // namespace

SampleDecodeAhead::SampleDecodeAhead(const std::vector<std::string>& files, unsigned rate, unsigned threads)
    : mRate(rate),
      mQueue(SoundFiles(files, rate), threads,
             [rate](const unsigned char* bytes, std::size_t size, std::vector<float>& pcm) {
                 return DecodeSample(bytes, size, rate, pcm);
             })
{
    mPrevious = gCurrent;
    gCurrent = this;
}

SampleDecodeAhead::~SampleDecodeAhead()
{
    gCurrent = mPrevious;
}

bool SampleDecodeAhead::Take(const void* bytes, std::size_t size, unsigned rate, std::vector<float>& out)
{
    SampleDecodeAhead* self = gCurrent;
    return self != nullptr && rate == self->mRate && self->mQueue.Take(bytes, size, out);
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
