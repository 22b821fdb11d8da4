#pragma once
// Objects that must not be deleted inside event handling are queued here and
// deleted when the owner processes the queue at a safe point of the frame.
#include <vector>

namespace base {

class DeferredDeletable
{
public:
    virtual ~DeferredDeletable() = default;
};

class DeferredDeleteManager
{
public:
    DeferredDeleteManager() = default;
    // Objects still queued are not deleted.
    ~DeferredDeleteManager() = default;

    // An object already waiting is not queued again.
    void AddDeferredDeletable(DeferredDeletable* object);
    // Deletes the queued objects in order, also those queued by the
    // destructors it runs, then empties the queue.
    void ProcessDeferredDeletable();

    bool IsDeferredDeletable(const DeferredDeletable* object) const;

private:
    std::vector<DeferredDeletable*> mDeferredDeletables;
};

} // namespace base
