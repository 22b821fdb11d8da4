#include "sound/SoundSystem.h"

#include "Resource/ResourceManager.h"
#include "Resource/ResourceSound.h"
#include "base/Log.h"
#include "base/Owned.h"
#include "base/Stream.h"
#include "base/StringConvert.h"
#include "file/FileInfo.h"
#include "file/FileManager.h"
#include "sound/AudioDevice.h"

#include <algorithm>
#include <memory>

namespace {

constexpr unsigned kOutputFrequency = 44100; // Hz
// A setting of the audio library the system was written for; passed as it
// always was, nothing depends on it.
constexpr unsigned kDeviceConfigOption = 34;
constexpr unsigned kDeviceConfigValue = 4;

sound::AudioDevice& Device()
{
    return sound::AudioDevice::Instance();
}

// The music stream's file procedures; user is the sound system's mMusicFile.

void MyFileCloseProc(void*)
{
    // The sound system deletes the stream object itself, after StreamFree.
}

std::uint64_t MyFileLenProc(void* user)
{
    return static_cast<base::Stream*>(user)->GetSize();
}

std::uint32_t MyFileReadProc(void* buffer, std::uint32_t length, void* user)
{
    return static_cast<base::Stream*>(user)->Read(buffer, length);
}

bool MyFileSeekProc(std::uint64_t offset, void* user)
{
    // Stream positions are 32-bit: the low half of the offset, from the start.
    const auto low = static_cast<std::uint32_t>(offset);
    const int position = static_cast<base::Stream*>(user)->Seek(static_cast<int>(low), base::SEEK_OFFSET_BEGIN);
    return static_cast<std::uint64_t>(static_cast<unsigned>(position)) == offset;
}

constexpr sound::FileProcs kMusicFileProcs{MyFileCloseProc, MyFileLenProc, MyFileReadProc, MyFileSeekProc};

} // namespace

float SoundSystem::mMusicMixTime = 1.0f;

SoundSystem::SoundSystem()
{
    mMusicVolume = 1.0f;
    mSoundVolume = 1.0f;
    // Results not looked at: without a device every later call does nothing.
    Device().Init(sound::kDefaultDevice, kOutputFrequency, 0);
    Device().SetConfig(kDeviceConfigOption, kDeviceConfigValue);
}

SoundSystem::~SoundSystem()
{
    // No Poll here: nothing may be notified while the system goes. Freeing
    // the stream and the sounds drops their notifications for good.
    if (mMusicStream) {
        Device().ChannelStop(mMusicStream);
        Device().StreamFree(mMusicStream);
        mMusicStream = 0;
    }
    delete mMusicFile;
    mMusicFile = nullptr;
    std::vector<Sound*> sounds;
    sounds.swap(mSounds);
    base::DeleteAll(sounds);
}

std::vector<base::SingletoneBase*> SoundSystem::GetDependedList()
{
    return {resource::ResourceManager::Instance()};
}

void SoundSystem::Poll()
{
    Device().Poll();
    if (sm_pInstance)
        sm_pInstance->NameMusicDamage();
}

void SoundSystem::NameMusicDamage()
{
    const wchar_t* said = sound::DamageSaid(Device().StreamDamage(mMusicStream));
    if (said == nullptr || !mDamagedMusicNamed.insert(mCurrentMusic).second)
        return;
    LOG_LINE(L"music %s %s") % base::StringToWString(mCurrentMusic, base::SE_UTF8) % said;
}

void SoundSystem::OnApplicationActivate()
{
    Poll();
    Device().Start();
}

void SoundSystem::OnApplicationDeactivate()
{
    Poll();
    Device().Pause();
}

Sound* SoundSystem::CreateSound(const std::string& name)
{
    Poll();
    const std::wstring wide = base::StringToWString(name, base::SE_UTF8);
    resource::ResPtr<resource::ResourceSound> sample =
        resource::ResourceManager::Instance()->Get<resource::ResourceSound>(wide);
    if (sample && !sample->IsLoaded())
        sample->Load();
    return new Sound(sample);
}

void SoundSystem::PlaySound(const std::string& name, float volume)
{
    Poll();
    Sound* s = CreateSound(name);
    // Kept only while an end notification is sure to come and delete it.
    if (!s->GetChannel()) {
        delete s;
        return;
    }
    s->SetVolume(mSoundVolume * volume, 0.0f);
    s->SetListener(this);
    if (!s->GetEndSync() || !Device().ChannelPlay(s->GetChannel(), true)) {
        delete s;
        return;
    }
    mSounds.push_back(s);
}

void SoundSystem::SetSoundVolume(float v)
{
    Poll();
    mSoundVolume = v;
    for (Sound* s : mSounds)
        s->SetVolume(v, 0.0f);
}

void SoundSystem::SetMusicVolume(float v)
{
    Poll();
    mMusicVolume = v;
    // A fading track keeps sliding to silence: setting its volume would end
    // the slide without its notification, and the next track would never
    // start. The next track starts at v.
    if (mMusicStream && !mMusicSlideSync)
        Device().ChannelSetAttribute(mMusicStream, sound::kAttribVolume, v);
}

