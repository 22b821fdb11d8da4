/*
 * Turns notifications into strings of the form name:event that tests can compare as one list. An
 * override passes its event to Note, which appends the entry to the caller's journal and then
 * answers 1 if the event is the one chosen in mFailOn, otherwise 0. The constructors hook the
 * listeners to the widgets, and the destructors of RectWidget and TestFrame unhook them again. The
 * journal and the flags behind mDestroyed belong to the test and must outlive the objects that
 * point to them.
 */
#pragma once
// Widgets, frames and listeners shared by the widget tests: a listener that
// writes every notification it gets into a shared journal (and can fail a
// chosen one), a widget whose layer is a hit rectangle, and a board that
// journals its own mouse events.
#include <functional>
#include <string>
#include <vector>

#include "layer/RectHitLayer.h"
#include "widget/BaseBoard.h"
#include "widget/Frame.h"
#include "widget/FrameManager.h"
#include "widget/Widget.h"
#include "widget/WidgetHitTestListener.h"
#include "widget/WidgetListener.h"

namespace widget_test {

// Entries stand in the order in which they were written, so comparing two journals also checks the
// order of the notifications.
typedef std::vector<std::string> Journal;

// Puts the new state into the event name, so that Over1 and Over0 are different entries and
// mFailOn can pick one of them.
inline std::string Flag(bool value)
{
    return value ? "1" : "0";
}

class RecordingListener : public widget::WidgetListener
{
public:
    RecordingListener(std::string name, Journal* journal) : mName(std::move(name)), mJournal(journal) {}

    ZUResultEnum Update(float) override { return Note("Update"); }
    ZUResultEnum PreDraw(render::Graphics*, layer::Layer*) override { return Note("PreDraw"); }
    ZUResultEnum PostDraw(render::Graphics*, layer::Layer*) override { return Note("PostDraw"); }
    ZUResultEnum OnAddedToFrame() override { return Note("AddedToFrame"); }
    ZUResultEnum OnRemovedFromFrame() override { return Note("RemovedFromFrame"); }
    ZUResultEnum OnAddedToFrameManager() override { return Note("AddedToFrameManager"); }
    ZUResultEnum OnRemovedFromFrameManager() override { return Note("RemovedFromFrameManager"); }
    ZUResultEnum OnSetOver(bool v) override { return Note("Over" + Flag(v)); }
    ZUResultEnum OnSetChildOver(bool v) override { return Note("ChildOver" + Flag(v)); }
    ZUResultEnum OnSetDisabled(bool v) override { return Note("Disabled" + Flag(v)); }
    ZUResultEnum OnSetParentDisabled(bool v) override { return Note("ParentDisabled" + Flag(v)); }
    // The key's number becomes part of the name: KeyReturn gives KeyDown13, and the character a
    // gives KeyChar97.
    ZUResultEnum OnKeyDown(input::KeyboardButton k) override { return Note("KeyDown" + std::to_string(k)); }
    ZUResultEnum OnKeyChar(wchar_t c) override { return Note("KeyChar" + std::to_string(c)); }
    ZUResultEnum OnDragMouseDown(const widget::DragInfo& i, const math::Point3& p, input::MouseButton b) override
    {
        Note("DragDown");
        // The base class is still called after the entry is written, so a recorded widget keeps
        // the normal drag behavior.
        return widget::WidgetListener::OnDragMouseDown(i, p, b);
    }
    ZUResultEnum OnDragMouseUp(const widget::DragInfo& i, const math::Point3& p, input::MouseButton b) override
    {
        // Stored before Note can fail, so the point is there for a test even when the event is
        // made to fail.
        mLastDragPoint = p;
        const ZUResultEnum r = Note("DragUp");
        // A chosen failure is returned at once, and the base class then does not see the event.
        return r != 0 ? r : widget::WidgetListener::OnDragMouseUp(i, p, b);
    }
    ZUResultEnum OnDragMouseDrag(const widget::DragInfo& i, const math::Point3& p) override
    {
        mLastDragPoint = p;
        const ZUResultEnum r = Note("DragDrag");
        return r != 0 ? r : widget::WidgetListener::OnDragMouseDrag(i, p);
    }

    // The entry is written first, so a failing notification also shows up in the journal. A null
    // journal records nothing, but mFailOn still works.
    ZUResultEnum Note(const std::string& what)
    {
        if (mJournal != nullptr)
            mJournal->push_back(mName + ":" + what);
        return what == mFailOn ? 1 : 0;
    }

    std::string mName;
    Journal* mJournal;
    // A notification of this name answers 1.
    std::string mFailOn;
    math::Point3 mLastDragPoint;
};

// A widget whose layer is a hit rectangle of w x h at (x, y) in its parent
// layer, with a journaling listener and a widget hit-test listener.
class RectWidget : public widget::Widget
{
public:
    // The default size of 0 suits tests that look only at the tree and need no hits.
    RectWidget(std::string name, Journal* journal, float x = 0, float y = 0, float w = 0, float h = 0)
        : mRecorder(std::move(name), journal), mHitListener(this)
    {
        mRect = new layer::RectHitLayer;
        // The rectangle starts at the layer's own origin and the place comes from SetPosition, so
        // hit points are local: in a widget at 70, a point at 75 in the parent is at 5.
        mRect->mRect = math::Rect<float>(0, 0, w, h);
        mRect->SetPosition(x, y);
        SetLayer(mRect, true, true);
        SetWidgetListener(&mRecorder, true);
        mRect->mHitTestListener = &mHitListener;
    }
    // Members are destroyed after this body but before the Widget base. Both listeners are
    // members, so they are unhooked here, or the base destructor and the layer could still call
    // objects that no longer exist.
    ~RectWidget() override
    {
        if (mDestroyed != nullptr)
            *mDestroyed = true;
        SetWidgetListener(nullptr, false);
        mRect->mHitTestListener = nullptr;
    }

