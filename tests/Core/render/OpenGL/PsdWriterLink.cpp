// The test-side PSD writer of the file tests, for layered images as textures.
#include "../../file/PsdWriter.cpp"
