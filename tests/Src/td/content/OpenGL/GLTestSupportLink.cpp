// The OpenGL tests' hidden window and renderer context, built into this
// executable as well.
#include "../../../../Core/render/OpenGL/GLTestContext.cpp"
#include "../../../../Core/render/OpenGL/GLTestWindow.cpp"
