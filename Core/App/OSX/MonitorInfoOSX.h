#pragma once
// The screens the window system lists, read from SDL's displays: the frame
// is a display's bounds, the visible frame its usable bounds (without panels
// and docks), and display 0 is the main screen.
// The OSX suffix is a name only. Main thread only.
namespace app {

struct MonitorData
{
    int mX = 0;
    int mY = 0;
    int mWidth = 0;
    int mHeight = 0;
    int mVisibleX = 0;
    int mVisibleY = 0;
    int mVisibleWidth = 0;
    int mVisibleHeight = 0;
    bool mIsMain = false;
};

class MonitorInfoOSX
{
public:
    // Nothing to set up; always 1, which callers ignore.
    int Init();
    int GetMonitorCount() const;
    // One record shared by every call and refilled by each; null when the
    // index is not below the count. A display that cannot be read gives an
    // all-zero record.
    MonitorData* GetMonitorData(int index) const;
};

} // namespace app
