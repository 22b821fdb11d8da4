#pragma once
// The stand-in main board: the full wide area, shown until the game's own
// main board exists.
#include "widget/BaseBoard.h"

class MainBoard : public widget::BaseBoard
{
public:
    std::string GetName() override { return "main"; }
};
