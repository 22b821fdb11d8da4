#pragma once
// Decodes files on worker threads before their loaders ask for them, so that
// a start that loads many files one after another waits for about the
// slowest of them rather than for their sum. A loader takes a result by the
// bytes it read itself, so a result only ever stands for exactly the file it
// was made from; what was not decoded ahead the loader decodes itself.
//
// Decoded results not yet taken are held up to a budget of bytes: a worker
// waits beyond it (one result is always let through), so that running ahead
// never holds more than a few results at once.
//
// Main thread: construction, Take and destruction; the decoder runs on the
// workers.
#include "base/WorkerPool.h"

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace base {

template <typename Result>
class DecodeAhead
{
public:
    struct File
    {
        std::vector<unsigned char> bytes;
        // What its result holds against the budget.
        std::size_t resultBytes = 0;
    };
    // False for a file it cannot decode.
    using Decoder = std::function<bool(const unsigned char* bytes, std::size_t size, Result& out)>;
    static constexpr std::size_t kUnbounded = SIZE_MAX;

    // Decodes the files in this order on `threads` workers.
    DecodeAhead(std::vector<File> files, unsigned threads, Decoder decode, std::size_t heldBytes = kUnbounded)
        : mDecode(std::move(decode)),
          mHeldBudget(heldBytes)
    {
        for (File& file : files) {
            auto job = std::make_unique<Job>();
            job->file = std::move(file.bytes);
            job->bytes = file.resultBytes;
            mJobs.push_back(std::move(job));
        }
        if (mJobs.empty())
            return;
        mPool = std::make_unique<WorkerPool>(std::min<unsigned>(std::max(1u, threads), unsigned(mJobs.size())));
        for (const std::unique_ptr<Job>& job : mJobs) {
            Job* j = job.get();
            mPool->Submit([this, j] { Work(*j); });
        }
    }
    // Waits for the decodes under way; what was not taken is dropped.
    ~DecodeAhead()
    {
        {
            std::lock_guard<std::mutex> lock(mLock);
            for (const std::unique_ptr<Job>& job : mJobs)
                if (job->state == Job::kQueued)
                    job->state = Job::kTaken;
        }
        mChanged.notify_all();
        mPool.reset();
    }
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    // The result for a file of exactly these bytes, moved out (a file is
    // taken once), waiting for its decode when under way. False for bytes it
    // was not given, for a file not started yet (decoding it there is no
    // slower than waiting) and for one that did not decode.
    bool Take(const void* bytes, std::size_t size, Result& out)
    {
        if (bytes == nullptr)
            return false;
        std::unique_lock<std::mutex> lock(mLock);
        for (const std::unique_ptr<Job>& job : mJobs) {
            if (job->state == Job::kTaken || job->file.size() != size ||
                std::memcmp(job->file.data(), bytes, size) != 0)
                continue;
            if (job->state == Job::kQueued) {
                job->state = Job::kTaken;
                lock.unlock();
                mChanged.notify_all();
                return false;
            }
            mChanged.wait(lock, [&] { return job->state == Job::kDone; });
            job->state = Job::kTaken;
            std::vector<unsigned char>().swap(job->file);
            if (!job->decoded)
                return false;
            mHeld -= job->bytes;
            out = std::move(job->result);
            ++mTaken;
            lock.unlock();
            mChanged.notify_all();
            return true;
        }
        return false;
    }

    // Files taken decoded so far.
    unsigned GetTaken() const
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mTaken;
    }
    // Waits until no file is waiting for a worker or being decoded (for
    // tests: with more decoded than the budget holds, it waits for the
    // loader to take some).
    void WaitUntilDecoded()
    {
        std::unique_lock<std::mutex> lock(mLock);
        mChanged.wait(lock, [this] {
            return std::none_of(mJobs.begin(), mJobs.end(), [](const std::unique_ptr<Job>& job) {
                return job->state == Job::kQueued || job->state == Job::kDecoding;
            });
        });
    }

private:
    struct Job
    {
        enum EState
        {
            kQueued,
            kDecoding,
            kDone,
            kTaken, // by the loader, or given up
        };
        std::vector<unsigned char> file;
        std::size_t bytes = 0;
        EState state = kQueued;
        bool decoded = false;
        Result result;
    };

    void Work(Job& job)
    {
        {
            std::unique_lock<std::mutex> lock(mLock);
            mChanged.wait(lock, [&] {
                return job.state != Job::kQueued || mHeld == 0 ||
                       (mHeld <= mHeldBudget && job.bytes <= mHeldBudget - mHeld);
            });
            if (job.state != Job::kQueued)
                return;
            job.state = Job::kDecoding;
            mHeld += job.bytes;
        }
        Result result;
        const bool decoded = mDecode(job.file.data(), job.file.size(), result);
        {
            std::lock_guard<std::mutex> lock(mLock);
            job.result = std::move(result);
            job.decoded = decoded;
            if (!decoded)
                mHeld -= job.bytes;
            job.state = Job::kDone;
        }
        mChanged.notify_all();
    }

    const Decoder mDecode;
    const std::size_t mHeldBudget;
    mutable std::mutex mLock;
    std::condition_variable mChanged;
    std::vector<std::unique_ptr<Job>> mJobs;
    std::size_t mHeld = 0;
    unsigned mTaken = 0;
    std::unique_ptr<WorkerPool> mPool;
};

} // namespace base
