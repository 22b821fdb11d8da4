#pragma once
// The image buttons of the options dialog, on the engine's widget toolkit:
// each is at once a layer of the draw tree (its state images over a
// shadow), a button widget and the button's mediator.
//
// OstrelButton: a push button; the active image fades in on hover and the
// button eases down to 95 % while pressed.
// OstrelSwitchButton: one of a pair of choices of which the owner keeps
// exactly one selected (SetSelected); a selected switch shows its selected
// image and takes no clicks, a hovered one grows to 110 %.
//
// The blends change only in Update, which the frame manager calls once a
// frame through the widget's listener, so every state change is animated.
#include <string>

#include "gui/GameControl.h"
#include "widget/Button.h"
#include "widget/ButtonMediator.h"

namespace file {
class ImageContainer;
}

class OstrelButton : public gui::GameControl, public widget::Button, public widget::ButtonMediator
{
public:
    // Indices of the state layers.
    enum
    {
        kNormal = 0,
        kActive = 1,
        kStateCount = 2,
    };

    OstrelButton();
    ~OstrelButton() override;

    // Binds the three parts, makes both state layers and the shadow below
    // them; the first failing step's code is returned, what was made stays
    // with the button.
    int InitOstrelButton(file::ImageContainer* container, const std::wstring& normalName,
                         const std::wstring& activeName, const std::wstring& shadowName);

    const widget::WidgetTypeId& GetTypeIdVirtual() const override;
    ZUResultEnum Update(float dt) override;
    // The hit area follows the image being shown.
    ZUResultEnum OnChangeButtonState(widget::EButtonState state) override;

    layer::ImageLayer* mStateImages[kStateCount] = {nullptr, nullptr};
    // 1 while the pointer is over the button or it is pressed.
    float mOverValue = 0.0f;
    // 1 while the button is pressed.
    float mDownValue = 0.0f;
};

class OstrelSwitchButton : public gui::GameControl, public widget::Button, public widget::ButtonMediator
{
public:
    enum
    {
        kSelected = 0,
        kUnselected = 1,
        kHover = 2,
        kStateCount = 3,
    };

    OstrelSwitchButton();
    ~OstrelSwitchButton() override;

    // As InitOstrelButton with three state images; presses on the selected
    // image are swallowed. Ends with Update(0), which sets the starting
    // alphas.
    int InitOstrelSwitchButton(file::ImageContainer* container, const std::wstring& unselectedName,
                               const std::wstring& hoverName, const std::wstring& selectedName,
                               const std::wstring& shadowName);
    // A selected switch can be neither hovered nor pressed: its images lead
    // to the listener above it. The button state is left as it is.
    void SetSelected(bool selected);
    bool IsSelected() const { return mSelected; }

    const widget::WidgetTypeId& GetTypeIdVirtual() const override;
    ZUResultEnum Update(float dt) override;
    ZUResultEnum OnChangeButtonState(widget::EButtonState state) override;

    layer::ImageLayer* mStateImages[kStateCount] = {nullptr, nullptr, nullptr};
    bool mSelected = false;
    float mOverValue = 0.0f;
    // Moves to 1 while selected.
    float mSelectValue = 0.0f;
};
