#pragma once
// A draggable widget with three visual states and the click rule: press on
// the button, release over it. Its driver, the ButtonMediator, sets the
// state and decides the click; how each state looks is a subclass's part.
#include "base/Callback.h"
#include "widget/Widget.h"

namespace widget {

class Button;
class ButtonMediator;

enum EButtonState : int
{
    ButtonStateNormal = 0,
    ButtonStateOver = 1,
    ButtonStatePressed = 2,
};

class ButtonListener
{
public:
    virtual ~ButtonListener() = default;
    virtual ZUResultEnum OnButtonClick(Button* button) = 0;
};

typedef base::Callback1<Button*, ZUResultEnum> ButtonClickCallback;

class Button : public Widget
{
public:
    Button();
    // Deletes an owned mediator.
    ~Button() override;

    const WidgetTypeId& GetTypeIdVirtual() const override;
    static WidgetTypeId& GetTypeIdStatic();
    // The click delegate, then the button listener; the first failure is returned.
    virtual ZUResultEnum OnClick();

    EButtonState GetButtonState() const { return mButtonState; }

    ButtonMediator* mMediator = nullptr;
    bool mOwnsMediator = false;
    ButtonListener* mButtonListener = nullptr;
    ButtonClickCallback mClickDelegate;
    // Set only by the mediator.
    EButtonState mButtonState = ButtonStateNormal;
};

} // namespace widget
