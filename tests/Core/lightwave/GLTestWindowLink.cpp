// The test window that hands the renderer its OpenGL view.
#include "../render/OpenGL/GLTestWindow.cpp"
