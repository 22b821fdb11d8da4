// The OpenGL tests' hidden window, built into this executable as well.
#include "../OpenGL/GLTestWindow.cpp"
