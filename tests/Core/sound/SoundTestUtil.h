#pragma once
// Helpers of the audio back-end tests: WAV files built in memory, a sync
// recorder and frame measurements.
#include "WavWriter.h"
#include "sound/AudioDevice.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace sound_test {

constexpr unsigned kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// 16-bit PCM WAV of `frames` frames; value(i, channel) in -1..1.
template <class Fn>
std::string MakeWav(unsigned rate, unsigned channels, std::uint32_t frames, Fn value)
{
    return testing_support::Pcm16Wav(rate, channels, frames, [&](std::uint32_t i, unsigned c) {
        return static_cast<std::uint32_t>(std::lround(32767.0 * value(i, c))) & 0xFFFF;
    });
}

// A cosine, so that the first and last frames are far from silent.
inline std::string ToneWav(std::uint32_t frames, double amplitude, double hz = 1000.0, unsigned rate = kRate)
{
    return MakeWav(rate, 1, frames,
                   [=](std::uint32_t i, unsigned) { return amplitude * std::cos(2.0 * kPi * hz * i / rate); });
}

// Where each Ogg page of a file starts, and where the last one ends.
inline std::vector<std::size_t> OggPageStarts(const std::string& ogg)
{
    std::vector<std::size_t> starts;
    std::size_t at = 0;
    while (at + 27 <= ogg.size() && ogg.compare(at, 4, "OggS") == 0) {
        starts.push_back(at);
        const std::size_t segments = static_cast<unsigned char>(ogg[at + 26]);
        std::size_t page = 27 + segments;
        for (std::size_t i = 0; i < segments && at + 27 + i < ogg.size(); ++i)
            page += static_cast<unsigned char>(ogg[at + 27 + i]);
        at += page;
    }
    starts.push_back(at);
    return starts;
}

struct SyncCall
{
    sound::Handle sync;
    sound::Handle channel;
    std::uint32_t data;
    std::thread::id thread;
    std::uint64_t atFrame; // the recorder's frame clock when called
};

struct SyncRecorder
{
    std::vector<SyncCall> calls;
    std::uint64_t frame = 0;

    static void Proc(sound::Handle sync, sound::Handle channel, std::uint32_t data, void* user)
    {
        auto* r = static_cast<SyncRecorder*>(user);
        r->calls.push_back({sync, channel, data, std::this_thread::get_id(), r->frame});
    }
};

// Peak of each side over interleaved stereo frames.
inline void Peaks(const std::vector<float>& frames, float& left, float& right)
{
    left = right = 0.0f;
    for (std::size_t i = 0; i + 1 < frames.size(); i += 2) {
        left = std::max(left, std::fabs(frames[i]));
        right = std::max(right, std::fabs(frames[i + 1]));
    }
}

// Frames a channel plays before it stops, mixing one frame at a time (the
// exact count), with a Poll every 1024 frames for streams.
inline std::uint64_t PlayedFrames(sound::AudioDevice& dev, sound::Handle channel, std::uint64_t limit,
                                  std::vector<float>* samples = nullptr)
{
    std::uint64_t n = 0;
    float frame[2];
    while (n < limit) {
        if (n % 1024 == 0)
            dev.Poll();
        if (dev.ChannelIsActive(channel) == sound::kActiveStopped)
            break;
        dev.Mix(frame, 1);
        if (samples) {
            samples->push_back(frame[0]);
            samples->push_back(frame[1]);
        }
        ++n;
    }
    // The frame in which the channel found its end was silent.
    return n > 0 ? n - 1 : 0;
}

} // namespace sound_test
