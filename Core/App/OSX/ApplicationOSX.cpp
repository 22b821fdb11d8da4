#include "App/OSX/ApplicationOSX.h"

#include "App/OSX/AppDelegate.h"
#include "App/OSX/PlatformApplication.h"
#include "App/OSX/ResourcesFolder.h"
#include "App/OSX/TickSchedule.h"
#include "base/Log.h"
#include "base/StringConvert.h"
#include "file/Path.h"

#include <malloc.h>

namespace app {

ApplicationOSX* gApp = nullptr;

namespace {

std::string& ResourcesFolderOverride()
{
    static std::string folder;
    return folder;
}

} // namespace

void KeepBigBlocksMapped()
{
    // The C library's own threshold slides up to the size of the last big
    // block freed, after which big blocks (decoded pictures, level images,
    // the driver's copies of textures) come from the heap, and the space
    // they leave stays with the process: it grew by tens of MiB over
    // screen changes with the same memory in use. A fixed threshold keeps
    // them mapped on their own.
    mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
    // Fixing that threshold also fixes the trim at 128 KiB: each frame's
    // freed small blocks went back to the system and the next frame faulted
    // them in again (about 1,200 pages, 7 ms in the kernel, in a crowded
    // frame). A few MiB free at the heap's top stay for the next frame.
    mallopt(M_TRIM_THRESHOLD, kKeptHeapTopBytes);
}

ApplicationOSX::ApplicationOSX(bool shutdownWhenNoMainChild) : Thread(false, shutdownWhenNoMainChild, true, true)
{
    gApp = this;
}

ApplicationOSX::~ApplicationOSX()
{
    if (gApp == this)
        gApp = nullptr;
}

void ApplicationOSX::SetResourcesFolder(const std::string& folder)
{
    ResourcesFolderOverride() = folder;
}

int ApplicationOSX::Run()
{
    PlatformApplication& shared = PlatformApplication::Shared();
    shared.SetDelegate(new AppDelegate);
    shared.Run();
    return 0;
}

int ApplicationOSX::UtilMain(int, char**)
{
    return 0;
}

int ApplicationOSX::UpdateOSX()
{
    return Update(kFrameStep);
}

int ApplicationOSX::DoPreInitApplication()
{
    KeepBigBlocksMapped();
    std::string folder = ResourcesFolderOverride();
    if (folder.empty())
        folder = FindResourcesFolder(GetExecutableFolder());
    mDataPath.clear();
    if (!folder.empty())
        mDataPath = file::FixPath(base::StringToWString(folder, base::SE_UTF8)) + L"/";

    base::LogNSLog* output = new base::LogNSLog;
    output->mUseNSLog = false;
    base::ProcessLog().AddTextOutput(output);
    LOG_LINE(L"Data path: %s") % mDataPath;
    return mDataPath.empty() ? kPreInitNoResourcesFolder : 0;
}

} // namespace app
