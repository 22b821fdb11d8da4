#pragma once
// The application's window task: its update runs one frame of the
// application (GameApplication::OnWindowUpdate).
#include "App/Window.h"

namespace framework {

class GameWindow : public app::Window
{
public:
    explicit GameWindow(input::InputOSX* input);

    void GotFocus() override;
    void LostFocus() override;

protected:
    int DoInitTask() override;
    int DoUpdate(float dt) override;
};

} // namespace framework
