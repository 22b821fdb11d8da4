// The OpenGL test window and context of the renderer tests, built into this
// executable too, so that the in-game bar can be drawn and read back.
#include "../../../Core/render/OpenGL/GLTestContext.cpp"
#include "../../../Core/render/OpenGL/GLTestWindow.cpp"