void SoundSystem::PlayMusic(const std::string& name)
{
    Poll();
    mPlaylist.clear();
    SwitchMusic(name);
}

void SoundSystem::PlayMusicList(const std::vector<std::string>& names)
{
    Poll();
    mPlaylist = names;
    if (!mPlaylist.empty())
        SwitchMusic(mPlaylist.front());
}

bool SoundSystem::IsMusicPlaying()
{
    Poll();
    return mMusicStream && Device().ChannelIsActive(mMusicStream) != sound::kActiveStopped;
}

void SoundSystem::StartPlayMusic(const std::string& name)
{
    Poll();
    SwitchMusic(name);
}

void SoundSystem::SwitchMusic(const std::string& name)
{
    if (name == mCurrentMusic) {
        if (mMusicStream && Device().ChannelIsActive(mMusicStream) != sound::kActiveStopped) {
            // The latest request wins over a switch queued behind a fade.
            CancelFade();
            FollowPlaylist(name);
            return;
        }
        if (!name.empty() && mMusicStream) {
            Device().ChannelPlay(mMusicStream, true);
            FollowPlaylist(name);
        }
        return;
    }

    if (mMusicStream) {
        if (Device().ChannelIsActive(mMusicStream) != sound::kActiveStopped && !name.empty()) {
            Device().ChannelSlideAttribute(mMusicStream, sound::kAttribVolume, 0.0f,
                                           Sound::SlideMilliseconds(mMusicMixTime));
            // One slide notification per stream, however many switches wait.
            if (!mMusicSlideSync)
                mMusicSlideSync = Device().ChannelSetSync(mMusicStream, sound::kSyncSlide | sound::kSyncMixTime, 0,
                                                          MySyncProc, nullptr);
            mNextMusic = name;
            return;
        }
        FreeMusic();
    }

    if (name.empty()) {
        mCurrentMusic.clear();
        return;
    }

    std::unique_ptr<file::FileInfo> info(
        file::FileManager::Instance()->CreateFileInfo(base::StringToWString(name, base::SE_UTF8), nullptr, 0, nullptr));
    if (!info)
        return;
    mMusicFile = info->CreateStream();
    if (!mMusicFile)
        return;
    mMusicStream = Device().StreamCreateFileUser(sound::kStreamFileBuffer, 0, &kMusicFileProcs, mMusicFile);
    Device().ChannelPlay(mMusicStream, true);
    if (mMusicStream) {
        Device().ChannelSetAttribute(mMusicStream, sound::kAttribVolume, mMusicVolume);
        FollowPlaylist(name);
    } else {
        // No device, or not a music file: nothing will ever read it.
        if (Device().IsOpen())
            LOG_LINE(L"music %s refused, it stays silent: it is no Ogg Vorbis file the decoder takes") %
                base::StringToWString(name, base::SE_UTF8);
        delete mMusicFile;
        mMusicFile = nullptr;
    }
    mCurrentMusic = name;
    NameMusicDamage();
}

void SoundSystem::FreeMusic()
{
    Device().ChannelStop(mMusicStream);
    Device().StreamFree(mMusicStream);
    mMusicStream = 0;
    mMusicEndSync = 0;
    mMusicSlideSync = 0;
    // The file procedures are done with it once the stream is freed.
    delete mMusicFile;
    mMusicFile = nullptr;
    // A freed track is no longer current, so asking for it again plays it.
    mCurrentMusic.clear();
}

void SoundSystem::FollowPlaylist(const std::string& name)
{
    if (mPlaylist.empty())
        return;
    if (!mMusicEndSync)
        mMusicEndSync = Device().ChannelSetSync(mMusicStream, sound::kSyncEnd, 0, MySyncProc, nullptr);
    // The entry after the first one equal to name; wraps, and a name not in
    // the list leads to the first entry.
    auto it = std::find(mPlaylist.begin(), mPlaylist.end(), name);
    if (it != mPlaylist.end())
        ++it;
    mNextMusic = it == mPlaylist.end() ? mPlaylist.front() : *it;
}

void SoundSystem::CancelFade()
{
    if (!mMusicSlideSync)
        return;
    // Setting the volume ends the slide without its notification.
    Device().ChannelSetAttribute(mMusicStream, sound::kAttribVolume, mMusicVolume);
    Device().ChannelRemoveSync(mMusicStream, mMusicSlideSync);
    mMusicSlideSync = 0;
    mNextMusic.clear();
}

void SoundSystem::OnSoundPlayEnd(Sound* s)
{
    auto it = std::find(mSounds.begin(), mSounds.end(), s);
    if (it == mSounds.end())
        return;
    mSounds.erase(it);
    delete s;
}

void SoundSystem::OnSoundFadeEnd(Sound*) {}

void SoundSystem::MySyncProc(sound::Handle, sound::Handle channel, std::uint32_t, void*)
{
    // Never makes the system: a notification after it has gone finds nothing.
    SoundSystem* system = sm_pInstance;
    if (!system || !system->mMusicStream || channel != system->mMusicStream)
        return;
    system->SwitchMusic("");
    const std::string next = system->mNextMusic;
    system->SwitchMusic(next);
}
