#include "sound/SampleDecodeAhead.h"

#include "base/WholeFile.h"
#include "sound/AudioDecoder.h"

#include <algorithm>
#include <cstring>

namespace sound {

namespace {

SampleDecodeAhead* gCurrent = nullptr;

} // namespace

SampleDecodeAhead::SampleDecodeAhead(const std::vector<std::string>& files, unsigned rate, unsigned threads)
    : mRate(rate)
{
    for (const std::string& path : files) {
        if (rate == 0)
            break;
        auto job = std::make_unique<Job>();
        if (!base::ReadWholeFile(path, job->file))
            continue;
        mJobs.push_back(std::move(job));
    }
    mPrevious = gCurrent;
    gCurrent = this;
    if (mJobs.empty())
        return;
    mPool = std::make_unique<base::WorkerPool>(std::min<unsigned>(std::max(1u, threads), unsigned(mJobs.size())));
    for (const std::unique_ptr<Job>& job : mJobs) {
        Job* j = job.get();
        mPool->Submit([this, j] { Work(*j); });
    }
}

SampleDecodeAhead::~SampleDecodeAhead()
{
    {
        std::lock_guard<std::mutex> lock(mLock);
        for (const std::unique_ptr<Job>& job : mJobs)
            if (job->state == Job::kQueued)
                job->state = Job::kTaken;
    }
    mPool.reset();
    gCurrent = mPrevious;
}

void SampleDecodeAhead::Work(Job& job)
{
    {
        std::lock_guard<std::mutex> lock(mLock);
        if (job.state != Job::kQueued)
            return;
        job.state = Job::kDecoding;
    }
    std::vector<float> pcm;
    const bool decoded = DecodeSample(job.file.data(), job.file.size(), mRate, pcm);
    {
        std::lock_guard<std::mutex> lock(mLock);
        job.pcm = std::move(pcm);
        job.decoded = decoded;
        job.state = Job::kDone;
    }
    mChanged.notify_all();
}

bool SampleDecodeAhead::Take(const void* bytes, std::size_t size, unsigned rate, std::vector<float>& out)
{
    SampleDecodeAhead* self = gCurrent;
    if (self == nullptr || bytes == nullptr || rate != self->mRate)
        return false;
    std::unique_lock<std::mutex> lock(self->mLock);
    for (const std::unique_ptr<Job>& job : self->mJobs) {
        if (job->state == Job::kTaken || job->file.size() != size || std::memcmp(job->file.data(), bytes, size) != 0)
            continue;
        if (job->state == Job::kQueued) {
            // Not started: decoding it here is no slower than waiting.
            job->state = Job::kTaken;
            return false;
        }
        self->mChanged.wait(lock, [&] { return job->state == Job::kDone; });
        job->state = Job::kTaken;
        std::vector<unsigned char>().swap(job->file);
        if (!job->decoded)
            return false;
        out = std::move(job->pcm);
        ++self->mTaken;
        return true;
    }
    return false;
}

unsigned SampleDecodeAhead::GetTaken() const
{
    std::lock_guard<std::mutex> lock(mLock);
    return mTaken;
}

void SampleDecodeAhead::WaitUntilDecoded()
{
    std::unique_lock<std::mutex> lock(mLock);
    mChanged.wait(lock, [this] {
        return std::none_of(mJobs.begin(), mJobs.end(), [](const std::unique_ptr<Job>& job) {
            return job->state == Job::kQueued || job->state == Job::kDecoding;
        });
    });
}

} // namespace sound
