#pragma once
// Stops the X server sending input to this client, and lets it again.
//
// SDL's X11 pump dispatches for as long as Xlib says an event is pending, and
// every wait for a reply from the server (a buffer swap's, say) reads and
// queues whatever events come first; so when clicks or keys come faster than
// they are handled the pump never returns, and each frame waits longer than
// the last. Closed, the gate has the server send this client no keys,
// buttons, pointer moves or touches: neither the windows' own input events
// nor the raw ones SDL takes from the root window, and a pointer grab that
// a press began is let go. What is already on its way still arrives; then
// the pump runs dry and returns.
//
// The selections are recorded when a window is watched (as it is made:
// SDL sets them all then), so that closing and opening are requests only,
// with no reply to wait for behind a flood. Opening puts back what was
// recorded.
//
// Nothing is linked against Xlib or XInput: both are SDL's, reached through
// the libraries it has loaded. On another video driver the gate does
// nothing. Main thread only.
#include <memory>

struct SDL_Window;

namespace app {

class XInputGate
{
public:
    XInputGate();
    ~XInputGate();
    XInputGate(const XInputGate&) = delete;
    XInputGate& operator=(const XInputGate&) = delete;

    // Records the window's selections, and its screen's raw input; false
    // when it is no X window.
    bool Watch(SDL_Window* window);
    // The window is about to be destroyed: the gate leaves it alone.
    void Forget(SDL_Window* window);

    // Stops input to the watched windows and their screens; false when no
    // window is watched.
    bool Close();
    // Puts back what was recorded; a mouse button SDL still holds whose
    // release was lost meanwhile is released.
    void Open();
    bool IsClosed() const;

    // Forgets every window and lets the libraries go (before SDL closes
    // the display).
    void Reset();

    struct State;

private:
    std::unique_ptr<State> mState;
};

} // namespace app
