/*
 * Tests the queue that sits between platform input events and an input listener. The On... calls
 * translate and store events, converting mouse points and key codes at that moment, and
 * ProcessEvents later delivers them to the listener in arrival order until the queue is empty. A
 * recording listener flattens each delivery into a comparable record, and a converter with
 * adjustable scale and offset shows when the conversion happens. The key table is checked in both
 * directions: listed scancodes give their codes, and the remaining ones below the table size give
 * 0.
 */
#include "Input/InputOSX.h"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

using input::InputOSX;

namespace {

// One delivered call, flattened for comparison.
struct Call
{
    // Name of the listener method that was called; the touch methods share one name.
    std::string op;
    int arg = 0; // key, button, character or wheel units
    float x = 0.0f;
    float y = 0.0f;

    // Exact float comparison is fine here because the expected coordinates, such as 6.5 and -151,
    // are represented exactly.
    bool operator==(const Call& o) const { return op == o.op && arg == o.arg && x == o.x && y == o.y; }
};

// Lets the test framework print readable calls when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Call& c)
{
    return os << c.op << "(" << c.arg << ", " << c.x << ", " << c.y << ")";
}

// Turns each listener method into one entry of calls. Methods without a point leave x and y at 0,
// and methods without a button, key, character or wheel value leave arg at 0.
class RecordingListener : public input::InputListener
{
public:
    std::vector<Call> calls;
    // Runs after each recorded call; lets a test feed the queue mid-delivery.
    std::function<void(const Call&)> onCall;

    int MouseDown(const math::Point2<float>& p, input::MouseButton b) override { return Record({"MouseDown", b, p.x, p.y}); }
    int MouseUp(const math::Point2<float>& p, input::MouseButton b) override { return Record({"MouseUp", b, p.x, p.y}); }
    int MouseDoubleClick(const math::Point2<float>& p, input::MouseButton b) override { return Record({"MouseDoubleClick", b, p.x, p.y}); }
    int MouseMove(const math::Point2<float>& p) override { return Record({"MouseMove", 0, p.x, p.y}); }
    int MouseDrag(const math::Point2<float>& p) override { return Record({"MouseDrag", 0, p.x, p.y}); }
    int MouseWheel(const math::Point2<float>& p, short units) override { return Record({"MouseWheel", units, p.x, p.y}); }
    int MouseExit(const math::Point2<float>& p) override { return Record({"MouseExit", 0, p.x, p.y}); }
    int KeyDown(input::KeyboardButton k) override { return Record({"KeyDown", k}); }
    int KeyUp(input::KeyboardButton k) override { return Record({"KeyUp", k}); }
    int KeyChar(wchar_t ch) override { return Record({"KeyChar", static_cast<int>(ch)}); }
    int TouchesBegan(input::Touch**, unsigned) override { return Record({"Touches"}); }
    int TouchesMoved(input::Touch**, unsigned) override { return Record({"Touches"}); }
    int TouchesEnded(input::Touch**, unsigned) override { return Record({"Touches"}); }
    int TouchesCancelled(input::Touch**, unsigned) override { return Record({"Touches"}); }

private:
    int Record(const Call& c)
    {
        // Stored before the hook runs, so the entry that triggered the hook is already in place if
        // the hook looks at the list or feeds the queue.
        calls.push_back(c);
        if (onCall)
            onCall(c);
        // A failure code: the queue must carry on regardless.
        return 1;
    }
};

// Game point = window point * scale + offset.
class ScalingConverter : public input::CoordConverter
{
public:
    float scale = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;

    math::Point2<float> RealPointToGame(const math::Point2<float>& p) override
    {
        // The scale is applied first: x = 10 with scale 2 and offset -171 gives 20 - 171 = -151.
        return {p.x * scale + offsetX, p.y * scale + offsetY};
    }
    // Rotation leaves the point as it is, so the expected values depend on scale and offset alone.
    math::Point2<float> RotateCoords(const math::Point2<float>& p, input::ERotateCoordAng) override { return p; }
};

// Fresh listener, converter and queue for each test. The queue is given pointers to the other two,
// so it is declared after them and destroyed before them.
struct InputQueue : ::testing::Test
{
    RecordingListener listener;
    ScalingConverter converter;
    InputOSX queue{&listener, &converter};

