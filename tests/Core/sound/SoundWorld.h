#pragma once
// The sound system over the offline mixer: a fixture that opens the audio
// back end without a device, writes sound and music files below the working
// folder, and runs a frame loop that mixes 10 ms blocks and polls after each.
#include "sound/AudioDevice.h"
#include "sound/SoundSystem.h"

#include "SoundTestUtil.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace sound_test {

inline std::string Fixture(const std::string& name)
{
    return testing_support::ReadFile(testing_support::SourceDir() + "/Core/sound/fixtures/" + name);
}

// 3 s, 330 Hz left and 660 Hz right at 0.5.
constexpr const char* kLongTrack = "music/long.ogg";
constexpr std::uint64_t kLongTrackFrames = 132300;
// 0.75 s, 440 Hz mono at 0.5, under three names.
constexpr const char* kTrackA = "music/a.ogg";
constexpr const char* kTrackB = "music/b.ogg";
constexpr const char* kTrackC = "music/c.ogg";
constexpr std::uint64_t kShortTrackFrames = 33075;
constexpr float kTrackPeak = 0.5f;
// Lossy music: peaks within this of their amplitude.
constexpr float kMusicTolerance = 0.04f;
// 100 ms of 1 kHz at 0.8.
constexpr const char* kTone = "snd/tone.wav";
constexpr std::uint32_t kToneFrames = kRate / 10;
constexpr float kTonePeak = 0.8f;

struct Block
{
    double end; // seconds since the loop's first block
    float left, right;
};

struct SoundWorld : ::testing::Test
{
    static constexpr std::uint32_t kBlockFrames = kRate / 100;

    sound::AudioDevice& dev = sound::AudioDevice::Instance();
    std::uint64_t frames = 0;

    void SetUp() override
    {
        dev.Free();
        ASSERT_TRUE(dev.Init(sound::kNoOutputDevice, kRate, 0));
        const std::string shortTrack = Fixture("tone_32k_mono.ogg");
        ASSERT_FALSE(shortTrack.empty());
        ASSERT_TRUE(testing_support::WriteFile(kLongTrack, Fixture("music_44k_stereo.ogg")));
        for (const char* name : {kTrackA, kTrackB, kTrackC})
            ASSERT_TRUE(testing_support::WriteFile(name, shortTrack));
        ASSERT_TRUE(testing_support::WriteFile(kTone, ToneWav(kToneFrames, kTonePeak)));
    }

    void TearDown() override
    {
        delete SoundSystem::sm_pInstance;
        dev.Free();
    }

    SoundSystem& System() { return *SoundSystem::Instance(); }

    double Seconds() const { return static_cast<double>(frames) / kRate; }

    // Mixes `seconds` in blocks, polling after each block like a frame loop.
    std::vector<Block> Run(double seconds, const std::function<void(const Block&)>& each = {})
    {
        std::vector<Block> blocks;
        std::vector<float> out(2 * kBlockFrames);
        const std::uint64_t end = frames + static_cast<std::uint64_t>(std::llround(seconds * kRate));
        while (frames < end) {
            dev.Mix(out.data(), kBlockFrames);
            frames += kBlockFrames;
            Block b{Seconds(), 0.0f, 0.0f};
            Peaks(out, b.left, b.right);
            SoundSystem::Poll();
            blocks.push_back(b);
            if (each)
                each(b);
        }
        return blocks;
    }

    // Loudest block of a run.
    static Block Loudest(const std::vector<Block>& blocks)
    {
        Block top{0.0, 0.0f, 0.0f};
        for (const Block& b : blocks) {
            top.left = std::max(top.left, b.left);
            top.right = std::max(top.right, b.right);
        }
        return top;
    }
};

} // namespace sound_test
