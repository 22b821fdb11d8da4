#pragma once
// The gallery's one window, only there to hold the OpenGL context: it is
// never presented, every frame is drawn into a render target.
#include "ToolWindow.h"

class GalleryWindow : public ToolWindow
{
public:
    static constexpr int kWidth = 256;
    static constexpr int kHeight = 256;

    GalleryWindow() : ToolWindow("td-particle-gallery", kWidth, kHeight, true) {}
};
