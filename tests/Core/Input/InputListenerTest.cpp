/*
 * Checks the text that the default bodies of the input listener write to the main log. The tracing
 * listener forwards its mouse and key calls to those bodies, and an output attached to the process
 * log keeps each printed line. The calls are made in a fixed order and the collected lines are
 * compared as a whole, so a missing, extra or reordered line fails the test.
 */
#include "Input/InputListener.h"

#include "base/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps what it receives; owned (and deleted at exit) by the main log.
class KeepingOutput : public base::LogOutput
{
public:
    void PrintString(const std::wstring& text) override { lines.push_back(text); }
    std::vector<std::wstring> lines;
};

// Calls the default bodies explicitly, as a tracing implementation would.
class TracingListener : public input::InputListener
{
public:
    int MouseDown(const math::Point2<float>& p, input::MouseButton b) override
    {
        // The qualified name calls the base body directly; a plain MouseDown here would call this
        // override again without end.
        return InputListener::MouseDown(p, b);
    }
    int MouseUp(const math::Point2<float>& p, input::MouseButton b) override { return InputListener::MouseUp(p, b); }
    int MouseDoubleClick(const math::Point2<float>& p, input::MouseButton b) override
    {
        return InputListener::MouseDoubleClick(p, b);
    }
    int MouseMove(const math::Point2<float>& p) override { return InputListener::MouseMove(p); }
    int MouseDrag(const math::Point2<float>& p) override { return InputListener::MouseDrag(p); }
    int MouseWheel(const math::Point2<float>& p, short u) override { return InputListener::MouseWheel(p, u); }
    // Mouse exit and the touch calls do not forward to the base, and the test expects no lines for
    // them.
    int MouseExit(const math::Point2<float>&) override { return 0; }
    int KeyDown(input::KeyboardButton k) override { return InputListener::KeyDown(k); }
    int KeyUp(input::KeyboardButton k) override { return InputListener::KeyUp(k); }
    int KeyChar(wchar_t ch) override { return InputListener::KeyChar(ch); }
    int TouchesBegan(input::Touch**, unsigned) override { return 0; }
    int TouchesMoved(input::Touch**, unsigned) override { return 0; }
    int TouchesEnded(input::Touch**, unsigned) override { return 0; }
    int TouchesCancelled(input::Touch**, unsigned) override { return 0; }
};

} // namespace

TEST(InputListenerTrace, DefaultBodiesWriteOneMainLogLineEach)
{
    // Allocated with new because the log takes ownership, so the test must not delete it.
    auto* out = new KeepingOutput;
    base::ProcessLog().AddTextOutput(out);
    out->lines.clear(); // the output's head line

    TracingListener l;
    // Chosen to show that coordinates are cut toward zero: 12.9 prints as 12 and -3.7 as -3, where
    // rounding down would give -4.
    const math::Point2<float> p{12.9f, -3.7f};
    EXPECT_EQ(l.MouseDown(p, input::MouseButtonLeft), 0);
    EXPECT_EQ(l.MouseUp(p, input::MouseButtonRight), 0);
    // The value 2 is neither the left nor the right button here, so the line ends with an empty
    // button name.
    EXPECT_EQ(l.MouseDoubleClick(p, static_cast<input::MouseButton>(2)), 0);
    EXPECT_EQ(l.MouseMove(p), 0);
    EXPECT_EQ(l.MouseDrag(p), 0);
    EXPECT_EQ(l.MouseWheel(p, -120), 0);
    // Escape shows up as empty quotes in the expected lines, while the character 'q' below is
    // printed as itself.
    EXPECT_EQ(l.KeyDown(input::KeyEscape), 0);
    EXPECT_EQ(l.KeyUp(input::KeyEscape), 0);
    EXPECT_EQ(l.KeyChar(L'q'), 0);

    const std::vector<std::wstring> expected = {
        L"MouseDown(12 : -3, left)\n",
        L"MouseUp(12 : -3, right)\n",
        L"MouseDoubleClick(12 : -3, )\n",
        L"MouseMove(12 : -3)\n",
        L"MouseDrag(12 : -3)\n",
        L"MouseWheel(12 : -3, -120 units)\n",
        L"KeyDown('')\n",
        L"KeyUp('')\n",
        L"KeyChar('q')\n",
    };
    EXPECT_EQ(out->lines, expected);
}