    // Created in the constructor and handed to SetLayer; this class does not delete it. The
    // destructor still uses it, so the layer has to live until then.
    layer::RectHitLayer* mRect;
    RecordingListener mRecorder;
    widget::WidgetHitTestListener mHitListener;
    // Optional. A test that lets other code delete the widget reads the flag instead of the
    // dangling pointer.
    bool* mDestroyed = nullptr;
};

// A plain frame over (x, y, w, h) with a journaling listener; its root
// layer has no hit-test listener, so it handles nothing by itself.
class TestFrame : public widget::Frame
{
public:
    TestFrame(std::string name, Journal* journal, float x = 0, float y = 0, float w = 0, float h = 0)
        : mRecorder(std::move(name), journal)
    {
        SetRect(math::Rect<float>(x, y, w, h));
        SetWidgetListener(&mRecorder, true);
    }
    ~TestFrame() override
    {
        if (mDestroyed != nullptr)
            *mDestroyed = true;
        // mRecorder is destroyed before the Frame base, so it must be unhooked first. What the
        // base destructor does after that is not journaled.
        SetWidgetListener(nullptr, false);
    }
    // Activation is an override of the frame and not a listener call. Sending it through the
    // recorder keeps it in the same journal and lets mFailOn pick it.
    ZUResultEnum OnSetActive() override { return mRecorder.Note("Active"); }
    ZUResultEnum OnSetInactive() override { return mRecorder.Note("Inactive"); }

    RecordingListener mRecorder;
    bool* mDestroyed = nullptr;
};

// A board that journals its own widget mouse events with their points.
class TestBoard : public widget::BaseBoard
{
public:
    // The board handles its events in its own overrides and attaches no separate listener, so its
    // destructor has nothing to unhook.
    TestBoard(std::string name, Journal* journal, float x = 0, float y = 0, float w = 0, float h = 0)
        : mName(std::move(name)), mJournal(journal)
    {
        SetRect(math::Rect<float>(x, y, w, h));
    }
    ~TestBoard() override
    {
        if (mDestroyed != nullptr)
            *mDestroyed = true;
    }

    ZUResultEnum OnWidgetMouseDown(const math::Point3& p, input::MouseButton) override { return Note("Down", p); }
    ZUResultEnum OnWidgetMouseUp(const math::Point3& p, input::MouseButton) override { return Note("Up", p); }
    ZUResultEnum OnWidgetMouseMove(const math::Point3& p) override { return Note("Move", p); }
    ZUResultEnum OnWidgetMouseDrag(const math::Point3& p) override { return Note("Drag", p); }
    ZUResultEnum OnWidgetMouseWheel(const math::Point3& p, short) override { return Note("Wheel", p); }
    ZUResultEnum OnSetActive() override { return Note("Active"); }
    ZUResultEnum OnSetInactive() override { return Note("Inactive"); }
    ZUResultEnum Update(float) override { return Note("Update"); }
    // Written as Draw, not as PreDraw as in RecordingListener.
    ZUResultEnum PreDraw(render::Graphics*, layer::Layer*) override { return Note("Draw"); }
    ZUResultEnum OnAddedToFrameManager() override
    {
        // An empty std::function throws when called, hence the test. The hook runs before the
        // entry is written, so entries caused directly by the hook come first.
        if (mOnAdded)
            mOnAdded();
        return Note("AddedToFrameManager");
    }
    ZUResultEnum OnRemovedFromFrameManager() override { return Note("RemovedFromFrameManager"); }
    ZUResultEnum OnKeyDown(input::KeyboardButton k) override { return Note("KeyDown" + std::to_string(k)); }

    // Works as in RecordingListener: write first, then decide about the failure.
    ZUResultEnum Note(const std::string& what)
    {
        if (mJournal != nullptr)
            mJournal->push_back(mName + ":" + what);
        return what == mFailOn ? 1 : 0;
    }
    ZUResultEnum Note(const std::string& what, const math::Point3& p)
    {
        // Keeps the exact point, because the entry below cuts the coordinates to whole numbers:
        // (5.9, 6.2) is written as (5,6).
        mLastPoint = p;
        // The text handed on includes the point, so mFailOn has to name it too, as in Move(10,10).
        return Note(what + "(" + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)) +
                    ")");
    }

    std::string mName;
    Journal* mJournal;
    std::string mFailOn;
    math::Point3 mLastPoint;
    bool* mDestroyed = nullptr;
    std::function<void()> mOnAdded;
};

inline math::Point2<float> P(float x, float y)
{
    return math::Point2<float>(x, y);
}

// The journal entries that start with prefix.
inline Journal Only(const Journal& journal, const std::string& prefix)
{
    Journal out;
    for (const std::string& line : journal)
        if (line.compare(0, prefix.size(), prefix) == 0)
            out.push_back(line);
    return out;
}

// The journal entries that contain part.
inline Journal Containing(const Journal& journal, const std::string& part)
{
    Journal out;
    for (const std::string& line : journal)
        if (line.find(part) != std::string::npos)
            out.push_back(line);
    return out;
}

} // namespace widget_test
