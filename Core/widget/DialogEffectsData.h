#pragma once
// Descriptions of dialog effects as "data/game.xml" gives them, and the
// factories that make a description for each element name. The only kind
// is "Anim": a show and a hide animation, each holding one animation object.
#include <string>

#include "Resource/ResPtr.h"
#include "base/ZUResultEnum.h"

namespace animation {
class AnimData;
}

namespace render {
class Render;
}

namespace tinyxml2 {
class XMLElement;
}

namespace widget {

class Dialog;
class DialogEffects;

class DialogEffectsData
{
public:
    virtual ~DialogEffectsData() = default;
    virtual ZUResultEnum InitFromXml(tinyxml2::XMLElement* element) = 0;
    // A new effect for the dialog in effects, owned by the caller; on a
    // failure nothing is given.
    virtual ZUResultEnum CreateEffects(Dialog* dialog, DialogEffects*& effects) = 0;
};

class DialogAnimEffectsData : public DialogEffectsData
{
public:
    // Out of line: the animation type is complete only there.
    DialogAnimEffectsData();
    ~DialogAnimEffectsData() override;

    // "show_anim_data" and "hide_anim_data" are required (1 without them).
    // With "preload", whatever its value, both animations are loaded now.
    ZUResultEnum InitFromXml(tinyxml2::XMLElement* element) override;
    ZUResultEnum CreateEffects(Dialog* dialog, DialogEffects*& effects) override;

    // Resource names of the animation data.
    std::wstring mShowAnimName;
    std::wstring mHideAnimName;
    // Filled only when preloaded.
    resource::ResPtr<animation::AnimData> mShowAnim;
    resource::ResPtr<animation::AnimData> mHideAnim;
    bool mPreload = false;

    // The renderer the animation data is loaded on; the application hands
    // in its own while it has one. Null: animations load without one.
    static render::Render* sRenderer;
};

class DialogEffectsDataCreatorBase
{
public:
    virtual ~DialogEffectsDataCreatorBase() = default;
    virtual DialogEffectsData* CreateEffectsData() = 0;
};

template <class TData>
class DialogEffectsDataCreator : public DialogEffectsDataCreatorBase
{
public:
    DialogEffectsData* CreateEffectsData() override { return new TData; }
};

// Gets the named animation data from the resource manager, hands it the
// application's renderer and loads it when it is not loaded yet.
ZUResultEnum FetchDialogAnimData(const std::wstring& name, resource::ResPtr<animation::AnimData>& anim);

} // namespace widget
