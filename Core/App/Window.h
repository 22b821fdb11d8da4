#pragma once
// The window task with its sizes; the application's window task derives
// from it.
#include "App/OSX/WindowOSX.h"

namespace app {

class Window : public WindowOSX
{
public:
    using WindowOSX::WindowOSX;

    void PostInit() override {}
    virtual int GetWidth() const { return WindowOSX::GetWidth(); }
    virtual int GetHeight() const { return WindowOSX::GetHeight(); }
};

} // namespace app
