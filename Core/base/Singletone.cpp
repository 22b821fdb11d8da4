#include "base/Singletone.h"

#include <cstdio>

namespace base {

namespace {

// Trivially destructible, so both stay readable for code that runs later in
// the exit sequence than the manager's destruction.
const SingletoneManager* g_processManager = nullptr;
bool g_managerGone = false;

// Extra sweeps allowed beyond the cubic bound, for very small lists.
const std::size_t kMinSortSweeps = 16;

} // namespace

SingletoneManager& get_manager()
{
    static SingletoneManager manager;
    g_processManager = &manager;
    return manager;
}

SingletoneBase::SingletoneBase()
{
    // Once the manager is gone nothing would delete the object: it is left to
    // the process's end rather than registered with a destroyed list.
    if (!g_managerGone)
        get_manager().AddInstance(this);
}

SingletoneBase::~SingletoneBase()
{
    if (!g_managerGone)
        get_manager().RemoveInstance(this);
}

std::vector<SingletoneBase*> SingletoneBase::GetDependedList()
{
    return {};
}

void SingletoneBase::delete_order(SingletoneBase* first, SingletoneBase* second)
{
    get_manager().DeleteAfter(first, second);
}

SingletoneManager::SingletoneManager() = default;

SingletoneManager::~SingletoneManager()
{
    SortDeleteList();
    // The list is read afresh each step: a singleton first used by another
    // one's destructor is appended and deleted in its turn.
    while (!mInstances.empty()) {
        SingletoneBase* front = mInstances.front();
        mInstances.erase(mInstances.begin());
        delete front;
    }
    mPairs.clear();
    if (this == g_processManager)
        g_managerGone = true;
}

void SingletoneManager::AddInstance(SingletoneBase* instance)
{
    mInstances.push_back(instance);
}

void SingletoneManager::DeleteAfter(SingletoneBase* first, SingletoneBase* second)
{
    mPairs.emplace_back(first, second);
}

void SingletoneManager::RemoveInstance(SingletoneBase* instance)
{
    // Null entries are skipped by the exit loop; removing them outright here
    // would shift positions under a running sort.
    for (SingletoneBase*& entry : mInstances)
        if (entry == instance)
            entry = nullptr;
}

std::ptrdiff_t SingletoneManager::FindInstance(const SingletoneBase* instance) const
{
    if (instance == nullptr)
        return -1;
    for (std::size_t i = 0; i < mInstances.size(); ++i)
        if (mInstances[i] == instance)
            return static_cast<std::ptrdiff_t>(i);
    return -1;
}

bool SingletoneManager::SortDeleteList()
{
    // A cycle among dependencies or pairs makes the exchanges go on for ever;
    // an acyclic set settles long before this bound.
    const std::size_t n = mInstances.size() + mPairs.size();
    const std::size_t maxSweeps = kMinSortSweeps + n * n * n;

    for (std::size_t sweep = 0; sweep < maxSweeps; ++sweep) {
        bool swapped = false;

        // GetDependedList may register new singletons: index, and re-read the
        // size every step.
        for (std::size_t q = 0; q < mInstances.size() && !swapped; ++q) {
            SingletoneBase* dependent = mInstances[q];
            if (dependent == nullptr)
                continue;
            const std::vector<SingletoneBase*> deps = dependent->GetDependedList();
            for (SingletoneBase* d : deps) {
                const std::ptrdiff_t pos = FindInstance(d);
                if (pos >= 0 && static_cast<std::size_t>(pos) < q) {
                    std::swap(mInstances[q], mInstances[static_cast<std::size_t>(pos)]);
                    swapped = true;
                    break;
                }
            }
        }

        for (const auto& pair : mPairs) {
            const std::ptrdiff_t first = FindInstance(pair.first);
            const std::ptrdiff_t second = FindInstance(pair.second);
            if (first >= 0 && second >= 0 && second < first) {
                std::swap(mInstances[static_cast<std::size_t>(first)],
                          mInstances[static_cast<std::size_t>(second)]);
                swapped = true;
            }
        }

        if (!swapped)
            return true;
    }

    // Standard error rather than the log: the log is itself a singleton and
    // may be among those about to be deleted.
    std::fputs("singleton delete order has a cycle; deleting in the order reached\n", stderr);
    return false;
}

} // namespace base
