#pragma once
// An Ogg Vorbis file made at test time: a stereo sine tone of the given
// length, for tests that need music longer than a committed fixture.
#include <string>

namespace shell_test {

// 44100 Hz stereo, 440 Hz at the amplitude; empty when encoding fails.
std::string ToneOgg(double seconds, double amplitude);

} // namespace shell_test
