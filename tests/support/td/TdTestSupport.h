#pragma once
// Helpers of the game data tests: the shared working folder, the game
// object with its main board, wide shorthands and a flat WAV file.
#include "TempDir.h"
#include "WavWriter.h"
#include "WorkingFolder.h"

#include "td/Game.h"
#include "td/MainBoard.h"

#include "base/StringConvert.h"
#include "file/UserDataFileContainer.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace td_test {

using testing_support::WorkingFolder;

// The game object with a main board that is never initialised (no fonts,
// no effects file): game code finds a map lent to the board through
// Game::mGame->getMap(). The board never deletes a lent map.
class GameWithBoard : public Game
{
public:
    GameWithBoard() { mGameWindow = &board; }
    ~GameWithBoard() override
    {
        board.mMap = nullptr;
        mGameWindow = nullptr;
    }
    void setMap(TDMap* map) { board.mMap = map; }

    GameWindow board;
};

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
