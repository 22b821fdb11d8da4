// The renderer tests' recording back end, built into this executable too so
// that game drawing can be checked vertex by vertex without a GPU.
#include "../../Core/render/RecordingRender.cpp"
#include "../../Core/render/DrawTestSupport.cpp"
