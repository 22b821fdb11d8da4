// Sounds decoded ahead on worker threads: a sample load takes exactly the
// frames its own bytes decode to, once, and decodes everything else itself.
#include "sound/SampleDecodeAhead.h"

#include "sound/AudioDecoder.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr unsigned kRate = 44100;

// Bytes are read in binary mode. A file that cannot be opened gives an empty string, not a
// failure, so the test checks that click is not empty before it relies on it.
std::string Bundled(const char* name)
{
    std::ifstream in(std::filesystem::path(TD_RESOURCES_DIR) / "td/data/sound" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<float> Decoded(const std::string& bytes, unsigned rate = kRate)
{
    std::vector<float> out;
    EXPECT_TRUE(sound::DecodeSample(bytes.data(), bytes.size(), rate, out));
    return out;
}

bool Take(const std::string& bytes, std::vector<float>& out, unsigned rate = kRate)
{
    return sound::SampleDecodeAhead::Take(bytes.data(), bytes.size(), rate, out);
}

} // namespace

TEST(SampleDecodeAhead, ALoadTakesTheFramesOfExactlyItsOwnBytesOnce)
{
    const std::string click = Bundled("click.ogg"), win = Bundled("win.ogg"), coin = Bundled("coin.ogg");
    ASSERT_FALSE(click.empty());
    ASSERT_TRUE(testing_support::WriteFile("click.ogg", click));
    ASSERT_TRUE(testing_support::WriteFile("win.ogg", win));
    // The first 40 bytes of a good file: it exists and can be read, but does not decode.
    ASSERT_TRUE(testing_support::WriteFile("damaged.ogg", click.substr(0, 40)));
    {
        sound::SampleDecodeAhead ahead({"click.ogg", "missing.ogg", "win.ogg", "damaged.ogg"}, kRate);
        // Without this wait, the results below would depend on how far the workers had got.
        ahead.WaitUntilDecoded();
        std::vector<float> frames;
        // A refused take must leave the frames in place, since the same bytes are taken at the
        // right rate next.
        EXPECT_FALSE(Take(win, frames, 22050)) << "another rate";
        ASSERT_TRUE(Take(win, frames));
        EXPECT_EQ(frames, Decoded(win));
        EXPECT_FALSE(Take(win, frames)) << "taken once";
        EXPECT_FALSE(Take(coin, frames)) << "not given";
        EXPECT_FALSE(Take(click.substr(0, 40), frames)) << "did not decode";
        ASSERT_TRUE(Take(click, frames));
        EXPECT_EQ(frames, Decoded(click));
        // Only win and click count. The four refused takes, at another rate, repeated, not given
        // and not decoded, leave the number alone.
        EXPECT_EQ(ahead.GetTaken(), 2u);
    }
    std::vector<float> frames;
    EXPECT_FALSE(Take(click, frames)) << "gone";
    // Nothing at rate 0 (no mixer open).
    const sound::SampleDecodeAhead closed({"click.ogg"}, 0);
    EXPECT_FALSE(Take(click, frames, 0));
}
