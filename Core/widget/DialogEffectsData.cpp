/*
 * Turns an XML description into animation names, and into loaded animations when preloading, then
 * builds effects from it. FetchDialogAnimData serves both paths: at reading time for preloaded
 * descriptions, otherwise each time an effect is made.
 */
#include "widget/DialogEffectsData.h"

#include <tinyxml2.h>

#include "Resource/ResourceManager.h"
#include "animation/AnimData.h"
#include "base/StringConvert.h"
#include "widget/DialogEffects.h"

namespace widget {

ZUResultEnum FetchDialogAnimData(const std::wstring& name, resource::ResPtr<animation::AnimData>& anim)
{
    anim = resource::ResourceManager::Instance()->Get<animation::AnimData>(name);
    if (!anim)
        return 1;
    // Set before Load, which needs it; an animation that is loaded already gets the current
    // renderer too.
    anim->mRenderer = DialogAnimEffectsData::sRenderer;
    // A failed load still leaves anim set, so callers must go by the result and not by the
    // pointer.
    if (!anim->IsLoaded())
        return anim->Load();
    return 0;
}

render::Render* DialogAnimEffectsData::sRenderer = nullptr;

DialogAnimEffectsData::DialogAnimEffectsData() = default;
DialogAnimEffectsData::~DialogAnimEffectsData() = default;

ZUResultEnum DialogAnimEffectsData::InitFromXml(tinyxml2::XMLElement* element)
{
    const char* show = element->Attribute("show_anim_data");
    if (show == nullptr)
        return 1;
    const char* hide = element->Attribute("hide_anim_data");
    if (hide == nullptr)
        return 1;
    mShowAnimName = base::StringToWString(show, base::SE_UTF8);
    mHideAnimName = base::StringToWString(hide, base::SE_UTF8);
    // Only presence counts: preload="0" preloads as well.
    mPreload = element->Attribute("preload") != nullptr;
    if (!mPreload)
        return 0;
    const ZUResultEnum r = FetchDialogAnimData(mShowAnimName, mShowAnim);
    if (r != 0)
        return r;
    return FetchDialogAnimData(mHideAnimName, mHideAnim);
}

ZUResultEnum DialogAnimEffectsData::CreateEffects(Dialog* dialog, DialogEffects*& effects)
{
    effects = nullptr;
    DialogAnimEffects* made = new DialogAnimEffects;
    const ZUResultEnum r = made->InitAnimEffects(dialog, this);
    if (r != 0) {
        // Makes the destructor skip the dialog, which never received this effect.
        made->mDialog = nullptr;
        delete made;
        return r;
    }
    effects = made;
    return 0;
}

} // namespace widget
