/*
 * Turns pointer hits into calls on the widget's frame: presses and double clicks activate it,
 * moves and drags clear its over widget, and the rest just return success. The frame is looked up
 * at each event, so the widget may change frames in between.
 */
#include "widget/TrapHitTestListener.h"

#include "widget/Frame.h"
#include "widget/FrameManager.h"
#include "widget/Widget.h"

namespace widget {

ZUResultEnum TrapHitTestListener::ActivateFrame()
{
    // A widget outside a managed frame has nothing to activate, which counts as success.
    if (mWidget == nullptr || mWidget->mFrame == nullptr || mWidget->mFrame->mFrameManager == nullptr)
        return 0;
    return mWidget->mFrame->mFrameManager->SetActiveFrame(mWidget->mFrame);
}

ZUResultEnum TrapHitTestListener::ClearOver()
{
    // Needs only the frame, not a manager.
    if (mWidget == nullptr || mWidget->mFrame == nullptr)
        return 0;
    return mWidget->mFrame->SetOverWidget(nullptr);
}

ZUResultEnum TrapHitTestListener::OnMouseDown(const math::Point3&, input::MouseButton)
{
    return ActivateFrame();
}

ZUResultEnum TrapHitTestListener::OnMouseUp(const math::Point3&, input::MouseButton)
{
    return 0;
}

ZUResultEnum TrapHitTestListener::OnMouseDoubleClick(const math::Point3&, input::MouseButton)
{
    return ActivateFrame();
}

ZUResultEnum TrapHitTestListener::OnMouseMove(const math::Point3&)
{
    return ClearOver();
}

ZUResultEnum TrapHitTestListener::OnMouseDrag(const math::Point3&)
{
    return ClearOver();
}

ZUResultEnum TrapHitTestListener::OnMouseWheel(const math::Point3&, unsigned short, input::MouseButton)
{
    return 0;
}

} // namespace widget
