#include "base/DeferredDeleteManager.h"

#include <algorithm>

namespace base {

void DeferredDeleteManager::AddDeferredDeletable(DeferredDeletable* object)
{
    if (object == nullptr || IsDeferredDeletable(object))
        return;
    mDeferredDeletables.push_back(object);
}

bool DeferredDeleteManager::IsDeferredDeletable(const DeferredDeletable* object) const
{
    return std::find(mDeferredDeletables.begin(), mDeferredDeletables.end(), object)
        != mDeferredDeletables.end();
}

void DeferredDeleteManager::ProcessDeferredDeletable()
{
    // By index: destructors may append. Each entry is cleared before its
    // delete so that a new object at a reused address is not taken for a
    // duplicate.
    for (std::size_t i = 0; i < mDeferredDeletables.size(); ++i) {
        DeferredDeletable* object = mDeferredDeletables[i];
        mDeferredDeletables[i] = nullptr;
        delete object;
    }
    mDeferredDeletables.clear();
}

} // namespace base
