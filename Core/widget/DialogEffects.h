#pragma once
// The tasks that animate a dialog: a DialogEffects joins the frame
// manager's tasks when its dialog is shown and is deleted by it once it has
// finished. DialogAnimEffects plays one animation object on the dialog's
// root layer from the animation's start to its end time, once to show and
// once to hide.
#include "Resource/ResPtr.h"
#include "base/Task.h"
#include "base/ZUResultEnum.h"

namespace animation {
class AnimData;
class LayerAnim;
} // namespace animation

namespace widget {

class Dialog;
class DialogAnimEffectsData;

class DialogEffects : public base::Task
{
public:
    DialogEffects(bool deleteWhenFinished, bool shutdownWhenNoMainChild, bool isMain, bool threadSafe);
    // Clears the dialog's link to this effect when the dialog is still known.
    ~DialogEffects() override;

    // Stores the dialog.
    virtual ZUResultEnum InitEffects(Dialog* dialog);
    virtual ZUResultEnum StartShowEffect() = 0;
    virtual ZUResultEnum StartHideEffect() = 0;
    // The dialog is gone or no longer shown: the task shuts down (the frame
    // manager deletes it on a later update) and forgets the dialog.
    virtual ZUResultEnum OnDialogDeleted();

    Dialog* GetDialog() const { return mDialog; }

    Dialog* mDialog = nullptr;
};

class DialogAnimEffects : public DialogEffects
{
public:
    enum EState
    {
        StateCreated = 0,
        StateShowing = 1,
        StateShown = 2,
        StateHiding = 3,
        StateDone = 4,
    };

    DialogAnimEffects();
    ~DialogAnimEffects() override;

    // 1: this effect can only be set up with its description.
    ZUResultEnum InitEffects(Dialog* dialog) override;
    // Takes the description's preloaded animations or fetches them now; 1
    // unless both exist and each holds exactly one animation object.
    virtual ZUResultEnum InitAnimEffects(Dialog* dialog, DialogAnimEffectsData* data);
    // The first pose is applied at once.
    ZUResultEnum StartShowEffect() override;
    // During the show the hide waits for the show's end; once a hide has
    // started, further calls do nothing.
    ZUResultEnum StartHideEffect() override;

    int GetState() const { return mState; }

    resource::ResPtr<animation::AnimData> mShowAnim;
    resource::ResPtr<animation::AnimData> mHideAnim;
    int mState = StateCreated;
    animation::LayerAnim* mLayerAnim = nullptr;
    // Seconds.
    float mTime = 0.0f;
    float mEndTime = 0.0f;
    bool mHidePending = false;

protected:
    // Advances the playing animation by the frame step; at its end the
    // dialog hears that the show or the hide is done.
    int DoUpdate(float dt) override;

private:
    ZUResultEnum StartEffect(const resource::ResPtr<animation::AnimData>& anim, EState state);
};

} // namespace widget
