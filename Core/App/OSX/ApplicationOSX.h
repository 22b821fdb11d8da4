#pragma once
// The application's platform task: the data path, the platform main loop
// with its delegate, and the pre-initialisation that finds the resources
// folder and starts the log.
// Here it runs over SDL and POSIX; the OSX suffix is a name only. Main
// thread only.
#include <string>

#include "App/Thread.h"

class AppDelegate;

namespace app {

class ApplicationOSX : public Thread
{
public:
    explicit ApplicationOSX(bool shutdownWhenNoMainChild);
    ~ApplicationOSX() override;

    // Runs the platform loop with a new delegate until the application
    // terminates; always 0.
    int Run() override;

    virtual void OnApplicationActivate() {}
    virtual void OnApplicationDeactivate() {}
    virtual int UtilMain(int argc, char** argv);
    virtual int DoPreInitApplication();
    virtual int DoPostInitApplication() { return 0; }

    // One tick's update; no caller.
    int UpdateOSX();

    // The resources folder ending in "/".
    std::wstring mDataPath;
    int mArgc = 0;
    char** mArgv = nullptr;
    AppDelegate* mDelegate = nullptr;
    bool mUseUtilMain = false;

    // Makes pre-initialisation take this folder instead of looking next to
    // the executable (tests run on fixture folders); empty looks again.
    static void SetResourcesFolder(const std::string& folder);
};

// Blocks of kOwnMappingBytes and more get mappings of their own, which go
// back to the system when they are freed; up to kKeptHeapTopBytes freed at
// the top of the heap stay with the process. Pre-initialisation sets both.
constexpr int kOwnMappingBytes = 256 * 1024;
constexpr int kKeptHeapTopBytes = 8 * 1024 * 1024;
void KeepBigBlocksMapped();

// The application's task part; the delegate reaches the application only
// through it.
extern ApplicationOSX* gApp;

// Result code of a pre-initialisation that found no resources folder.
constexpr int kPreInitNoResourcesFolder = 1;

} // namespace app
