#pragma once
// Helpers of the game data tests: the shared working folder, wide
// shorthands and a flat WAV file.
#include "TempDir.h"
#include "WavWriter.h"
#include "WorkingFolder.h"

#include "base/StringConvert.h"
#include "file/UserDataFileContainer.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace td_test {

using testing_support::WorkingFolder;

inline std::wstring W(const std::string& utf8)
{
    return base::StringToWString(utf8, base::SE_UTF8);
}

inline std::string U(const std::wstring& wide)
{
    return base::WStringToString(wide, base::SE_UTF8);
}

// A mono 16-bit PCM WAV file of frames samples of a constant level.
inline std::string FlatWav(std::uint32_t frames, std::uint32_t rate = 44100, std::int16_t level = 1000)
{
    return testing_support::Pcm16Wav(rate, 1, frames, [level](std::uint32_t, unsigned) { return level; });
}

} // namespace td_test
