#pragma once
// A few threads that take part with the calling thread in one loop over
// many independent items and are done when it returns: for work of a frame
// that waits on memory item after item (thousands of particle effects),
// where several cores waiting at once finish sooner than one.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace base {

class WorkTeam
{
public:
    explicit WorkTeam(unsigned helpers);
    ~WorkTeam();
    WorkTeam(const WorkTeam&) = delete;
    WorkTeam& operator=(const WorkTeam&) = delete;

    unsigned Helpers() const { return static_cast<unsigned>(mThreads.size()); }

    // Calls body(begin, end) for consecutive pieces of [0, count), `piece`
    // items each (the last one shorter), on this thread and the helpers, in
    // no set order; returns once every piece is done. Pieces must not
    // depend on each other. Not reentrant: one loop at a time.
    void ForEach(std::size_t count, std::size_t piece, const std::function<void(std::size_t, std::size_t)>& body);

    // Helpers besides the calling thread: one fewer than the machine has
    // cores, at most kMaxHelpers (more gain little over the memory they
    // share), 0 on one core.
    static constexpr unsigned kMaxHelpers = 3;
    static unsigned DefaultHelpers();

private:
    void Run();
    void TakePieces();

    std::mutex mLock;
    std::condition_variable mWake;
    std::condition_variable mDone;
    bool mStopping = false;
    // The loop under way: open while the caller still hands out pieces.
    bool mOpen = false;
    std::uint64_t mLoop = 0;  // counts the loops, so a helper joins each once
    unsigned mTakingPart = 0; // helpers inside the current loop
    const std::function<void(std::size_t, std::size_t)>* mBody = nullptr;
    std::size_t mCount = 0;
    std::size_t mPiece = 1;
    std::atomic<std::size_t> mNext{0};
    std::vector<std::thread> mThreads;
};

} // namespace base
