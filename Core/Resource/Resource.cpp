#include "Resource/Resource.h"

#include "base/Log.h"

namespace resource {

namespace {

void LogResourceMessage(const wchar_t* format, const std::wstring& name)
{
    if (!base::Singletone<base::MainLog>::sm_pInstance)
        base::Singletone<base::MainLog>::sm_pInstance = base::MainLog::Create();
    base::LogMultiFormat(*base::Singletone<base::MainLog>::sm_pInstance, format, __FILE__, "", nullptr, __LINE__)
        % base::BR<wchar_t>() % name;
}

} // namespace

ZUResultEnum Resource::Init(const std::wstring& name)
{
    mName = name;
    return DoInit();
}

ZUResultEnum Resource::Load()
{
    if (mLoaded)
    {
        LogResourceMessage(L"Trying to Load already loaded resource '%s'.\n", mName);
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
    if (!mLoaded)
    {
        LogResourceMessage(L"Trying to UnLoad already unloaded resource '%s'.\n", mName);
        return 0;
    }
    const ZUResultEnum result = DoUnLoad();
    if (result != 0)
        return result;
    mLoaded = false;
    return 0;
}

} // namespace resource
