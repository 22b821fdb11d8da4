/*
 * Formats one text through the shared MainLog, creating that log first if no instance exists yet.
 */
#include "widget/WidgetLog.h"

#include "base/Log.h"

namespace widget {

void LogWidgetMessage(const std::wstring& text)
{
    if (!base::Singletone<base::MainLog>::sm_pInstance)
        base::Singletone<base::MainLog>::sm_pInstance = base::MainLog::Create();
    base::LogMultiFormat(*base::Singletone<base::MainLog>::sm_pInstance, L"%s", __FILE__, "", nullptr, __LINE__)
        % text;
}

} // namespace widget
