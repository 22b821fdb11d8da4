#pragma once
// One playback channel of a sound sample, with optional end and slide-end
// notifications. Every notification arrives on the main thread, from the
// audio back end's Poll.
#include "Resource/ResPtr.h"
#include "Resource/ResourceSound.h"
#include "sound/AudioTypes.h"

#include <cstdint>

class Sound;

class SoundListener
{
public:
    virtual ~SoundListener() = default;
    virtual void OnSoundPlayEnd(Sound* sound) = 0;
    virtual void OnSoundFadeEnd(Sound* sound) = 0;
};

namespace SoundCallbacks {

// Sync procedures of a sound's channel; user is the sound's SyncData.
void SoundEndPlay(sound::Handle sync, sound::Handle channel, std::uint32_t data, void* user);
void SoundEndFade(sound::Handle sync, sound::Handle channel, std::uint32_t data, void* user);

} // namespace SoundCallbacks

class Sound
{
public:
    // What the back end hands both notifications.
    struct SyncData
    {
        SoundListener* listener = nullptr;
        Sound* sound = nullptr;
    };

    // Always a new channel of the sample; none (a silent sound) when the
    // sample is missing, undecodable or out of channels.
    explicit Sound(const resource::ResPtr<resource::ResourceSound>& sample);
    // Stops the channel, drops its notifications and gives the channel back.
    virtual ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    // From the beginning, also when playing or paused.
    void Play();
    // SetVolume(volume, 0) and Play in one step.
    void PlayAtVolume(float volume);
    // Pauses.
    void Stop();
    bool IsPlaying();
    // seconds > 0: a linear slide over that time (whole milliseconds);
    // otherwise at once.
    void SetVolume(float volume, float seconds);
    // 0 when the channel cannot tell.
    float GetVolume();
    // -1 left .. 1 right.
    void SetPan(float pan);
    // Null removes the notifications.
    void SetListener(SoundListener* listener);

    // Whole milliseconds of a slide, truncated; times beyond the back end's
    // range take its longest.
    static std::uint32_t SlideMilliseconds(float seconds);

    sound::Handle GetChannel() const { return mChannel; }
    // 0 when the notification could not be set.
    sound::Handle GetEndSync() const { return mEndSync; }

private:
    void RemoveSyncs();

    resource::ResPtr<resource::ResourceSound> mResource;
    sound::Handle mChannel = 0;
    SyncData mSyncData;
    sound::Handle mEndSync = 0;
    sound::Handle mSlideSync = 0;
};
