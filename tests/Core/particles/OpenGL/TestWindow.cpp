// The OpenGL tests' hidden window, built into this executable as well.
#include "../../render/OpenGL/GLTestWindow.cpp"
