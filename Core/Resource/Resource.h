#pragma once
// A loadable asset shared by name. Getting one from the resource manager
// creates and initialises it but never loads it; loading is a separate call.
#include <string>

#include "base/ZUResultEnum.h"

namespace resource {

class ResourceManager;

class Resource
{
public:
    Resource() = default;
    virtual ~Resource() = default;
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

    // Each class C implements this as Remove<C>(this) on the manager
    // (ResourceManager::RemoveFromManagerOf<C>).
    virtual ZUResultEnum RemoveFromManager() = 0;
    virtual ZUResultEnum DoInit() { return 0; }
    virtual ZUResultEnum DoLoad() = 0;
    virtual ZUResultEnum DoUnLoad() = 0;

    ZUResultEnum Init(const std::wstring& name);
    // Loading a loaded resource, or unloading an unloaded one, logs and succeeds.
    ZUResultEnum Load();
    ZUResultEnum UnLoad();

    const std::wstring& GetName() const { return mName; }
    bool IsLoaded() const { return mLoaded; }

protected:
    std::wstring mName;
    bool mLoaded = false;

private:
    friend class ResourceManager;
    // Set when the manager registers the object: removes it from the table
    // of the type it was registered under, which may be a class derived
    // from the one that implements RemoveFromManager.
    ZUResultEnum (*mRemoveFromOwnTable)(Resource*) = nullptr;
};

} // namespace resource
