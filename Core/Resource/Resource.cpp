/*
 * Guards loading and unloading with mLoaded, which changes only after DoLoad or DoUnLoad returns
 * 0; a failed call keeps the old state and can be repeated.
 */
#include "Resource/Resource.h"

#include "base/Log.h"

namespace resource {

ZUResultEnum Resource::Init(const std::wstring& name)
{
    // Set first so that DoInit can already use the name.
    mName = name;
    return DoInit();
}

ZUResultEnum Resource::Load()
{
    if (mLoaded) {
        LOG_LINE(L"Trying to Load already loaded resource '%s'.\n") % base::BR<wchar_t>() % mName;
        return 0;
    }
    const ZUResultEnum result = DoLoad();
    if (result != 0)
        return result;
    mLoaded = true;
    return 0;
}

ZUResultEnum Resource::UnLoad()
{
    if (!mLoaded) {
        LOG_LINE(L"Trying to UnLoad already unloaded resource '%s'.\n") % base::BR<wchar_t>() % mName;
        return 0;
    }
    const ZUResultEnum result = DoUnLoad();
    if (result != 0)
        return result;
    mLoaded = false;
    return 0;
}

} // namespace resource
