/*
 * Turns mouse, hover, disable and drag events into one of three button states and, at the end of a
 * drag, into a click. InitMediator must bind a button first; until then the handlers change no
 * state. State changes here go through SetButtonState, which lets OnChangeButtonState veto them by
 * returning non-zero.
 */
#include "widget/ButtonMediator.h"

#include "widget/DragInfo.h"

namespace widget {

ZUResultEnum ButtonMediator::InitMediator(Button* button, bool owned)
{
    mButton = button;
    if (button == nullptr)
        return 1;
    const ZUResultEnum r = button->SetWidgetListener(this, true);
    // A refusal leaves mMediator and mOwnsMediator untouched, so the button does not become the
    // owner.
    if (r != 0)
        return r;
    button->mMediator = this;
    button->mOwnsMediator = owned;
    WidgetMediator::mWidget = button;
    WidgetHitTestListener::mWidget = button;
    return 0;
}

ZUResultEnum ButtonMediator::OnChangeButtonState(EButtonState)
{
    return 0;
}

ZUResultEnum ButtonMediator::SetButtonState(EButtonState state)
{
    if (mButton == nullptr || mButton->mButtonState == state)
        return 0;
    const ZUResultEnum r = OnChangeButtonState(state);
    // The old state stays after a failure, so the next request for the same state calls the hook
    // again.
    if (r != 0)
        return r;
    mButton->mButtonState = state;
    return 0;
}

ZUResultEnum ButtonMediator::OnWidgetMouseDown(const math::Point3&, input::MouseButton)
{
    return SetButtonState(ButtonStatePressed);
}

ZUResultEnum ButtonMediator::InitDragInfo(const math::Point3& point, DragInfo& info)
{
    info.Init(mButton, mButton != nullptr ? mButton->mLayer : nullptr, point, true);
    return 0;
}

ZUResultEnum ButtonMediator::OnSetOver(bool over)
{
    if (mButton == nullptr)
        return 0;
    EButtonState state = ButtonStateNormal;
    if (over && !mButton->IsDisabled())
        state = mButton->mDragging ? ButtonStatePressed : ButtonStateOver;
    return SetButtonState(state);
}

ZUResultEnum ButtonMediator::OnSetDisabled(bool disabled)
{
    if (mButton == nullptr)
        return 0;
    if (disabled)
        return SetButtonState(ButtonStateNormal);
    return SetButtonState(mButton->mOver ? ButtonStateOver : ButtonStateNormal);
}

ZUResultEnum ButtonMediator::OnDragMouseUp(const DragInfo& info, const math::Point3& point, input::MouseButton button)
{
    ZUResultEnum r = WidgetListener::OnDragMouseUp(info, point, button);
    if (r != 0 || mButton == nullptr)
        return r;
    // Tested only after the base call, because the move it re-sends can still change mOver.
    if (!mButton->mOver)
        return SetButtonState(ButtonStateNormal);
    r = SetButtonState(ButtonStateOver);
    if (r != 0)
        return r;
    // The state is already over when the click handlers run, and a failed state change suppresses
    // the click.
    return mButton->OnClick();
}

} // namespace widget
