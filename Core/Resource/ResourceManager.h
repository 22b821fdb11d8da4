#pragma once
// The process-wide table of shared assets: per resource type, one ordered
// map from the exact wide name to the single object of that name and its
// shared use count. Clients hold assets through counted handles only.
// Main thread only, no lock; so are the counted handles.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Resource/ResPtr.h"
#include "Resource/Resource.h"
#include "base/Singletone.h"

namespace resource {

// Names are exact keys: compared code unit by code unit, case counting.
template <typename T> using ResMap = std::map<std::wstring, std::pair<T*, int*>>;

namespace detail {

// The table of one resource type, process-wide, made on first use.
template <typename T> struct ResTable
{
    static inline ResMap<T>* sMap = nullptr;
    static inline bool sAddedToDestroyer = false;
};

} // namespace detail

class Destroyer
{
public:
    virtual ~Destroyer() = default;
};

// Empties and frees one type's table when the manager goes. Registered
// objects are neither unloaded nor deleted then. The table slot is cleared,
// so a handle released later finds nothing to remove instead of walking
// freed memory.
template <typename T> class MapDestroyer : public Destroyer
{
public:
    explicit MapDestroyer(ResMap<T>* map) : mMap(map) {}
    ~MapDestroyer() override
    {
        mMap->clear();
        delete mMap;
        if (detail::ResTable<T>::sMap == mMap)
        {
            detail::ResTable<T>::sMap = nullptr;
            detail::ResTable<T>::sAddedToDestroyer = false;
        }
    }

    ResMap<T>* mMap;
};

class ResourceManager : public base::Singletone<ResourceManager>
{
public:
    ResourceManager() = default;
    // Deletes the destroyers in the order the tables were first used.
    ~ResourceManager() override;

    // A counted handle to the object registered under exactly this name,
    // created and initialised when there is none; never loads it. Empty
    // when Init fails.
    template <typename T> ResPtr<T> Get(const std::wstring& name);
    template <typename T> ResMap<T>& GetResMap();
    // Unloads, deletes and unregisters the object when it is in the table
    // of T; a failed unload leaves everything as it was and is returned.
    template <typename T> ZUResultEnum Remove(const T* object);

    // What each class C's RemoveFromManager does: removes the object from
    // the table it was registered in (the table of C, or of the derived
    // type it was got as). Without a manager nothing can be registered, so
    // a release after shutdown does nothing.
    template <typename C> static ZUResultEnum RemoveFromManagerOf(C* object);

private:
    template <typename T> static ZUResultEnum RemoveRegistered(Resource* object);

    std::vector<Destroyer*> mDestroyers;
};

template <typename T> ResMap<T>& ResourceManager::GetResMap()
{
    using Table = detail::ResTable<T>;
    if (!Table::sMap)
        Table::sMap = new ResMap<T>();
    if (!Table::sAddedToDestroyer)
    {
        mDestroyers.push_back(new MapDestroyer<T>(Table::sMap));
        Table::sAddedToDestroyer = true;
    }
    return *Table::sMap;
}

template <typename T> ResPtr<T> ResourceManager::Get(const std::wstring& name)
{
    ResMap<T>& map = GetResMap<T>();
    const auto found = map.find(name);
    if (found != map.end())
    {
        ++*found->second.second;
        return ResPtr<T>(found->second.first, found->second.second);
    }

    T* object = new T();
    if (object->Init(name) != 0)
    {
        delete object;
        return ResPtr<T>();
    }
    static_cast<Resource*>(object)->mRemoveFromOwnTable = &RemoveRegistered<T>;
    int* count = new int(1);
    GetResMap<T>()[name] = std::make_pair(object, count);
    return ResPtr<T>(object, count);
}

template <typename T> ZUResultEnum ResourceManager::Remove(const T* object)
{
    ResMap<T>& map = GetResMap<T>();
    auto findEntry = [&map, object]() {
        auto it = map.begin();
        while (it != map.end() && it->second.first != object)
            ++it;
        return it;
    };
    auto entry = findEntry();
    if (entry == map.end())
        return 0;
    T* found = entry->second.first;
    int* count = entry->second.second;
    if (found->IsLoaded())
    {
        const ZUResultEnum result = found->UnLoad();
        if (result != 0)
            return result;
        // Unloading may release other handles of this type.
        entry = findEntry();
    }
    // Erased before the destructor runs, which may release further handles.
    if (entry != map.end())
        map.erase(entry);
    delete found;
    delete count;
    return 0;
}

template <typename T> ZUResultEnum ResourceManager::RemoveRegistered(Resource* object)
{
    if (!sm_pInstance)
        return 0;
    return sm_pInstance->Remove<T>(static_cast<T*>(object));
}

template <typename C> ZUResultEnum ResourceManager::RemoveFromManagerOf(C* object)
{
    if (!sm_pInstance)
        return 0;
    Resource* resource = object;
    if (resource->mRemoveFromOwnTable)
        return resource->mRemoveFromOwnTable(resource);
    return sm_pInstance->Remove<C>(object);
}

} // namespace resource
