#pragma once
// The full-screen frame that is its own widget listener and its own root
// layer's hit-test listener: every press, release or move inside its
// rectangle that no listening child layer takes reaches its OnWidget mouse
// handlers in board coordinates, and its Update, PreDraw and PostDraw run
// every frame. The application shows one board at a time and calls only
// Init (after setting the rectangle, before adding it); the other hooks
// are for the game's boards.
#include <string>

#include "widget/Frame.h"
#include "widget/WidgetHitTestListener.h"
#include "widget/WidgetListener.h"

namespace widget {

class BaseBoard : public Frame, public WidgetListener, public WidgetHitTestListener
{
public:
    BaseBoard();
    ~BaseBoard() override;

    virtual ZUResultEnum Init();
    virtual std::string GetName();
    virtual std::string GetMusicId();
    virtual std::string GetAmbientSoundsId();
    virtual ZUResultEnum OnCompleteStartTransform();
    virtual bool BoardTransformIsWait();
    virtual ZUResultEnum UnloadRes();
};

} // namespace widget
