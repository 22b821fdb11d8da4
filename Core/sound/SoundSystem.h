#pragma once
// The sound singleton: opens the audio device, makes sounds, plays
// fire-and-forget sounds, keeps one music stream read through the file
// manager, switches music with a fade-out of the old track, loops a
// playlist, and holds the sound and music volumes.
//
// Threads: everything runs on the main thread. The audio back end queues its
// notifications (end of a sound, end of a slide, end of a track) and hands
// them over in Poll, which the frame loop calls once per frame and every
// public call here runs first; so no notification ever meets a half-made
// change.
#include "base/Singletone.h"
#include "sound/AudioTypes.h"
#include "sound/Sound.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace base {
class Stream;
} // namespace base

class SoundSystem : public base::Singletone<SoundSystem>, public SoundListener
{
public:
    // Opens the default output at 44100 Hz; without a device the system
    // stays silent and every call does nothing audible.
    SoundSystem();
    ~SoundSystem() override;

    // The resource manager must outlive the sounds.
    std::vector<base::SingletoneBase*> GetDependedList() override;

    // Hands the back end's notifications over; main thread, once per frame.
    // Needs no sound system and makes none.
    static void Poll();

    // Resume and pause all output, on application activation.
    void OnApplicationActivate();
    void OnApplicationDeactivate();

    // Owned by the caller; a silent sound when the file is missing.
    Sound* CreateSound(const std::string& name);
    // Plays at the sound volume times volume; gone when it ends.
    void PlaySound(const std::string& name, float volume);
    // Also sets every fire-and-forget sound still playing to v.
    void SetSoundVolume(float v);
    void SetMusicVolume(float v);
    float GetSoundVolume() const { return mSoundVolume; }
    float GetMusicVolume() const { return mMusicVolume; }

    // Empties the playlist and plays name; an empty name stops the music.
    void PlayMusic(const std::string& name);
    // Plays the names in order, wrapping; one name repeats forever.
    void PlayMusicList(const std::vector<std::string>& names);
    // Playing, stalled or paused.
    bool IsMusicPlaying();
    void StartPlayMusic(const std::string& name);

    void OnSoundPlayEnd(Sound* s) override;
    void OnSoundFadeEnd(Sound* s) override;

    // Sync procedure of the music stream: its fade-out or its track ended.
    static void MySyncProc(sound::Handle handle, sound::Handle channel, std::uint32_t data, void* user);

    const std::string& GetCurrentMusic() const { return mCurrentMusic; }
    sound::Handle GetMusicStream() const { return mMusicStream; }
    const std::vector<Sound*>& GetSounds() const { return mSounds; }

    // Fade-out of the old track on a music switch, in seconds.
    static float mMusicMixTime;

private:
    void SwitchMusic(const std::string& name);
    void FreeMusic();
    // What the end of the current track leads to: the playlist's next entry
    // through an end sync, or nothing.
    void FollowPlaylist(const std::string& name);
    void CancelFade();
    // Logs what is wrong with the current track's file, once per file.
    void NameMusicDamage();

    std::vector<std::string> mPlaylist;
    std::set<std::string> mDamagedMusicNamed;
    std::string mCurrentMusic;
    std::string mNextMusic;
    sound::Handle mMusicStream = 0;
    base::Stream* mMusicFile = nullptr;
    float mMusicVolume = 1.0f;
    float mSoundVolume = 1.0f;
    std::vector<Sound*> mSounds;
    // At most one of each per stream; 0 when not set.
    sound::Handle mMusicEndSync = 0;
    sound::Handle mMusicSlideSync = 0;
};
