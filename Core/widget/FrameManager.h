#pragma once
// The stack of the application's frames, bottom first, in three bands:
// normal frames, then always-on-top frames, then modal frames. Mouse events
// go from the top down (a modal frame is the last one asked), key events to
// the active frame; one drag at a time captures every mouse event.
//
// Frames are added and removed from inside event handlers and updates while
// the stack is walked, so requests can be deferred: they wait in double
// buffered queues for the manager's update, which also deletes the widgets
// handed over by Widget::SafeDelete. The manager owns none of its frames;
// removals delete them when asked to.
#include <vector>

#include "Input/InputTypes.h"
#include "base/DeferredDeleteManager.h"
#include "base/Task.h"
#include "base/ZUResultEnum.h"
#include "math/Point2.h"
#include "widget/DragInfo.h"

namespace render {
class Graphics;
}

namespace widget {

class CursorWidget;
class Frame;
class Widget;

enum EFrameType
{
    FrameTypeNormal = 0,
    FrameTypeAlwaysOnTop = 1,
    FrameTypeModal = 2,
};

class FrameManager : public base::Task, public base::DeferredDeleteManager
{
public:
    struct FrameEntry
    {
        Frame* mFrame;
        EFrameType mType;
    };
    struct AddFrameData
    {
        Frame* mFrame;
        EFrameType mType;
        bool mActivate;
    };
    struct RemoveFrameData
    {
        Frame* mFrame;
        bool mDelete;
    };

    FrameManager();
    // Runs the pending deferred deletions and deletes the child tasks and an
    // owned cursor. Frames still in the stack are not deleted; they only
    // forget the manager.
    ~FrameManager() override;

    // A frame that is already in the stack is refused (logged, 1); a
    // deferred request is queued and returns 0.
    ZUResultEnum AddFrame(Frame* frame, bool alwaysOnTop, bool activate, bool deferred);
    ZUResultEnum AddModalFrame(Frame* frame, bool deferred);
    // A frame that is not in the stack re-evaluates the hover state and
    // gives 1. A drag of a widget of the removed frame ends.
    ZUResultEnum RemoveFrame(Frame* frame, bool deleteFrame, bool deferred);
    // del: every frame is deleted, those still waiting to join the stack
    // too; removeWidgets: each frame's widget tree is deleted first (with
    // del) or emptied.
    ZUResultEnum RemoveAllFrames(bool del, bool removeWidgets);

    ZUResultEnum SetActiveFrame(Frame* frame);
    ZUResultEnum SetOverFrame(Frame* frame);
    bool IsFrameAlwaysOnTop(const Frame* frame) const;
    bool IsFrameModal(const Frame* frame) const;
    bool IsFrameInStack(const Frame* frame) const;
    // Does nothing.
    ZUResultEnum SetFrameAlwaysOnTop(Frame* frame, bool alwaysOnTop);

    ZUResultEnum StartDrag(const DragInfo& info);
    // rehup: a move is re-sent at the last cursor position, so that hover is
    // evaluated again without the drag.
    ZUResultEnum StopDrag(bool rehup);
    ZUResultEnum RehupMouse();
    // Moves the cursor widget there, without events.
    void SetLastCursorPos(const math::Point2<float>& point);
    void SetCursor(CursorWidget* cursor, bool owns);

    // Bottom first, then the cursor widget.
    ZUResultEnum DrawAll(render::Graphics* graphics);

    ZUResultEnum MouseDown(const math::Point2<float>& point, input::MouseButton button);
    ZUResultEnum MouseUp(const math::Point2<float>& point, input::MouseButton button);
    ZUResultEnum MouseDoubleClick(const math::Point2<float>& point, input::MouseButton button);
    ZUResultEnum MouseMove(const math::Point2<float>& point);
    ZUResultEnum MouseDrag(const math::Point2<float>& point);
    // The wheel's point is not a cursor position: it leaves the last one.
    ZUResultEnum MouseWheel(const math::Point2<float>& point, short units);
    ZUResultEnum KeyDown(input::KeyboardButton key);
    ZUResultEnum KeyUp(input::KeyboardButton key);
    ZUResultEnum KeyChar(wchar_t character);
    // The first touch stands for the mouse; an empty list does nothing.
    ZUResultEnum TouchesBegan(input::Touch** touches, int count);
    ZUResultEnum TouchesMoved(input::Touch** touches, int count);
    ZUResultEnum TouchesEnded(input::Touch** touches, int count);
    ZUResultEnum TouchesCancelled(input::Touch** touches, int count);

    Frame* GetActiveFrame() const { return mActiveFrame; }
    Frame* GetOverFrame() const { return mOverFrame; }
    const std::vector<FrameEntry>& GetFrames() const { return mFrames; }
    const DragInfo& GetDragInfo() const { return mDragInfo; }
    const math::Point2<float>& GetLastCursorPos() const { return mLastCursorPos; }

    Frame* mActiveFrame = nullptr;
    Frame* mOverFrame = nullptr;
    std::vector<FrameEntry> mFrames;
    std::vector<AddFrameData> mAddQueues[2];
    int mAddQueueIndex = 0;
    std::vector<RemoveFrameData> mRemoveQueues[2];
    int mRemoveQueueIndex = 0;
    DragInfo mDragInfo;
    math::Point2<float> mLastCursorPos{0.0f, 0.0f};
    CursorWidget* mCursorWidget = nullptr;
    bool mOwnsCursor = false;

protected:
    // The frame widgets' updates, the cursor's, then the queued additions,
    // the queued removals and the deferred deletions.
    int DoUpdate(float dt) override;

private:
    friend class Frame;
    friend class Widget;

    enum EMouseKind
    {
        KindDown,
        KindUp,
        KindDoubleClick,
        KindMove,
        KindDrag,
        KindWheel,
    };

    ZUResultEnum PlaceFrame(Frame* frame, EFrameType type, bool activate);
    ZUResultEnum RouteMouse(EMouseKind kind, const math::Point2<float>& point, input::MouseButton button,
                            short units);
    ZUResultEnum ProcessAddQueues();
    ZUResultEnum ProcessRemoveQueues();
    bool IsQueuedForRemoval(const Frame* frame) const;
    // A frame destroyed while the manager still knows it.
    void ForgetFrame(Frame* frame);
    // A widget destroyed while it may be dragged.
    void ForgetWidget(Widget* widget);
    int FindFrame(const Frame* frame) const;
};

} // namespace widget
