#pragma once
// A few threads that run jobs in the order given, for work that needs no
// main-thread state (decoding files read beforehand). The destructor waits
// for every job already given.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace base {

class WorkerPool
{
public:
    explicit WorkerPool(unsigned threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void Submit(std::function<void()> job);

    // One thread fewer than the machine has cores, 1 to kMaxThreads: the
    // main thread goes on with its own part meanwhile.
    static constexpr unsigned kMaxThreads = 4;
    static unsigned DefaultThreads();

private:
    void Run();

    std::mutex mLock;
    std::condition_variable mWake;
    std::deque<std::function<void()>> mJobs;
    bool mStopping = false;
    std::vector<std::thread> mThreads;
};

} // namespace base
