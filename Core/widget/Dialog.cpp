/*
 * Runs a dialog's show and hide around an optional effect object. Being added to a frame manager
 * creates the effect for a named dialog and starts it through SetEffects; Close starts its hide
 * part, and OnHideEffectDone removes the frame. With no effect, or one that fails to start, the
 * done hooks are called directly.
 */
#include "widget/Dialog.h"

#include "base/Log.h"
#include "base/StringConvert.h"
#include "layer/RectHitLayer.h"
#include "widget/DialogEffects.h"
#include "widget/DialogEffectsManager.h"
#include "widget/FrameManager.h"

namespace widget {

Dialog::Dialog()
{
    SetWidgetListener(static_cast<WidgetListener*>(this), true);
    WidgetHitTestListener::mWidget = this;
    mRectLayer->mHitTestListener = static_cast<WidgetHitTestListener*>(this);
}

Dialog::~Dialog()
{
    if (mEffects != nullptr) {
        DialogEffects* effects = mEffects;
        // Cleared before the call, so the dialog no longer refers to the effect if the call leads
        // back here.
        mEffects = nullptr;
        effects->OnDialogDeleted();
    }
    // The frame part outlives this one: nothing may call back into it.
    mRectLayer->mHitTestListener = nullptr;
    SetWidgetListener(nullptr, false);
}

ZUResultEnum Dialog::Init()
{
    return 0;
}

ZUResultEnum Dialog::OnShowEffectDone()
{
    return 0;
}

ZUResultEnum Dialog::OnHideEffectDone()
{
    if (mFrameManager == nullptr)
        return 0;
    // With mDeleteOnClose set the dialog may be deleted in this call, so no member is touched
    // afterwards.
    return mFrameManager->RemoveFrame(this, mDeleteOnClose, true);
}

ZUResultEnum Dialog::Close(bool deleteOnClose)
{
    // Stored because the hide effect may finish after this call has returned; OnHideEffectDone
    // reads it then.
    mDeleteOnClose = deleteOnClose;
    if (mEffects != nullptr)
        return mEffects->StartHideEffect();
    return OnHideEffectDone();
}

ZUResultEnum Dialog::OnAddedToFrameManager()
{
    DialogEffects* effects = nullptr;
    if (!mName.empty()) {
        const ZUResultEnum r = DialogEffectsManager::Instance()->CreateEffects(this, effects);
        if (r != 0) {
            LOG_LINE(L"Dialog \"%s\": its effect could not be set up (code %d), it is shown without one") %
                base::StringToWString(mName, base::SE_UTF8) % r;
            effects = nullptr;
        }
    }
    // Called with null as well, so OnShowEffectDone still comes for an unnamed dialog.
    return SetEffects(effects);
}

ZUResultEnum Dialog::OnRemovedFromFrame()
{
    if (mEffects != nullptr) {
        DialogEffects* effects = mEffects;
        mEffects = nullptr;
        effects->OnDialogDeleted();
    }
    return 0;
}

ZUResultEnum Dialog::SetEffects(DialogEffects* effects)
{
    if (mEffects != nullptr) {
        DialogEffects* old = mEffects;
        mEffects = nullptr;
        old->OnDialogDeleted();
    }
    if (effects != nullptr && mFrameManager == nullptr) {
        // Nobody would run it.
        delete effects;
        effects = nullptr;
    }
    mEffects = effects;
    if (effects == nullptr)
        return OnShowEffectDone();
    mFrameManager->AddTask(effects);
    const ZUResultEnum r = effects->StartShowEffect();
    if (r == 0)
        return 0;
    LOG_LINE(L"Dialog \"%s\": its effect could not be started (code %d), it is shown without one") %
        base::StringToWString(mName, base::SE_UTF8) % r;
    // From here on Close goes straight to OnHideEffectDone instead of asking the failed effect to
    // hide.
    mEffects = nullptr;
    effects->OnDialogDeleted();
    return OnShowEffectDone();
}

} // namespace widget
