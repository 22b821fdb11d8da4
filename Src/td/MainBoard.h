#pragma once
// The stand-in main board: the full wide area in one colour, shown until
// the game's own main board exists.
#include "widget/BaseBoard.h"

class MainBoard : public widget::BaseBoard
{
public:
    std::string GetName() override { return "main"; }
    ZUResultEnum PreDraw(render::Graphics* graphics, layer::Layer* layer) override;
};
