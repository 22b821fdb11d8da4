/*
 * Keeps the frames in one vector, bottom first, and passes updates, drawing and input on to them.
 * Immediate requests change the vector at once through PlaceFrame and RemoveFrame; deferred ones
 * wait in queues that DoUpdate empties after the frames have been updated. Mouse and touch events
 * share one path, RouteMouse: a dragged widget takes them, otherwise the frames are asked from the
 * top down. A result of 0 means success, and a nonzero result from a frame or widget usually ends
 * the walk and goes back to the caller. ForgetFrame and ForgetWidget drop the pointers to objects
 * that are being destroyed.
 */
#include "widget/FrameManager.h"

#include <algorithm>

#include "base/Log.h"
#include "base/Owned.h"
#include "layer/Layer.h"
#include "widget/CursorWidget.h"
#include "widget/Frame.h"

namespace widget {

FrameManager::FrameManager() : base::Task(false, false, true, false) {}

FrameManager::~FrameManager()
{
    // Runs first, while the members are still intact: the destructor of a widget in a managed
    // frame calls back into ForgetWidget.
    ProcessDeferredDeletable();
    DeleteChildTasks();
    mChilds.clear();
    base::DeleteAll(mPendingChilds);
    base::ResetOwned(mCursorWidget, mOwnsCursor);
    // The frames outlive the manager. With the back pointer cleared, a widget destroyed later does
    // not call ForgetWidget on a dead manager.
    for (const FrameEntry& entry : mFrames)
        entry.mFrame->mFrameManager = nullptr;
}

int FrameManager::FindFrame(const Frame* frame) const
{
    // The index is also the height in the stack, 0 being the bottom. Null gives -1, since
    // PlaceFrame lets no null in.
    for (size_t i = 0; i < mFrames.size(); ++i)
        if (mFrames[i].mFrame == frame)
            return static_cast<int>(i);
    return -1;
}

bool FrameManager::IsFrameInStack(const Frame* frame) const
{
    return FindFrame(frame) >= 0;
}

bool FrameManager::IsFrameAlwaysOnTop(const Frame* frame) const
{
    const int i = FindFrame(frame);
    return i >= 0 && mFrames[i].mType == FrameTypeAlwaysOnTop;
}

bool FrameManager::IsFrameModal(const Frame* frame) const
{
    const int i = FindFrame(frame);
    return i >= 0 && mFrames[i].mType == FrameTypeModal;
}

ZUResultEnum FrameManager::SetFrameAlwaysOnTop(Frame*, bool)
{
    return 0;
}

// Puts the frame at the top of its own band. With the stack normal, always-on-top, modal, a new
// normal frame is inserted at index 1, where the search meets the first entry that is not normal,
// and so lies above the old normal frame and below the other two.
ZUResultEnum FrameManager::PlaceFrame(Frame* frame, EFrameType type, bool activate)
{
    if (frame == nullptr)
        return 1;
    if (IsFrameInStack(frame)) {
        LOG_LINE(L"Frame manager: a frame that is already shown is not added again");
        return 1;
    }
    // The top entry has the highest band in use, so comparing with it tells whether a search is
    // needed at all. An empty stack counts as normal, which leaves the insertion point at the end.
    const EFrameType topType = mFrames.empty() ? FrameTypeNormal : mFrames.back().mType;
    // Insert before the first entry of a higher band, when there is one.
    std::vector<FrameEntry>::iterator at = mFrames.end();
    if (type == FrameTypeNormal && topType != FrameTypeNormal)
        at = std::find_if(mFrames.begin(), mFrames.end(),
                          [](const FrameEntry& e) { return e.mType != FrameTypeNormal; });
    else if (type == FrameTypeAlwaysOnTop && topType == FrameTypeModal)
        at =
            std::find_if(mFrames.begin(), mFrames.end(), [](const FrameEntry& e) { return e.mType == FrameTypeModal; });
    mFrames.insert(at, FrameEntry{frame, type});

    // Set before the call below, so that code run by SetFrameManager can already reach the manager
    // through the frame.
    frame->mFrameManager = this;
    const ZUResultEnum r = frame->SetFrameManager(this);
    if (r != 0)
        return r;
    if (activate)
        return SetActiveFrame(frame);
    return 0;
}

ZUResultEnum FrameManager::AddFrame(Frame* frame, bool alwaysOnTop, bool activate, bool deferred)
{
    if (frame == nullptr)
        return 1;
    const EFrameType type = alwaysOnTop ? FrameTypeAlwaysOnTop : FrameTypeNormal;
    if (deferred) {
        // Only null is refused here. Whether the frame is already in the stack is checked when the
        // queue is performed, so 0 means queued, not shown.
        mAddQueues[mAddQueueIndex].push_back(AddFrameData{frame, type, activate});
        return 0;
    }
    return PlaceFrame(frame, type, activate);
}

ZUResultEnum FrameManager::AddModalFrame(Frame* frame, bool deferred)
{
    if (frame == nullptr)
        return 1;
    if (deferred) {
        // The last value asks for activation. Key events go to the active frame alone, so a modal
        // frame gets them by being activated, not by its band.
        mAddQueues[mAddQueueIndex].push_back(AddFrameData{frame, FrameTypeModal, true});
        return 0;
    }
    return PlaceFrame(frame, FrameTypeModal, true);
}

// Both queues are searched, because the index flips during processing and a request may wait in
// either one.
bool FrameManager::IsQueuedForRemoval(const Frame* frame) const
{
    for (const std::vector<RemoveFrameData>& queue : mRemoveQueues)
        for (const RemoveFrameData& request : queue)
            if (request.mFrame == frame)
                return true;
    return false;
}

ZUResultEnum FrameManager::RemoveFrame(Frame* frame, bool deleteFrame, bool deferred)
{
    if (deferred) {
        // One request per frame: a second one (a dialog closed twice) would
        // meet a frame that the first has already removed or deleted.
        for (std::vector<RemoveFrameData>& queue : mRemoveQueues)
            for (RemoveFrameData& request : queue)
                if (request.mFrame == frame) {
                    // Requests merge, and deletion wins: a plain removal followed by one with
                    // deletion deletes the frame, and a later plain removal does not take that
                    // back.
                    request.mDelete = request.mDelete || deleteFrame;
                    return 0;
                }
        mRemoveQueues[mRemoveQueueIndex].push_back(RemoveFrameData{frame, deleteFrame});
        return 0;
    }

    // A failure of the re-sent move is returned in place of 1, which lets ProcessRemoveQueues tell
    // it from a frame that was merely absent.
    if (frame == nullptr || FindFrame(frame) < 0) {
        const ZUResultEnum r = RehupMouse();
        return r != 0 ? r : 1;
    }
    // The pointers are cleared directly, not through SetOverFrame and SetActiveFrame, so the frame
    // gets no SetActive(false) call and no other frame is activated in its place.
    if (mOverFrame == frame)
        mOverFrame = nullptr;
    if (mActiveFrame == frame)
        mActiveFrame = nullptr;
    // No move is re-sent, because the frame is still in the stack here and would be asked about it
    // again.
    if (mDragInfo.mWidget != nullptr && mDragInfo.mWidget->mFrame == frame)
        StopDrag(false);
    // The back pointer stays set during this call, so listeners told of the removal can still
    // reach the manager. A refusal leaves the frame in the stack.
    const ZUResultEnum r = frame->SetFrameManager(nullptr);
    if (r != 0)
        return r;
    frame->mFrameManager = nullptr;
    // Looked up again, because the call above may run listeners that change the stack and make an
    // earlier index stale.
    const int i = FindFrame(frame);
    if (i >= 0)
        mFrames.erase(mFrames.begin() + i);
    if (deleteFrame)
        delete frame;
    return 0;
}

ZUResultEnum FrameManager::RemoveAllFrames(bool del, bool removeWidgets)
{
    if (del) {
        // Frames handed over that would join the stack at the next update go
        // with the rest: a board given just before the end (a window closed
        // in the first frames) would otherwise outlive the manager.
        std::vector<Frame*> waiting;
        // Each frame is collected once, even when it is queued twice, and one that is also in the
        // stack is left to the loop further down. Otherwise it would be deleted twice.
        for (std::vector<AddFrameData>& queue : mAddQueues) {
            for (const AddFrameData& request : queue)
                if (FindFrame(request.mFrame) < 0 &&
                    std::find(waiting.begin(), waiting.end(), request.mFrame) == waiting.end())
                    waiting.push_back(request.mFrame);
            queue.clear();
        }
        // Deleting starts after both addition queues are empty, so neither still names a frame
        // that is gone.
        for (Frame* frame : waiting) {
            if (removeWidgets)
                frame->RemoveAllWidgets(true, true, true);
            delete frame;
        }
    }
    std::vector<FrameEntry> frames;
    // The stack is emptied before any of its frames is told or deleted. Handlers then see an empty
    // stack, and a call to ForgetFrame cannot erase from the list being walked here.
    frames.swap(mFrames);
    mActiveFrame = nullptr;
    mOverFrame = nullptr;
    StopDrag(false);
    // With neither flag the frames only lose their back pointer; SetFrameManager is not called, so
    // no listener is told.
    if (!del && !removeWidgets) {
        for (const FrameEntry& entry : frames)
            entry.mFrame->mFrameManager = nullptr;
        return 0;
    }
    for (size_t i = 0; i < frames.size(); ++i) {
        Frame* frame = frames[i].mFrame;
        ZUResultEnum r = frame->SetFrameManager(nullptr);
        if (r == 0) {
            frame->mFrameManager = nullptr;
            if (removeWidgets)
                r = frame->RemoveAllWidgets(del, true, true);
        }
        // The range put back starts with the frame that failed. If the third of five fails, i is 2
        // and three entries return to the stack.
        if (r != 0) {
            // The frames not yet dealt with stay in the stack.
            mFrames.insert(mFrames.begin(), frames.begin() + i, frames.end());
            return r;
        }
        if (del)
            delete frame;
    }
    return 0;
}

ZUResultEnum FrameManager::SetActiveFrame(Frame* frame)
{
    if (frame == mActiveFrame)
        return 0;
    // The old frame is deactivated first and stays the active one if it refuses. Passing null
    // therefore just deactivates.
    if (mActiveFrame != nullptr) {
        const ZUResultEnum r = mActiveFrame->SetActive(false);
        if (r != 0)
            return r;
    }
    // Stored before SetActive(true), so the frame already finds itself active while it handles the
    // call.
    mActiveFrame = frame;
    return frame != nullptr ? frame->SetActive(true) : 0;
}

ZUResultEnum FrameManager::SetOverFrame(Frame* frame)
{
    if (frame == mOverFrame)
        return 0;
    // Only the frame being left is told, by clearing its over widget. If that fails, the over
    // frame does not change.
    if (mOverFrame != nullptr) {
        const ZUResultEnum r = mOverFrame->SetOverWidget(nullptr);
        if (r != 0)
            return r;
    }
    mOverFrame = frame;
    return 0;
}

ZUResultEnum FrameManager::StartDrag(const DragInfo& info)
{
    // The record is filled before the widget is told, so mouse events raised from within SetDrag
    // already go to the widget.
    mDragInfo = info;
    if (mDragInfo.mWidget != nullptr)
        return mDragInfo.mWidget->SetDrag(true);
    return 0;
}

ZUResultEnum FrameManager::StopDrag(bool rehup)
{
    if (mDragInfo.mWidget != nullptr)
        mDragInfo.mWidget->SetDrag(false);
    // Must come before the re-sent move: while the record names a widget, RouteMouse would give
    // the move to that widget and hover would not be evaluated.
    mDragInfo.Reset();
    return rehup ? RehupMouse() : 0;
}

ZUResultEnum FrameManager::RehupMouse()
{
    return MouseMove(mLastCursorPos);
}

void FrameManager::SetLastCursorPos(const math::Point2<float>& point)
{
    // Stored even without a cursor widget, because RehupMouse re-sends the move from this
    // position.
    mLastCursorPos = point;
    if (mCursorWidget != nullptr && mCursorWidget->mLayer != nullptr)
        mCursorWidget->mLayer->SetPosition(point.x, point.y);
}

void FrameManager::SetCursor(CursorWidget* cursor, bool owns)
{
    base::ResetOwned(mCursorWidget, mOwnsCursor, cursor, owns);
}

ZUResultEnum FrameManager::DrawAll(render::Graphics* graphics)
{
    // What is drawn later covers what came before, so this order gives the stack its depth and
    // keeps the cursor above modal frames too.
    for (size_t i = 0; i < mFrames.size(); ++i) {
        const ZUResultEnum r = mFrames[i].mFrame->DrawAll(graphics);
        if (r != 0)
            return r;
    }
    if (mCursorWidget != nullptr && mCursorWidget->mLayer != nullptr)
        return mCursorWidget->mLayer->DrawAll(graphics);
    return 0;
}

// Works in three stages: capture by a drag, the walk down the stack, then a fallback for an event
// that no frame handled. Callers without a button or wheel units pass the left button or 0, which
// are not read for their kind of event.
ZUResultEnum FrameManager::RouteMouse(EMouseKind kind, const math::Point2<float>& point, input::MouseButton button,
                                      short units)
{
    // The wheel arrives at (0, 0), which is no cursor position.
    if (kind != KindWheel)
        SetLastCursorPos(point);

    // During a drag the frames are not asked, not even a modal one, and the hover and activation
    // fallback at the end is skipped.
    if (mDragInfo.mWidget != nullptr) {
        // A copy: the handler may end the drag, which resets the record.
        const DragInfo drag = mDragInfo;
        switch (kind) {
        case KindDown: return drag.MouseDown(point, button);
        case KindUp: return drag.MouseUp(point, button);
        case KindDoubleClick: return drag.MouseDoubleClick(point, button);
        case KindMove: return drag.MouseMove(point);
        case KindDrag: return drag.MouseDrag(point);
        case KindWheel: return drag.MouseWheel(point, units);
        }
        return 0;
    }

    // Top down, by index: a handler may add or remove frames at once.
    for (size_t i = mFrames.size(); i > 0; --i) {
        // Steps over positions that vanished when a handler removed frames. If the top handler of
        // five removes three, i runs through 4 and 3 without effect and the walk resumes at 2.
        if (i > mFrames.size())
            continue;
        // A copy, since the handler may change the vector and invalidate a reference, while the
        // type is still needed after the call.
        const FrameEntry entry = mFrames[i - 1];
        bool handled = false;
        ZUResultEnum r = 0;
        switch (kind) {
        case KindDown: r = entry.mFrame->MouseDown(point, button, handled); break;
        case KindUp: r = entry.mFrame->MouseUp(point, button, handled); break;
        case KindDoubleClick: r = entry.mFrame->MouseDoubleClick(point, button, handled); break;
        case KindMove: r = entry.mFrame->MouseMove(point, handled); break;
        case KindDrag: r = entry.mFrame->MouseDrag(point, handled); break;
        case KindWheel: r = entry.mFrame->MouseWheel(point, units, handled); break;
        }
        if (r != 0)
            return r;
        if (handled)
            return 0;
        // Frames below a modal frame never see the mouse.
        if (entry.mType == FrameTypeModal)
            break;
    }

    // Reached when no frame handled the event, including when a modal frame stopped the walk. A
    // move or drag then ends the hover, and a press takes activation from the active frame unless
    // that frame is modal.
    if (kind == KindMove || kind == KindDrag) {
        if (mOverFrame != nullptr) {
            const ZUResultEnum r = mOverFrame->SetOverWidget(nullptr);
            if (r != 0)
                return r;
            mOverFrame = nullptr;
        }
    } else if (kind == KindDown) {
        if (mActiveFrame != nullptr && !IsFrameModal(mActiveFrame)) {
            Frame* frame = mActiveFrame;
            // Cleared before the frame is told, so keys no longer go to it even if it returns an
            // error. SetActiveFrame, in contrast, keeps the old frame on failure.
            mActiveFrame = nullptr;
            return frame->SetActive(false);
        }
    }
    return 0;
}

ZUResultEnum FrameManager::MouseDown(const math::Point2<float>& point, input::MouseButton button)
{
    return RouteMouse(KindDown, point, button, 0);
}

ZUResultEnum FrameManager::MouseUp(const math::Point2<float>& point, input::MouseButton button)
{
    return RouteMouse(KindUp, point, button, 0);
}

ZUResultEnum FrameManager::MouseDoubleClick(const math::Point2<float>& point, input::MouseButton button)
{
    return RouteMouse(KindDoubleClick, point, button, 0);
}

ZUResultEnum FrameManager::MouseMove(const math::Point2<float>& point)
{
    return RouteMouse(KindMove, point, input::MouseButtonLeft, 0);
}

ZUResultEnum FrameManager::MouseDrag(const math::Point2<float>& point)
{
    return RouteMouse(KindDrag, point, input::MouseButtonLeft, 0);
}

ZUResultEnum FrameManager::MouseWheel(const math::Point2<float>& point, short units)
{
    return RouteMouse(KindWheel, point, input::MouseButtonLeft, units);
}

ZUResultEnum FrameManager::KeyDown(input::KeyboardButton key)
{
    return mActiveFrame != nullptr ? mActiveFrame->KeyDown(key) : 0;
}

ZUResultEnum FrameManager::KeyUp(input::KeyboardButton key)
{
    return mActiveFrame != nullptr ? mActiveFrame->KeyUp(key) : 0;
}

ZUResultEnum FrameManager::KeyChar(wchar_t character)
{
    return mActiveFrame != nullptr ? mActiveFrame->KeyChar(character) : 0;
}

ZUResultEnum FrameManager::TouchesBegan(input::Touch** touches, int count)
{
    if (touches == nullptr || count <= 0 || touches[0] == nullptr)
        return 0;
    return MouseDown(touches[0]->mPos, input::MouseButtonLeft);
}

// Sent as a drag and not as a move, because a touch moves only while it is down.
ZUResultEnum FrameManager::TouchesMoved(input::Touch** touches, int count)
{
    if (touches == nullptr || count <= 0 || touches[0] == nullptr)
        return 0;
    return MouseDrag(touches[0]->mPos);
}

ZUResultEnum FrameManager::TouchesEnded(input::Touch** touches, int count)
{
    if (touches == nullptr || count <= 0 || touches[0] == nullptr)
        return 0;
    return MouseUp(touches[0]->mPos, input::MouseButtonLeft);
}

// Ends the press like a lifted finger, so the frame that got the mouse down also has a chance to
// see a mouse up.
ZUResultEnum FrameManager::TouchesCancelled(input::Touch** touches, int count)
{
    return TouchesEnded(touches, count);
}

ZUResultEnum FrameManager::ProcessAddQueues()
{
    // Repeats until a round adds nothing new. Starting at index 0, queue 0 is taken and new
    // requests land in queue 1; the next round takes queue 1 and collects in queue 0 again.
    while (!mAddQueues[mAddQueueIndex].empty()) {
        std::vector<AddFrameData> requests;
        requests.swap(mAddQueues[mAddQueueIndex]);
        // Requests made while these are performed go to the other queue
        // and are still performed in this update.
        mAddQueueIndex ^= 1;
        for (size_t i = 0; i < requests.size(); ++i) {
            const AddFrameData& request = requests[i];
            // Checked before PlaceFrame, whose 1 for a duplicate would otherwise end the whole
            // update as an error.
            if (IsFrameInStack(request.mFrame)) {
                LOG_LINE(L"Frame manager: a queued addition of a frame that is already shown was ignored");
                continue;
            }
            const ZUResultEnum r = PlaceFrame(request.mFrame, request.mType, request.mActivate);
            if (r != 0) {
                // The requests not yet performed wait for the next update.
                std::vector<AddFrameData>& queue = mAddQueues[mAddQueueIndex];
                // The failed request itself is dropped: if the third of five fails, i is 2 and the
                // last two go back. They are put in front, so they keep their place ahead of
                // requests made meanwhile.
                queue.insert(queue.begin(), requests.begin() + i + 1, requests.end());
                return r;
            }
        }
    }
    return 0;
}

ZUResultEnum FrameManager::ProcessRemoveQueues()
{
    while (!mRemoveQueues[mRemoveQueueIndex].empty()) {
        std::vector<RemoveFrameData> requests;
        requests.swap(mRemoveQueues[mRemoveQueueIndex]);
        mRemoveQueueIndex ^= 1;
        for (size_t i = 0; i < requests.size(); ++i) {
            const RemoveFrameData& request = requests[i];
            // Noted before the call, because a frame's own refusal may also be 1. Only a 1 for a
            // frame that was absent is harmless and skipped; other failures end the update.
            const bool present = IsFrameInStack(request.mFrame);
            const ZUResultEnum r = RemoveFrame(request.mFrame, request.mDelete, false);
            if (r != 0 && !present && r == 1) {
                LOG_LINE(L"Frame manager: a queued removal of a frame that is not shown was ignored");
                continue;
            }
            if (r != 0) {
                std::vector<RemoveFrameData>& queue = mRemoveQueues[mRemoveQueueIndex];
                queue.insert(queue.begin(), requests.begin() + i + 1, requests.end());
                return r;
            }
        }
    }
    return 0;
}

int FrameManager::DoUpdate(float dt)
{
    for (size_t i = 0; i < mFrames.size(); ++i) {
        const ZUResultEnum r = mFrames[i].mFrame->UpdateAll(dt);
        if (r != 0)
            return r;
    }
    if (mCursorWidget != nullptr) {
        const ZUResultEnum r = mCursorWidget->UpdateAll(dt);
        if (r != 0)
            return r;
    }
    // Additions come before removals, so a frame queued for both in one update joins and then
    // leaves. The other way round, the removal would be ignored as absent and the frame would
    // stay.
    ZUResultEnum r = ProcessAddQueues();
    if (r != 0)
        return r;
    r = ProcessRemoveQueues();
    if (r != 0)
        return r;
    // Last, when the walk over the frames' widgets is over, so a widget can ask for its own
    // deletion from within its update.
    ProcessDeferredDeletable();
    return 0;
}

void FrameManager::ForgetFrame(Frame* frame)
{
    const int i = FindFrame(frame);
    if (i >= 0)
        mFrames.erase(mFrames.begin() + i);
    if (mActiveFrame == frame)
        mActiveFrame = nullptr;
    if (mOverFrame == frame)
        mOverFrame = nullptr;
    // The dragged widget may be the frame itself or one inside it. The record is only reset, since
    // StopDrag would call SetDrag on an object being destroyed.
    if (mDragInfo.mWidget != nullptr && (mDragInfo.mWidget == frame || mDragInfo.mWidget->mFrame == frame))
        mDragInfo.Reset();
    // Both queues of each kind are searched, or a later update would use the pointer of a
    // destroyed frame.
    for (std::vector<AddFrameData>& queue : mAddQueues)
        queue.erase(
            std::remove_if(queue.begin(), queue.end(), [frame](const AddFrameData& d) { return d.mFrame == frame; }),
            queue.end());
    for (std::vector<RemoveFrameData>& queue : mRemoveQueues)
        queue.erase(
            std::remove_if(queue.begin(), queue.end(), [frame](const RemoveFrameData& d) { return d.mFrame == frame; }),
            queue.end());
}

void FrameManager::ForgetWidget(Widget* widget)
{
    if (mDragInfo.mWidget == widget)
        mDragInfo.Reset();
    // Ownership is dropped with the pointer, so the manager does not delete a cursor whose
    // destruction is already under way.
    if (mCursorWidget == widget) {
        mCursorWidget = nullptr;
        mOwnsCursor = false;
    }
}

} // namespace widget
