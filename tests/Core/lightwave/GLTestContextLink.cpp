// The renderer on a hidden window, shared with the back end's tests.
#include "../render/OpenGL/GLTestContext.cpp"
