#pragma once
// Our audio back end: one output device on SDL2 audio, samples decoded from
// memory, channels with volume, pan and linear volume slides, end and
// slide-end syncs, music streams read through user file procedures, and a
// global pause. The calls follow the audio library the sound system was
// written for; their numbers are in AudioTypes.h.
//
// Threads: every call, and every user procedure (syncs, file procedures),
// runs on the main thread. The SDL audio thread only mixes: it takes decoded
// frames and queues the syncs that fall due, which Poll() hands over.
// Music is decoded by Poll() ahead of the mixer (kStreamBufferSeconds); a
// stream that runs dry is stalled until the next Poll.
//
// Without a device (Init failed or never called) every call fails quietly:
// handles are 0 and nothing is ever notified.
#include "sound/AudioTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace sound {

class VorbisStream;

// Decoded music kept ahead of the mixer.
constexpr unsigned kStreamBufferSeconds = 2;
// Frames mixed per SDL callback.
constexpr unsigned kDeviceBufferFrames = 1024;
// The mixer's frames are interleaved stereo floats, whatever the sources.
constexpr unsigned kOutputChannels = 2;

class AudioDevice
{
public:
    // The process-wide device; it outlives every singleton.
    static AudioDevice& Instance();

    AudioDevice();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // device: kDefaultDevice or kNoOutputDevice. Starts output at once.
    // False, logged once per process, when no device can be opened.
    bool Init(int device, unsigned frequency, unsigned flags);
    // Closes the device and frees every sample, channel and stream; queued
    // syncs are dropped and no user procedure is called again.
    void Free();
    bool IsOpen() const { return mOpen; }
    unsigned Frequency() const { return mFrequency; }

    // Accepted and ignored.
    bool SetConfig(unsigned option, unsigned value);
    // Resume and pause all output.
    bool Start();
    bool Pause();

    // memory must be true: data + offset holds a whole Ogg Vorbis or WAV file
    // of length bytes. maxChannels caps the sample's live channels. `damage`,
    // when given, tells what was wrong with a file that still loaded.
    Handle SampleLoad(bool memory, const void* data, std::uint64_t offset, std::uint32_t length,
                      std::uint32_t maxChannels, std::uint32_t flags, SampleDamage* damage = nullptr);
    // Frees the sample with all its channels.
    bool SampleFree(Handle sample);
    // A new channel on every call; 0 when the sample has maxChannels live
    // channels or is unknown. onlyNew is accepted for the caller's sake.
    Handle SampleGetChannel(Handle sample, bool onlyNew);
    // Gives a sample channel back (its syncs go with it).
    bool ChannelFree(Handle channel);

    // restart: from the beginning, also when playing or paused; otherwise a
    // paused channel resumes.
    bool ChannelPlay(Handle channel, bool restart);
    bool ChannelStop(Handle channel);
    bool ChannelPause(Handle channel);
    unsigned ChannelIsActive(Handle channel);

    // Setting the volume ends a volume slide under way (without its sync).
    bool ChannelSetAttribute(Handle channel, unsigned attribute, float value);
    // The volume set and the channel played from the beginning, as
    // ChannelSetAttribute and ChannelPlay with restart do, in one step: a
    // sound played on every hit takes the lock once.
    bool ChannelPlayAtVolume(Handle channel, float volume);
    bool ChannelGetAttribute(Handle channel, unsigned attribute, float* value);
    // A linear volume slide over the channel's played time. It ends on its
    // target, or at once when the channel stops or ends; either way the
    // channel's slide syncs fire.
    bool ChannelSlideAttribute(Handle channel, unsigned attribute, float value, std::uint32_t milliseconds);

    // type: kSyncEnd or kSyncSlide, optionally with kSyncMixTime. A sync fires
    // each time its event happens. 0 on failure.
    Handle ChannelSetSync(Handle channel, unsigned type, std::uint64_t param, SyncProc proc, void* user);
    bool ChannelRemoveSync(Handle channel, Handle sync);

