/*
 * Wraps one device channel made from a sample and passes play, pause, volume and pan calls on to
 * it. End and slide-end events travel from the device through the two SoundCallbacks functions,
 * which read the listener out of the sound's own mSyncData. SetListener fills that struct before
 * it registers the two syncs, and the destructor clears its listener before it removes them.
 */
#include "sound/Sound.h"

#include "sound/AudioDevice.h"

#include <limits>

namespace {

constexpr float kMillisecondsPerSecond = 1000.0f;
// 2^32: the first float beyond the back end's range of milliseconds.
constexpr float kBeyondLongestSlide = 4294967296.0f;

sound::AudioDevice& Device()
{
    return sound::AudioDevice::Instance();
}

} // namespace

namespace SoundCallbacks {

void SoundEndPlay(sound::Handle, sound::Handle, std::uint32_t, void* user)
{
    const auto* data = static_cast<const Sound::SyncData*>(user);
    // A null listener silences the callback even while its sync is still set.
    if (data && data->listener)
        data->listener->OnSoundPlayEnd(data->sound);
}

void SoundEndFade(sound::Handle, sound::Handle, std::uint32_t, void* user)
{
    const auto* data = static_cast<const Sound::SyncData*>(user);
    if (data && data->listener)
        data->listener->OnSoundFadeEnd(data->sound);
}

} // namespace SoundCallbacks

Sound::Sound(const resource::ResPtr<resource::ResourceSound>& sample) : mResource(sample)
{
    if (mResource)
        mChannel = Device().SampleGetChannel(mResource->GetSampleHandle(), true);
}

Sound::~Sound()
{
    Device().ChannelStop(mChannel);
    mSyncData.listener = nullptr;
    RemoveSyncs();
    // Channels are only ever made new, so each one must be given back.
    Device().ChannelFree(mChannel);
    mResource.Release();
}

std::uint32_t Sound::SlideMilliseconds(float seconds)
{
    // In float, as the times are given: 0.7 s is 700 ms, not 699.
    const float ms = seconds * kMillisecondsPerSecond;
    // Negated so that NaN takes this branch along with zero and negative times; converting NaN to
    // an integer is undefined.
    if (!(ms > 0.0f))
        return 0;
    // Converting a float of 2^32 or more would be undefined too; the largest float below it,
    // 4294967040, still fits.
    if (ms >= kBeyondLongestSlide)
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(ms);
}

void Sound::Play()
{
    Device().ChannelPlay(mChannel, true);
}

void Sound::PlayAtVolume(float volume)
{
    Device().ChannelPlayAtVolume(mChannel, volume);
}

void Sound::Stop()
{
    Device().ChannelPause(mChannel);
}

bool Sound::IsPlaying()
{
    return Device().ChannelIsActive(mChannel) == sound::kActivePlaying;
}

void Sound::SetVolume(float volume, float seconds)
{
    // Decided on the untruncated time: 0.0005 s still takes the slide, with a length of 0 ms.
    if (seconds > 0.0f)
        Device().ChannelSlideAttribute(mChannel, sound::kAttribVolume, volume, SlideMilliseconds(seconds));
    else
        Device().ChannelSetAttribute(mChannel, sound::kAttribVolume, volume);
}

float Sound::GetVolume()
{
    float volume = 0.0f;
    Device().ChannelGetAttribute(mChannel, sound::kAttribVolume, &volume);
    return volume;
}

void Sound::SetPan(float pan)
{
    Device().ChannelSetAttribute(mChannel, sound::kAttribPan, pan);
}

void Sound::SetListener(SoundListener* listener)
{
    mSyncData.listener = listener;
    mSyncData.sound = this;
    // A second listener replaces the first instead of being notified beside it.
    RemoveSyncs();
    if (!listener)
        return;
    mEndSync = Device().ChannelSetSync(mChannel, sound::kSyncEnd, 0, SoundCallbacks::SoundEndPlay, &mSyncData);
    mSlideSync = Device().ChannelSetSync(mChannel, sound::kSyncSlide | sound::kSyncMixTime, 0,
                                         SoundCallbacks::SoundEndFade, &mSyncData);
}

void Sound::RemoveSyncs()
{
    if (mEndSync)
        Device().ChannelRemoveSync(mChannel, mEndSync);
    if (mSlideSync)
        Device().ChannelRemoveSync(mChannel, mSlideSync);
    // Zeroed so that a repeated call does not remove the same sync twice, and GetEndSync reports 0
    // while no listener is set.
    mEndSync = 0;
    mSlideSync = 0;
}
