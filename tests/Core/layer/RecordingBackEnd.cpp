// The renderer core's recording back end, built into this test executable too.
#include "../render/RecordingRender.cpp"
