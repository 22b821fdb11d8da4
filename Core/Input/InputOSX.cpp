/*
 * Turns key, character, mouse and wheel reports into a bounded queue and plays it back to the
 * listener. The On methods pack their input into a tInputEvent and pass it to Queue, the one place
 * that enforces the limit; ProcessEvents unpacks events by type. Translation happens on the way
 * in: keys through a table filled by the constructor, points through the converter, wheel deltas
 * through WheelUnits. The wheel amount shares an unsigned field with characters and gets its sign
 * back on delivery.
 */
#include "Input/InputOSX.h"

#include "base/Log.h"

#include <SDL_scancode.h>

#include <cmath>
#include <cstddef>
#include <limits>

namespace input {

namespace {

struct KeyMapping
{
    SDL_Scancode code;
    // An int, not a KeyboardButton, because printable keys use ASCII codes that the enum does not
    // name.
    int key;
};

// Platform key (SDL scancode, by the key's position) -> engine key code.
// Keys absent here map to 0 and are still queued: the grave key, the ISO key
// left of Z, Insert, F9 and above, Caps Lock, the modifiers, keypad equals
// and Num Lock among them.
constexpr KeyMapping kKeyMappings[] = {
    {SDL_SCANCODE_A, 'a'},
    {SDL_SCANCODE_B, 'b'},
    {SDL_SCANCODE_C, 'c'},
    {SDL_SCANCODE_D, 'd'},
    {SDL_SCANCODE_E, 'e'},
    {SDL_SCANCODE_F, 'f'},
    {SDL_SCANCODE_G, 'g'},
    {SDL_SCANCODE_H, 'h'},
    {SDL_SCANCODE_I, 'i'},
    {SDL_SCANCODE_J, 'j'},
    {SDL_SCANCODE_K, 'k'},
    {SDL_SCANCODE_L, 'l'},
    {SDL_SCANCODE_M, 'm'},
    {SDL_SCANCODE_N, 'n'},
    {SDL_SCANCODE_O, 'o'},
    {SDL_SCANCODE_P, 'p'},
    {SDL_SCANCODE_Q, 'q'},
    {SDL_SCANCODE_R, 'r'},
    {SDL_SCANCODE_S, 's'},
    {SDL_SCANCODE_T, 't'},
    {SDL_SCANCODE_U, 'u'},
    {SDL_SCANCODE_V, 'v'},
    {SDL_SCANCODE_W, 'w'},
    {SDL_SCANCODE_X, 'x'},
    {SDL_SCANCODE_Y, 'y'},
    {SDL_SCANCODE_Z, 'z'},

    {SDL_SCANCODE_1, '1'},
    {SDL_SCANCODE_2, '2'},
    {SDL_SCANCODE_3, '3'},
    {SDL_SCANCODE_4, '4'},
    {SDL_SCANCODE_5, '5'},
    {SDL_SCANCODE_6, '6'},
    {SDL_SCANCODE_7, '7'},
    {SDL_SCANCODE_8, '8'},
    {SDL_SCANCODE_9, '9'},
    {SDL_SCANCODE_0, '0'},

    {SDL_SCANCODE_MINUS, '-'},
    {SDL_SCANCODE_EQUALS, '='},
    {SDL_SCANCODE_LEFTBRACKET, '['},
    {SDL_SCANCODE_RIGHTBRACKET, ']'},
    {SDL_SCANCODE_SEMICOLON, ';'},
    {SDL_SCANCODE_APOSTROPHE, KeyQuote},
    {SDL_SCANCODE_BACKSLASH, '\\'},
    // ISO keyboards report the key left of Return here; it is the same key.
    {SDL_SCANCODE_NONUSHASH, '\\'},
    {SDL_SCANCODE_COMMA, ','},
    {SDL_SCANCODE_PERIOD, '.'},
    {SDL_SCANCODE_SLASH, '/'},

    {SDL_SCANCODE_RETURN, KeyReturn},
    {SDL_SCANCODE_TAB, KeyTab},
    {SDL_SCANCODE_SPACE, KeySpace},
    {SDL_SCANCODE_BACKSPACE, KeyBackspace},
    {SDL_SCANCODE_ESCAPE, KeyEscape},
    {SDL_SCANCODE_DELETE, KeyDelete},

    {SDL_SCANCODE_KP_0, KeyPad0},
    {SDL_SCANCODE_KP_1, KeyPad0 + 1},
    {SDL_SCANCODE_KP_2, KeyPad0 + 2},
    {SDL_SCANCODE_KP_3, KeyPad0 + 3},
    {SDL_SCANCODE_KP_4, KeyPad0 + 4},
    {SDL_SCANCODE_KP_5, KeyPad0 + 5},
    {SDL_SCANCODE_KP_6, KeyPad0 + 6},
    {SDL_SCANCODE_KP_7, KeyPad0 + 7},
    {SDL_SCANCODE_KP_8, KeyPad0 + 8},
    {SDL_SCANCODE_KP_9, KeyPad9},
    {SDL_SCANCODE_KP_PERIOD, KeyPadPoint},
    {SDL_SCANCODE_KP_DIVIDE, KeyPadDivide},
    {SDL_SCANCODE_KP_MULTIPLY, KeyPadMultiply},
    {SDL_SCANCODE_KP_MINUS, KeyPadMinus},
    {SDL_SCANCODE_KP_PLUS, KeyPadPlus},
    {SDL_SCANCODE_KP_ENTER, KeyPadEnter},

    {SDL_SCANCODE_UP, KeyArrowUp},
    {SDL_SCANCODE_DOWN, KeyArrowDown},
    {SDL_SCANCODE_RIGHT, KeyArrowRight},
    {SDL_SCANCODE_LEFT, KeyArrowLeft},
    {SDL_SCANCODE_HOME, KeyHome},
    {SDL_SCANCODE_END, KeyEnd},
    {SDL_SCANCODE_PAGEUP, KeyPageUp},
    {SDL_SCANCODE_PAGEDOWN, KeyPageDown},

    {SDL_SCANCODE_F1, KeyF1},
    {SDL_SCANCODE_F2, KeyF2},
    {SDL_SCANCODE_F3, KeyF3},
    {SDL_SCANCODE_F4, KeyF4},
    {SDL_SCANCODE_F5, KeyF5},
    {SDL_SCANCODE_F6, KeyF6},
    {SDL_SCANCODE_F7, KeyF7},
    {SDL_SCANCODE_F8, KeyF8},
    {SDL_SCANCODE_PRINTSCREEN, KeyPrint},
};

// Every mapped scancode must have a slot in the table.
constexpr bool MappingsFitTable()
{
    // The cast to unsigned makes a negative scancode fail the test as well.
    for (const KeyMapping& m : kKeyMappings)
        if (static_cast<unsigned>(m.code) >= InputOSX::kKeyTableSize)
            return false;
    return true;
}
// The constructor writes to the table without a bounds check and relies on this one at compile
// time.
static_assert(MappingsFitTable(), "a mapped scancode lies outside the key table");

// The wheel delta is queued in hundredths.
constexpr float kWheelUnitsPerDelta = 100.0f;

} // namespace

InputOSX::InputOSX(InputListener* listener, CoordConverter* converter) : mListener(listener), mConverter(converter)
{
    // The whole table is cleared first, so a scancode without a mapping reads as KeyNone.
    for (int& key : mKeyTable)
        key = KeyNone;
    // SDL_SCANCODE_A is 4, so slot 4 receives 'a', which is 97.
    for (const KeyMapping& m : kKeyMappings)
        mKeyTable[m.code] = m.key;
}

void InputOSX::Queue(const tInputEvent& e)
{
    // A frame that takes long (a level loading) while input floods in: the
    // queue stays bounded, the newest events go.
    if (mEvents.size() >= kMaxQueuedEvents) {
        // Counted here and reported by the next ProcessEvents, which keeps a flood from writing a
        // log line per event.
        ++mDropped;
        return;
    }
    mEvents.push_back(e);
}

void InputOSX::QueueKey(int type, unsigned short code)
{
    // Codes outside the table are dropped here and do not count in mDropped; unmapped codes inside
    // it go on with key 0.
    if (code >= kKeyTableSize)
        return;
    tInputEvent e;
    e.type = type;
    e.key = mKeyTable[code];
    Queue(e);
}

void InputOSX::OnKeyDown(unsigned short code)
{
    QueueKey(EventKeyDown, code);
}

void InputOSX::OnKeyUp(unsigned short code)
{
    QueueKey(EventKeyUp, code);
}

void InputOSX::OnKeyChar(unsigned short unit)
{
    tInputEvent e;
    e.type = EventChar;
    // A character above U+FFFF takes two UTF-16 units, so it travels as two events and reaches the
    // listener as two KeyChar calls.
    e.value = unit;
    Queue(e);
}

void InputOSX::QueueMouse(int type, const math::Point2<float>& point)
{
    // Without a converter the window point is queued unchanged.
    math::Point2<float> game = mConverter ? mConverter->RealPointToGame(point) : point;
    tInputEvent e;
    e.type = type;
    e.x = game.x;
    e.y = game.y;
    Queue(e);
}

void InputOSX::OnMouseDown(const math::Point2<float>& point)
{
    // The event has no field for the button; ProcessEvents reports presses and releases as the
    // left one.
    QueueMouse(EventMouseDown, point);
}

void InputOSX::OnMouseUp(const math::Point2<float>& point)
{
    QueueMouse(EventMouseUp, point);
}

void InputOSX::OnMouseMove(const math::Point2<float>& point)
{
    QueueMouse(EventMouseMove, point);
}

void InputOSX::OnMouseDrag(const math::Point2<float>& point)
{
    QueueMouse(EventMouseDrag, point);
}

short InputOSX::WheelUnits(float delta)
{
    // Clamped before narrowing, so a large delta never flips direction.
    float units = std::trunc(delta * kWheelUnitsPerDelta);
    // NaN compares false with both limits below and would reach the cast, whose result is then
    // undefined.
    if (std::isnan(units))
        return 0;
    // A delta of 400 gives 40000 units and is held at 32767; -400 is held at -32768.
    if (units >= static_cast<float>(std::numeric_limits<short>::max()))
        return std::numeric_limits<short>::max();
    if (units <= static_cast<float>(std::numeric_limits<short>::min()))
        return std::numeric_limits<short>::min();
    return static_cast<short>(units);
}

void InputOSX::OnMouseWheel(float delta)
{
    tInputEvent e;
    e.type = EventMouseWheel;
    // The signed amount is stored as its 16-bit pattern: a delta of -1.5 gives -150, kept as
    // 65386.
    e.value = static_cast<uint16_t>(WheelUnits(delta));
    Queue(e);
}

void InputOSX::ProcessEvents()
{
    // Reported once per drain, then reset. Events dropped while the listener runs below are
    // counted for the next call.
    if (mDropped > 0) {
        LOG_LINE(L"input: %u events dropped, more came in than a frame takes") % mDropped;
        mDropped = 0;
    }
    while (!mEvents.empty()) {
        // Taken off before delivery: the listener may append to the queue.
        tInputEvent e = mEvents.front();
        mEvents.pop_front();
        // With no listener the events are still taken off, so the queue cannot fill up and start
        // dropping.
        if (!mListener)
            continue;
        const math::Point2<float> point{e.x, e.y};
        switch (e.type) {
        // An unmapped key arrives as KeyNone, so a listener must expect that value.
        case EventKeyDown: mListener->KeyDown(static_cast<KeyboardButton>(e.key)); break;
        case EventKeyUp: mListener->KeyUp(static_cast<KeyboardButton>(e.key)); break;
        case EventChar: mListener->KeyChar(static_cast<wchar_t>(e.value)); break;
        case EventMouseDown: mListener->MouseDown(point, MouseButtonLeft); break;
        case EventMouseUp: mListener->MouseUp(point, MouseButtonLeft); break;
        case EventMouseMove: mListener->MouseMove(point); break;
        case EventMouseDrag: mListener->MouseDrag(point); break;
        // The wheel carries no position.
        case EventMouseWheel:
            // The cast to short restores the sign: 65386 becomes -150 again.
            mListener->MouseWheel(math::Point2<float>{0.0f, 0.0f}, static_cast<short>(e.value));
            break;
        default: break;
        }
    }
}

} // namespace input
