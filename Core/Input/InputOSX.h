#pragma once
// The input queue. The window's event handlers append events as the platform
// reports them; the frame drains the queue once, oldest first, into a
// listener. Main thread only, no lock.
// The OSX suffix is a name only: the events come from SDL through MacWindow.
#include <cstddef>
#include <cstdint>
#include <deque>

#include "Input/CoordConverter.h"
#include "Input/InputListener.h"

namespace input {

class InputOSX
{
public:
    // Platform key codes are SDL scancodes; codes from here up are dropped.
    static constexpr unsigned kKeyTableSize = 256;
    // Events held for the next frame at most; more are dropped and counted.
    static constexpr size_t kMaxQueuedEvents = 8192;

    enum EEventType
    {
        EventKeyDown = 0,
        EventKeyUp = 1,
        EventChar = 2,
        EventMouseDown = 3,
        EventMouseUp = 4,
        EventMouseMove = 5,
        EventMouseDrag = 6,
        EventMouseWheel = 7,
    };

    struct tInputEvent
    {
        int type = 0;
        int key = 0; // a KeyboardButton for key events, 0 otherwise
        // The UTF-16 unit of a character event (unsigned), or the wheel
        // amount in hundredths of the platform's scroll delta (signed).
        uint16_t value = 0;
        float x = 0.0f; // game coordinates, mouse events only
        float y = 0.0f;
    };

    // Neither pointer is owned.
    InputOSX(InputListener* listener, CoordConverter* converter);

    void OnKeyDown(unsigned short code);
    void OnKeyUp(unsigned short code);
    void OnKeyChar(unsigned short unit);
    // Window points; converted to game coordinates here, with the conversion
    // in force now, not the one in force at delivery.
    void OnMouseDown(const math::Point2<float>& point);
    void OnMouseUp(const math::Point2<float>& point);
    void OnMouseMove(const math::Point2<float>& point);
    void OnMouseDrag(const math::Point2<float>& point);
    void OnMouseWheel(float delta);

    // Delivers every queued event, also those appended during delivery.
    // The listener's results are not looked at.
    void ProcessEvents();

private:
    static short WheelUnits(float delta);
    void Queue(const tInputEvent& e);
    void QueueKey(int type, unsigned short code);
    void QueueMouse(int type, const math::Point2<float>& point);

    std::deque<tInputEvent> mEvents;
    InputListener* mListener;
    CoordConverter* mConverter;
    int mKeyTable[kKeyTableSize];
    unsigned mDropped = 0;
};

} // namespace input
