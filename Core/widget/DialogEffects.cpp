/*
 * Plays a dialog's show and hide animations as a task. InitAnimEffects collects both animations,
 * StartEffect binds one to the root layer, and DoUpdate moves it forward and reports the end to
 * the dialog. The state decides what a call may do, and a hide asked for during the show is
 * remembered and started from DoUpdate. Dialog and effect point at each other, so whichever goes
 * first must cut the link.
 */
#include "widget/DialogEffects.h"

#include "animation/AnimData.h"
#include "animation/LayerAnim.h"
#include "widget/Dialog.h"
#include "widget/DialogEffectsData.h"

namespace widget {

namespace {

// Each animation of a dialog effect drives the dialog's one root layer.
constexpr unsigned kDialogAnimObjects = 1;

bool HoldsOneObject(const resource::ResPtr<animation::AnimData>& anim)
{
    return anim && anim->GetAnimObjectCount() == kDialogAnimObjects;
}

} // namespace

DialogEffects::DialogEffects(bool deleteWhenFinished, bool shutdownWhenNoMainChild, bool isMain, bool threadSafe)
    : base::Task(deleteWhenFinished, shutdownWhenNoMainChild, isMain, threadSafe)
{
}

DialogEffects::~DialogEffects()
{
    // The comparison matters when the dialog has been given another effect already: the newer link
    // must survive this one's deletion.
    if (mDialog != nullptr && mDialog->mEffects == this)
        mDialog->mEffects = nullptr;
}

ZUResultEnum DialogEffects::InitEffects(Dialog* dialog)
{
    mDialog = dialog;
    return 0;
}

ZUResultEnum DialogEffects::OnDialogDeleted()
{
    Shutdown();
    // With the link cut, later updates and the destructor leave the dialog's memory alone.
    mDialog = nullptr;
    return 0;
}

DialogAnimEffects::DialogAnimEffects() : DialogEffects(true, false, true, false) {}

DialogAnimEffects::~DialogAnimEffects()
{
    delete mLayerAnim;
}

ZUResultEnum DialogAnimEffects::InitEffects(Dialog*)
{
    return 1;
}

ZUResultEnum DialogAnimEffects::InitAnimEffects(Dialog* dialog, DialogAnimEffectsData* data)
{
    mDialog = dialog;
    if (data == nullptr)
        return 1;
    if (data->mPreload) {
        mShowAnim = data->mShowAnim;
        mHideAnim = data->mHideAnim;
    } else {
        ZUResultEnum r = FetchDialogAnimData(data->mShowAnimName, mShowAnim);
        if (r != 0)
            return r;
        r = FetchDialogAnimData(data->mHideAnimName, mHideAnim);
        if (r != 0)
            return r;
    }
    // StartEffect plays only object 0, so an animation with two objects is refused here instead of
    // being shown in part.
    return HoldsOneObject(mShowAnim) && HoldsOneObject(mHideAnim) ? 0 : 1;
}

ZUResultEnum DialogAnimEffects::StartEffect(const resource::ResPtr<animation::AnimData>& anim, EState state)
{
    if (!anim || mDialog == nullptr || mDialog->mLayer == nullptr)
        return 1;
    animation::AnimObjectData* object = anim->GetAnimObjectDataByInd(0);
    if (object == nullptr)
        return 1;
    delete mLayerAnim;
    mLayerAnim = new animation::LayerAnim(mDialog->mLayer, object);
    mTime = anim->mStartTime;
    mEndTime = anim->mEndTime;
    const ZUResultEnum r = mLayerAnim->SetTime(mTime);
    if (r != 0)
        return r;
    // The state changes only after the first pose was applied, so a failed start leaves the old
    // state and DoUpdate does not run it.
    mState = state;
    return 0;
}

ZUResultEnum DialogAnimEffects::StartShowEffect()
{
    return StartEffect(mShowAnim, StateShowing);
}

ZUResultEnum DialogAnimEffects::StartHideEffect()
{
    if (mState == StateShowing) {
        mHidePending = true;
        return 0;
    }
    if (mState == StateHiding || mState == StateDone)
        return 0;
    return StartEffect(mHideAnim, StateHiding);
}

int DialogAnimEffects::DoUpdate(float dt)
{
    if (mState != StateShowing && mState != StateHiding)
        return 0;
    mTime += dt;
    // Clamping makes the last pose exact: from 0 to 0.5 with steps of 0.3, the second update poses
    // at 0.5, not 0.6.
    if (mTime >= mEndTime)
        mTime = mEndTime;
    if (mLayerAnim != nullptr) {
        const ZUResultEnum r = mLayerAnim->SetTime(mTime);
        if (r != 0)
            return r;
    }
    if (mTime < mEndTime)
        return 0;

    delete mLayerAnim;
    mLayerAnim = nullptr;
    if (mState == StateShowing) {
        if (mDialog != nullptr) {
            // The state is still StateShowing here, so a hide requested from inside this call is
            // noted as pending and started just below.
            const ZUResultEnum r = mDialog->OnShowEffectDone();
            if (r != 0)
                return r;
        }
        // Must come before StartHideEffect, which would otherwise only mark the hide as pending
        // again.
        mState = StateShown;
        if (mHidePending) {
            mHidePending = false;
            return StartHideEffect();
        }
        return 0;
    }
    if (mDialog != nullptr) {
        const ZUResultEnum r = mDialog->OnHideEffectDone();
        if (r != 0)
            return r;
    }
    mState = StateDone;
    Shutdown();
    return 0;
}

} // namespace widget
