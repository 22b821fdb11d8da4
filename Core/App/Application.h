#pragma once
// The application singleton. The game defines the factory Create; the first
// user that finds no instance stores the factory's result as the instance
// (GetApplication). Its task part is the root of the update tree that every
// frame-timer tick updates.
#include <list>

#include "App/OSX/ApplicationOSX.h"
#include "base/Singletone.h"

namespace app {

class ThreadOSX;

// Exit codes of the process besides 0.
constexpr int kExitPreInitFailed = 1;
constexpr int kExitPostInitFailed = 2;

class Application : public base::Singletone<Application>, public ApplicationOSX
{
public:
    Application();
    ~Application() override;

    // Defined by the game: a new application object, not yet stored as the instance.
    static Application* Create();

    virtual int PreInitApplication() { return DoPreInitApplication(); }
    virtual int PostInitApplication() { return DoPostInitApplication(); }
    int DoPreInitApplication() override { return ApplicationOSX::DoPreInitApplication(); }
    int DoPostInitApplication() override { return ApplicationOSX::DoPostInitApplication(); }

    // Appends a thread (not owned); always 1.
    int AddThread(ThreadOSX* thread);
    // Every listed thread finished and childless.
    bool IsTerminated() const;

    std::list<ThreadOSX*> mThreads;
    int mExitCode = 0;
    bool mShutdownWithLastThread = false;

    // Scale of every image record read from a layer folder or a PSD file.
    float mImageScale = 1.0f;
    // Scale of bitmap font metrics.
    float mFontScale = 1.0f;

protected:
    // Drops finished threads; then marks the task finished: it goes on
    // running only while a child (the window task) is left.
    int DoUpdate(float dt) override;
    void DoShutdown() override;
};

// The instance, made through the game's factory when there is none yet.
inline Application* GetApplication()
{
    if (!base::Singletone<Application>::sm_pInstance)
        base::Singletone<Application>::sm_pInstance = Application::Create();
    return base::Singletone<Application>::sm_pInstance;
}

} // namespace app