    // Sends one key press through the queue and returns the key code the listener got. The result
    // is -1 unless exactly one call arrived, which keeps a dropped event apart from a delivered
    // code 0.
    int KeyDownCode(unsigned short code)
    {
        // Removes calls from earlier presses, since the table tests use this helper many times on
        // one listener.
        listener.calls.clear();
        queue.OnKeyDown(code);
        queue.ProcessEvents();
        return listener.calls.size() == 1 ? listener.calls[0].arg : -1;
    }
};

// The key table row by row, each platform key named by its position.
struct KeyRow
{
    // Label printed on failure to show which row is wrong.
    const char* what;
    // Paired by index: codes[i] must be reported as keys[i], so both lists need the same length
    // and order.
    std::vector<SDL_Scancode> codes;
    std::vector<int> keys;
};

const std::vector<KeyRow>& KeyRows()
{
    // Built once on first use and shared by the two table tests, so the list of mapped keys can't
    // differ between them.
    static const std::vector<KeyRow> rows = {
        {"letters asdfhgzxcv",
         {SDL_SCANCODE_A, SDL_SCANCODE_S, SDL_SCANCODE_D, SDL_SCANCODE_F, SDL_SCANCODE_H, SDL_SCANCODE_G,
          SDL_SCANCODE_Z, SDL_SCANCODE_X, SDL_SCANCODE_C, SDL_SCANCODE_V},
         {97, 115, 100, 102, 104, 103, 122, 120, 99, 118}},
        {"letters bqweryt",
         {SDL_SCANCODE_B, SDL_SCANCODE_Q, SDL_SCANCODE_W, SDL_SCANCODE_E, SDL_SCANCODE_R, SDL_SCANCODE_Y,
          SDL_SCANCODE_T},
         {98, 113, 119, 101, 114, 121, 116}},
        {"digits, equals and minus",
         {SDL_SCANCODE_1, SDL_SCANCODE_2, SDL_SCANCODE_3, SDL_SCANCODE_4, SDL_SCANCODE_6, SDL_SCANCODE_5,
          SDL_SCANCODE_EQUALS, SDL_SCANCODE_9, SDL_SCANCODE_7, SDL_SCANCODE_MINUS, SDL_SCANCODE_8, SDL_SCANCODE_0},
         {49, 50, 51, 52, 54, 53, 61, 57, 55, 45, 56, 48}},
        {"brackets and ouip",
         {SDL_SCANCODE_RIGHTBRACKET, SDL_SCANCODE_O, SDL_SCANCODE_U, SDL_SCANCODE_LEFTBRACKET, SDL_SCANCODE_I,
          SDL_SCANCODE_P},
         {93, 111, 117, 91, 105, 112}},
        {"return, home row, punctuation, nm",
         {SDL_SCANCODE_RETURN, SDL_SCANCODE_L, SDL_SCANCODE_J, SDL_SCANCODE_APOSTROPHE, SDL_SCANCODE_K,
          SDL_SCANCODE_SEMICOLON, SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_COMMA, SDL_SCANCODE_SLASH, SDL_SCANCODE_N,
          SDL_SCANCODE_M, SDL_SCANCODE_PERIOD},
         // The quote key reports the double quote, 34.
         {13, 108, 106, 34, 107, 59, 92, 44, 47, 110, 109, 46}},
        {"tab, space, backspace, escape",
         {SDL_SCANCODE_TAB, SDL_SCANCODE_SPACE, SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_ESCAPE},
         {9, 32, 8, 27}},
        {"keypad operators",
         {SDL_SCANCODE_KP_PERIOD, SDL_SCANCODE_KP_MULTIPLY, SDL_SCANCODE_KP_PLUS, SDL_SCANCODE_KP_DIVIDE,
          SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_KP_MINUS},
         {266, 268, 270, 267, 271, 269}},
        {"keypad digits",
         {SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_3, SDL_SCANCODE_KP_4,
          SDL_SCANCODE_KP_5, SDL_SCANCODE_KP_6, SDL_SCANCODE_KP_7, SDL_SCANCODE_KP_8, SDL_SCANCODE_KP_9},
         {256, 257, 258, 259, 260, 261, 262, 263, 264, 265}},
        {"F5 F6 F7 F3 F8",
         {SDL_SCANCODE_F5, SDL_SCANCODE_F6, SDL_SCANCODE_F7, SDL_SCANCODE_F3, SDL_SCANCODE_F8},
         {286, 287, 288, 284, 289}},
        {"print key", {SDL_SCANCODE_PRINTSCREEN}, {316}},
        {"navigation block and F4 F2 F1",
         {SDL_SCANCODE_HOME, SDL_SCANCODE_PAGEUP, SDL_SCANCODE_DELETE, SDL_SCANCODE_F4, SDL_SCANCODE_END,
          SDL_SCANCODE_F2, SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_F1},
         {278, 280, 127, 285, 279, 283, 281, 282}},
        {"arrows",
         {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_DOWN, SDL_SCANCODE_UP},
         {276, 275, 274, 273}},
        // The same physical key as the backslash key on ISO keyboards.
        {"ISO hash key", {SDL_SCANCODE_NONUSHASH}, {92}},
    };
    return rows;
}

} // namespace

