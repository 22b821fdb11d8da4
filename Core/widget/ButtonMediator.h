#pragma once
// Drives a button: it is the button's widget listener and the hit-test
// listener of the layers that should react (the caller attaches it to the
// button's layer and its image layers). It sets the state, reports each
// change through OnChangeButtonState, and clicks on a release over the
// button that was pressed.
#include "widget/Button.h"
#include "widget/WidgetHitTestListener.h"
#include "widget/WidgetListener.h"
#include "widget/WidgetMediator.h"

namespace widget {

class ButtonMediator : public WidgetListener, public WidgetMediator, public WidgetHitTestListener
{
public:
    ButtonMediator() = default;

    // Pressed while dragged, over while not, normal when off or disabled.
    ZUResultEnum OnSetOver(bool over) override;
    // Also reached for inherited changes.
    ZUResultEnum OnSetDisabled(bool disabled) override;
    // Ends the drag (re-sending a move), then: over the button, state over
    // and a click; elsewhere, state normal.
    ZUResultEnum OnDragMouseUp(const DragInfo& info, const math::Point3& point, input::MouseButton button) override;

    // Binds to the button: the button's listener (with draw hooks), and
    // both widget links.
    virtual ZUResultEnum InitMediator(Button* button, bool owned);
    // The hook for visuals; called before the new state is stored.
    virtual ZUResultEnum OnChangeButtonState(EButtonState state);
    ZUResultEnum OnWidgetMouseDown(const math::Point3& point, input::MouseButton button) override;
    // The button, the button's own layer, the point, parent space on.
    ZUResultEnum InitDragInfo(const math::Point3& point, DragInfo& info) override;

    // When it differs: OnChangeButtonState first, and the state is stored
    // only when that succeeded.
    ZUResultEnum SetButtonState(EButtonState state);

    Button* mButton = nullptr;
};

} // namespace widget
