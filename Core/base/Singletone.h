#pragma once
// Process-wide services. A singleton is created by its first user, which finds
// sm_pInstance null and stores a new object there; construction registers it
// with the singleton manager, which deletes every singleton at process exit so
// that each goes before the singletons it depends on.
//
// Main thread only: no lock guards the instance pointers, the manager or the
// services themselves (the log, the resource, file and sound managers, the
// game's caches). What a worker thread may touch says so in its own header.
#include "base/NoCopy.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace base {

class SingletoneBase : private NoCopy
{
public:
    // Registers the new object with the manager.
    SingletoneBase();
    virtual ~SingletoneBase();

    // The singletons that must still exist while this one is deleted. An
    // override may create (and so register) a singleton it names.
    virtual std::vector<SingletoneBase*> GetDependedList();

    // first is deleted before second.
    static void delete_order(SingletoneBase* first, SingletoneBase* second);
};

template <class T>
class Singletone : public SingletoneBase
{
public:
    // The instance pointer is cleared when its object goes, so that a use
    // during the exit deletions makes a fresh instance (deleted later in the
    // same loop) instead of reaching a deleted one.
    ~Singletone() override
    {
        if (sm_pInstance != nullptr && static_cast<SingletoneBase*>(sm_pInstance) == this)
            sm_pInstance = nullptr;
    }

    // The usual use site for a default-constructible singleton.
    static T* Instance()
    {
        if (sm_pInstance == nullptr)
            sm_pInstance = new T;
        return sm_pInstance;
    }

    static T* sm_pInstance;
};

template <class T>
T* Singletone<T>::sm_pInstance = nullptr;

class SingletoneManager
{
public:
    SingletoneManager();
    // Sorts, then deletes every registered singleton front to back.
    ~SingletoneManager();
    SingletoneManager(const SingletoneManager&) = delete;
    SingletoneManager& operator=(const SingletoneManager&) = delete;

    void AddInstance(SingletoneBase* instance);
    // first is deleted before second.
    void DeleteAfter(SingletoneBase* first, SingletoneBase* second);
    // Reorders the instances so that each comes before its dependencies and
    // every recorded pair holds. Returns false when the sweeps did not settle
    // (a cycle); the order is then left as the last sweep made it.
    bool SortDeleteList();

    // Forgets an instance deleted outside the exit loop.
    void RemoveInstance(SingletoneBase* instance);

    const std::vector<SingletoneBase*>& GetInstances() const { return mInstances; }

private:
    std::ptrdiff_t FindInstance(const SingletoneBase* instance) const;

    std::vector<std::pair<SingletoneBase*, SingletoneBase*>> mPairs;
    std::vector<SingletoneBase*> mInstances;
};

// The process-wide manager, made on first use and destroyed at exit.
SingletoneManager& get_manager();

} // namespace base