TEST_F(InputQueue, EveryRowOfTheKeyTable)
{
    for (const KeyRow& row : KeyRows())
    {
        // A fatal check, because the loop below indexes keys by the size of codes and would read
        // past the end if keys were shorter.
        ASSERT_EQ(row.codes.size(), row.keys.size()) << row.what;
        for (size_t i = 0; i < row.codes.size(); ++i)
            EXPECT_EQ(KeyDownCode(static_cast<unsigned short>(row.codes[i])), row.keys[i])
                << row.what << ", scancode " << row.codes[i];
    }
}

TEST_F(InputQueue, KeysWithoutEntryStillQueueCodeZero)
{
    // Collects the scancodes that have an entry, so the loop below can test all the others without
    // a second list.
    std::map<unsigned, int> mapped;
    for (const KeyRow& row : KeyRows())
        for (size_t i = 0; i < row.codes.size(); ++i)
            mapped[row.codes[i]] = row.keys[i];

    for (unsigned code = 0; code < InputOSX::kKeyTableSize; ++code)
    {
        // Mapped codes are covered by the row test above.
        if (mapped.count(code))
            continue;
        // Expects 0 and not -1: a key without an entry still produces a KeyDown call, and only its
        // code is empty.
        EXPECT_EQ(KeyDownCode(static_cast<unsigned short>(code)), 0) << "scancode " << code;
    }

    // Named ones, kept at 0 on purpose: grave, the ISO key left of Z,
    // Insert, F9-F12 and above, keypad equals, Num Lock, Caps Lock, modifiers.
    for (SDL_Scancode code :
         {SDL_SCANCODE_GRAVE, SDL_SCANCODE_NONUSBACKSLASH, SDL_SCANCODE_INSERT, SDL_SCANCODE_F9, SDL_SCANCODE_F10,
          SDL_SCANCODE_F11, SDL_SCANCODE_F12, SDL_SCANCODE_F13, SDL_SCANCODE_KP_EQUALS, SDL_SCANCODE_NUMLOCKCLEAR,
          SDL_SCANCODE_CAPSLOCK, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RCTRL, SDL_SCANCODE_LGUI})
    {
        EXPECT_EQ(KeyDownCode(static_cast<unsigned short>(code)), 0) << "scancode " << code;
    }
}

TEST_F(InputQueue, KeyCodesFromTheTableSizeUpAreDropped)
{
    // 256 is the first code past the table, and 65535 is the largest an unsigned short can hold.
    // Neither press nor release may queue anything.
    for (unsigned short code : {256, 257, 511, 65535})
    {
        queue.OnKeyDown(code);
        queue.OnKeyUp(code);
    }
    queue.ProcessEvents();
    EXPECT_TRUE(listener.calls.empty());

    // 255 is the last code inside the table. It has no entry, so it arrives with code 0 instead of
    // being dropped.
    queue.OnKeyUp(255);
    queue.ProcessEvents();
    EXPECT_EQ(listener.calls, (std::vector<Call>{{"KeyUp", 0}}));
}

TEST_F(InputQueue, WheelValueIsTruncatedClampedAndHasNoPoint)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        // The wheel value is multiplied by 100 and cut toward zero: 0.019 gives 1.9 and then 1,
        // and 0.009 gives 0.9 and then 0.
        float delta;
        // Expected units, limited to the range of a 16-bit short, -32768 to 32767. Infinities go
        // to the nearest limit and a NaN becomes 0.
        int units;
    } cases[] = {
        {0.019f, 1},      {-0.019f, -1},     {0.0f, 0},       {0.009f, 0},      {1.0f, 100},
        {-2.5f, -250},    {327.67f, 32767},  {-327.68f, -32768},
        // Beyond 16 bits: clamped, never wrapped into the other direction.
        {400.0f, 32767},  {-400.0f, -32768}, {1e30f, 32767},  {-1e30f, -32768}, {inf, 32767},
        {-inf, -32768},   {std::nanf(""), 0},
    };
    for (const auto& c : cases)
    {
        // The listener lives through the whole loop, so old calls have to go before the exact
        // comparison.
        listener.calls.clear();
        queue.OnMouseWheel(c.delta);
        queue.ProcessEvents();
        EXPECT_EQ(listener.calls, (std::vector<Call>{{"MouseWheel", c.units, 0.0f, 0.0f}})) << "delta " << c.delta;
    }
}

