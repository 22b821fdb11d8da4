// The window's side of the renderer placing its OpenGL view. In a file of its
// own, so that renderer tests can link their own window in its place.
#include "App/Window.h"
#include "render/OpenGL/MacGLView.h"

void app::SetContentView(app::Window* window, MacGLView* view)
{
    if (window != nullptr)
        window->SetContentView(view);
}
