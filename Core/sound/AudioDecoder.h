#pragma once
// Decoders of our audio back end: whole sound files in memory (Ogg Vorbis
// through libvorbisfile, WAV through SDL) and Ogg Vorbis streams read through
// user file procedures. Both deliver interleaved stereo floats at the
// mixer's rate.
#include "sound/AudioResampler.h"
#include "sound/AudioTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace sound {

// Longest sample kept; longer data is cut (music is streamed, not loaded).
constexpr unsigned kMaxSampleSeconds = 600;
// Sample rates a sound file may have; others are refused, since resampling
// from a damaged header's 1 Hz would turn a few bytes into gigabytes.
constexpr unsigned kMinSourceRate = 1000;   // Hz
constexpr unsigned kMaxSourceRate = 384000; // Hz

// False when the data is neither format or cannot be decoded. `damage`, when
// given, tells what was wrong with data that decoded.
bool DecodeSample(const void* data, std::size_t size, unsigned rate, std::vector<float>& out,
                  SampleDamage* damage = nullptr);

class VorbisStream
{
public:
    // Null when the procedures do not deliver an Ogg Vorbis file.
    static std::unique_ptr<VorbisStream> Open(const FileProcs& procs, void* user, unsigned rate);
    // Closes the file through the close procedure unless DropUser was called.
    ~VorbisStream();
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    // Appends up to about `frames` output frames; false once the data has ended.
    bool Decode(std::size_t frames, std::vector<float>& out);
    // Back to the first frame; false when the file cannot seek.
    bool Rewind();
    // What is wrong with the file: its end as Open found it, and pages the
    // decoding has had to pass over so far.
    SampleDamage Damage() const;
    // The user's procedures are never called again (their object may be gone).
    void DropUser() { mUserGone = true; }

    // Decoder state, shared with the file callbacks.
    struct State;

private:
    VorbisStream();

    std::unique_ptr<State> mState;
    bool mUserGone = false;
};

} // namespace sound