TEST_F(InputQueue, WheelIgnoresTheCursorPoint)
{
    // Only the move is shifted: 10 + 50 = 60. The wheel call reports 0, 0, neither the last cursor
    // position nor the offset of 50 that converting an empty point would give.
    converter.offsetX = 50.0f;
    queue.OnMouseMove({10.0f, 20.0f});
    queue.OnMouseWheel(1.0f);
    queue.ProcessEvents();
    EXPECT_EQ(listener.calls, (std::vector<Call>{{"MouseMove", 0, 60.0f, 20.0f}, {"MouseWheel", 100, 0.0f, 0.0f}}));
}

TEST_F(InputQueue, MouseEventsAreConvertedWhenQueuedAndReportTheLeftButton)
{
    // Used for the first two events: 10 * 2 - 171 = -151 and 20 * 2 = 40 for the press, then -149
    // and 42 for the drag.
    converter.scale = 2.0f;
    converter.offsetX = -171.0f;
    queue.OnMouseDown({10.0f, 20.0f});
    queue.OnMouseDrag({11.0f, 21.0f});
    // A screen mode switch between queueing and delivery.
    converter.scale = 0.5f;
    // Applies to the events queued from here on: 12 * 0.5 = 6 and 22 * 0.5 = 11. If points were
    // converted at delivery, the press above would come out as 5, 10 instead.
    converter.offsetX = 0.0f;
    queue.OnMouseUp({12.0f, 22.0f});
    queue.OnMouseMove({13.0f, 23.0f});
    queue.ProcessEvents();

    // Press and release carry button 1, the left one. Drag and move have no button argument, so
    // their entries hold 0.
    EXPECT_EQ(listener.calls, (std::vector<Call>{
                                  {"MouseDown", 1, -151.0f, 40.0f},
                                  {"MouseDrag", 0, -149.0f, 42.0f},
                                  {"MouseUp", 1, 6.0f, 11.0f},
                                  {"MouseMove", 0, 6.5f, 11.5f},
                              }));
}

TEST_F(InputQueue, TypingAKeyDeliversDownCharUpInArrivalOrder)
{
    queue.OnKeyDown(SDL_SCANCODE_A);
    queue.OnKeyChar('A');
    queue.OnKeyUp(SDL_SCANCODE_A);
    queue.ProcessEvents();
    // The scancode is translated to lowercase 'a' for both down and up, while the character passes
    // through as the 'A' that was typed.
    EXPECT_EQ(listener.calls, (std::vector<Call>{{"KeyDown", 'a'}, {"KeyChar", 'A'}, {"KeyUp", 'a'}}));

    // The queue is drained: a second call delivers nothing.
    listener.calls.clear();
    // Delivered events must be gone, or the next call would repeat them.
    queue.ProcessEvents();
    EXPECT_TRUE(listener.calls.empty());
}

TEST_F(InputQueue, CharacterUnitsAreWidenedUnsigned)
{
    // Each 16-bit unit makes its own call, even the surrogate pair 0xD83D, 0xDE00, which is not
    // joined into one character. Widening through a signed type would turn 0xFFFF into -1.
    for (unsigned short unit : {0xE9, 0xD83D, 0xDE00, 0xFFFF})
        queue.OnKeyChar(unit);
    queue.ProcessEvents();
    EXPECT_EQ(listener.calls,
              (std::vector<Call>{{"KeyChar", 0xE9}, {"KeyChar", 0xD83D}, {"KeyChar", 0xDE00}, {"KeyChar", 0xFFFF}}));
}

TEST_F(InputQueue, EventsAddedDuringDeliveryArriveInTheSameCall)
{
    // Limits the feeding to the first KeyDown. The counter moves only for KeyDown calls, because
    // the name is compared first.
    int fed = 0;
    listener.onCall = [&](const Call& c) {
        if (c.op == "KeyDown" && fed++ == 0)
        {
            // Runs while ProcessEvents is still delivering the KeyDown, so the queue has to accept
            // new entries in the middle of its own loop.
            queue.OnMouseDown({1.0f, 2.0f});
            queue.OnKeyChar('x');
        }
    };
    queue.OnKeyDown(SDL_SCANCODE_ESCAPE);
    queue.OnKeyUp(SDL_SCANCODE_ESCAPE);
    queue.ProcessEvents();

    // The KeyUp was queued before delivery began, so it comes ahead of the two events added during
    // the KeyDown.
    EXPECT_EQ(listener.calls, (std::vector<Call>{
                                  {"KeyDown", 27},
                                  {"KeyUp", 27},
                                  {"MouseDown", 1, 1.0f, 2.0f},
                                  {"KeyChar", 'x'},
                              }));
}
