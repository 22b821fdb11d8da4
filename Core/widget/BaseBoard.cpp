/*
 * Makes a frame its own widget listener and the hit-test listener of its root layer, links tied in
 * the constructor and undone in the destructor, with neutral defaults for the hooks that
 * subclasses override.
 */
#include "widget/BaseBoard.h"

#include "layer/RectHitLayer.h"

namespace widget {

BaseBoard::BaseBoard()
{
    SetWidgetListener(static_cast<WidgetListener*>(this), true);
    WidgetHitTestListener::mWidget = this;
    mRectLayer->mHitTestListener = static_cast<WidgetHitTestListener*>(this);
}

BaseBoard::~BaseBoard()
{
    // The frame part outlives this one: nothing may call back into it.
    mRectLayer->mHitTestListener = nullptr;
    SetWidgetListener(nullptr, false);
}

ZUResultEnum BaseBoard::Init()
{
    return 0;
}

std::string BaseBoard::GetName()
{
    return std::string();
}

std::string BaseBoard::GetMusicId()
{
    // A board that overrides only GetName gets that name as its music id too.
    return GetName();
}

std::string BaseBoard::GetAmbientSoundsId()
{
    return std::string();
}

ZUResultEnum BaseBoard::OnCompleteStartTransform()
{
    return 0;
}

bool BaseBoard::BoardTransformIsWait()
{
    return false;
}

ZUResultEnum BaseBoard::UnloadRes()
{
    return 0;
}

} // namespace widget
