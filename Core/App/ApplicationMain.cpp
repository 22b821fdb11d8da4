/*
 * Takes the process from making the application to tearing it down, and gives the exit code. In
 * utility mode UtilMain's result is returned directly. Otherwise the loop runs only if
 * pre-initialisation gives 0, and both outcomes end in Finish.
 */
#include "App/ApplicationMain.h"

#include "App/AppLog.h"
#include "App/Application.h"
#include "App/OSX/PlatformApplication.h"
#include "base/Log.h"

namespace app {

namespace {

// Singletons go first: what they release may still need an OpenGL context, which the windows keep
// until Teardown.
void Finish()
{
    DeleteSingletons();
    PlatformApplication::Shared().Teardown();
}

} // namespace

void DeleteSingletons()
{
    base::SingletoneManager& manager = base::get_manager();
    manager.SortDeleteList();
    base::SingletoneBase* log = base::Singletone<base::MainLog>::sm_pInstance;
    for (;;) {
        // Read afresh each time: a destructor may make a singleton, which
        // is appended and deleted in its turn. A deleted singleton leaves a
        // null entry behind.
        base::SingletoneBase* next = nullptr;
        for (base::SingletoneBase* instance : manager.GetInstances())
            if (instance != nullptr && instance != log) {
                next = instance;
                break;
            }
        if (next == nullptr)
            break;
        delete next;
        // The destructor may have made a log; with an outdated pointer the search above would pick
        // it before the others.
        log = base::Singletone<base::MainLog>::sm_pInstance;
    }
    delete base::Singletone<base::MainLog>::sm_pInstance;
}

int ApplicationMain(int argc, char** argv)
{
    Application* application = GetApplication();
    if (application->mUseUtilMain)
        return application->UtilMain(argc, argv);
    application->mArgc = argc;
    application->mArgv = argv;
    if (const int rc = application->PreInitApplication()) {
        ReportStartUpError(base::str_format<wchar_t>(L"pre-initialisation failed: code %d") % rc);
        Finish();
        return kExitPreInitFailed;
    }
    application->mExitCode = 0;
    application->Run();
    // Copied now, because Finish deletes the application too.
    const int exitCode = application->mExitCode;
    Finish();
    return exitCode;
}

} // namespace app