    // An Ogg Vorbis stream read only through procs (copied); 0 when the
    // bytes are not Ogg Vorbis. The procedures are called from this call,
    // ChannelPlay, Poll and StreamFree.
    Handle StreamCreateFileUser(unsigned system, unsigned flags, const FileProcs* procs, void* user);
    // Stops and frees a stream and its syncs; its file is closed through the
    // close procedure. Safe from inside one of the stream's syncs.
    bool StreamFree(Handle stream);
    // What is wrong with a stream's file as far as it has been read (its end
    // is looked at when it is made; passed-over pages as they are decoded):
    // the caller that knows the file names it. None for another handle.
    SampleDamage StreamDamage(Handle stream) const;

    // Main thread, once per frame and before using the back end: decodes
    // music ahead, then calls the syncs that fell due, in order. A sync
    // removed or freed before its turn is not called. Calls made from
    // inside a sync do not dispatch again.
    void Poll();

    // Mixes frames of interleaved stereo floats into out. The SDL audio
    // thread calls it; without an output device, tests call it themselves.
    void Mix(float* out, std::uint32_t frames);

private:
    struct Sync
    {
        Handle handle;
        unsigned type; // kSyncEnd or kSyncSlide
        SyncProc proc;
        void* user;
    };
    struct Slide
    {
        bool active = false;
        float from = 0.0f;
        float to = 0.0f;
        std::uint64_t total = 0; // frames
        std::uint64_t done = 0;
    };
    struct Channel
    {
        bool stream = false;
        Handle sample = 0;
        std::shared_ptr<const std::vector<float>> pcm; // sample channels
        unsigned pcmChannels = 2;                      // 1: both sides play pcm's one
        std::uint64_t position = 0;                    // frames into pcm
        unsigned state = kActiveStopped;               // stopped, playing or paused
        float volume = 1.0f;
        float pan = 0.0f;
        Slide slide;
        std::vector<Sync> syncs;
        // Streams: decoded frames waiting for the mixer (a ring).
        std::vector<float> ring;
        std::size_t ringRead = 0;
        std::size_t ringCount = 0; // frames
        bool decodeEnded = false;
        std::uint64_t played = 0; // frames mixed since the last rewind
    };
    struct Sample
    {
        // Interleaved stereo, or one value a frame when both sides were the
        // same (a mono file): half the memory.
        std::shared_ptr<const std::vector<float>> pcm;
        unsigned pcmChannels = 2;
        std::uint32_t maxChannels = 1;
        std::vector<Handle> channels;
    };
    struct Pending
    {
        Handle sync;
        Handle channel;
        std::uint32_t data;
    };

    Handle NewHandle();
    Channel* FindChannel(Handle channel);
    void QueueSyncs(Handle handle, Channel& channel, unsigned type, std::uint32_t data);
    void EndSlide(Handle handle, Channel& channel);
    void EndChannel(Handle handle, Channel& channel);
    void FillStream(Handle stream);
    bool RestartStream(Handle stream);
    void MixChannel(Handle handle, Channel& channel, float* out, std::uint32_t frames);

    std::mutex mLock; // guards everything below but mDecoders
    bool mOpen = false;
    bool mPaused = false;
    unsigned mFrequency = 0;
    std::uint32_t mDevice = 0; // SDL device id, 0 without output
    Handle mLastHandle = 0;
    std::map<Handle, Sample> mSamples;
    std::map<Handle, Channel> mChannels;
    std::vector<Pending> mPending;
    // Main thread only: the stream decoders, which call the user's procedures.
    struct StreamSource
    {
        std::unique_ptr<VorbisStream> decoder;
        std::vector<float> carry; // decoded frames that did not fit the ring yet
        bool done = false;        // the decoder has delivered its last frame
    };
    std::map<Handle, StreamSource> mDecoders;
    bool mDispatching = false;
};

} // namespace sound
