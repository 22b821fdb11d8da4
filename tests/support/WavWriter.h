#pragma once
// RIFF WAVE files for the tests and the fuzz seeds: the header around sample
// bytes the caller has laid out, and 16-bit PCM made from a function.
#include "ByteWriter.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace testing_support {

constexpr unsigned kWavPcm = 1;
constexpr unsigned kWavFloat = 3;

// format kWavPcm (integer samples) or kWavFloat; samples interleaved by
// channel, bits wide each.
inline std::string WavFile(unsigned format, unsigned channels, unsigned rate, unsigned bits, const std::string& samples)
{
    const unsigned blockAlign = channels * bits / 8;
    std::string out = "RIFF";
    PutU32(out, static_cast<std::uint32_t>(4 + 8 + 16 + 8 + samples.size()));
    out += "WAVEfmt ";
    PutU32(out, 16);
    PutU16(out, format);
    PutU16(out, channels);
    PutU32(out, rate);
    PutU32(out, rate * blockAlign);
    PutU16(out, blockAlign);
    PutU16(out, bits);
    out += "data";
    PutU32(out, static_cast<std::uint32_t>(samples.size()));
    return out + samples;
}

// 16-bit PCM of frames frames; sample(i, channel) gives each value.
template <class Fn>
std::string Pcm16Wav(unsigned rate, unsigned channels, std::uint32_t frames, Fn sample)
{
    std::string samples;
    for (std::uint32_t i = 0; i < frames; ++i)
        for (unsigned c = 0; c < channels; ++c)
            PutU16(samples, static_cast<std::uint16_t>(sample(i, c)));
    return WavFile(kWavPcm, channels, rate, 16, samples);
}

} // namespace testing_support
