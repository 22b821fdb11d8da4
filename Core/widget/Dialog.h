#pragma once
// A named frame that opens and closes with an animation. Which animation
// is not in code: "data/game.xml" assigns effect descriptions to dialog
// names, and the effect is made when the dialog joins the frame manager.
// The dialog is its own widget listener and its root layer's hit-test
// listener. A dialog whose effect cannot be made is shown without one, so
// that a modal dialog never waits for an animation that will not come.
#include <string>

#include "widget/Frame.h"
#include "widget/WidgetHitTestListener.h"
#include "widget/WidgetListener.h"

namespace widget {

class DialogEffects;

class Dialog : public Frame, public WidgetListener, public WidgetHitTestListener
{
public:
    Dialog();
    // Tells a running effect that the dialog is gone.
    ~Dialog() override;

    // Subclasses build their content here.
    virtual ZUResultEnum Init();
    // The dialog is fully shown.
    virtual ZUResultEnum OnShowEffectDone();
    // Removes the dialog from its manager (deferred), deleting it when the
    // last Close asked for that.
    virtual ZUResultEnum OnHideEffectDone();
    // Plays the hide effect, or removes the dialog at once without one.
    // While a hide is under way a second call only updates the delete flag.
    virtual ZUResultEnum Close(bool deleteOnClose);
    // Asks the effects manager for this dialog's effect and starts it.
    ZUResultEnum OnAddedToFrameManager() override;
    ZUResultEnum OnRemovedFromFrame() override;
    // An effect already set is told the dialog left it. Without a new one
    // the dialog is shown at once; a new one joins the manager's tasks and
    // starts its show.
    virtual ZUResultEnum SetEffects(DialogEffects* effects);

    std::string mName;
    // Not owned: the effect is a task of the frame manager.
    DialogEffects* mEffects = nullptr;
    bool mDeleteOnClose = false;
};

} // namespace widget
