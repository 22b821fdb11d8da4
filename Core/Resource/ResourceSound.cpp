#include "Resource/ResourceSound.h"

#include "base/Log.h"

#include "Resource/ResourceManager.h"
#include "base/Stream.h"
#include "file/FileInfo.h"
#include "file/FileManager.h"
#include "sound/AudioDevice.h"

#include <memory>
#include <new>

namespace resource {

namespace {

// Tried in this order after the name itself.
const wchar_t* kSoundExtensions[] = {L"", L".ogg", L".wav"};
constexpr unsigned kSoundExtensionCount = sizeof(kSoundExtensions) / sizeof(kSoundExtensions[0]);

// Simultaneous channels one sample may have.
constexpr std::uint32_t kMaxSampleChannels = 65535;

} // namespace

ZUResultEnum ResourceSound::RemoveFromManager()
{
    return ResourceManager::RemoveFromManagerOf<ResourceSound>(this);
}

ZUResultEnum ResourceSound::DoLoad()
{
    unsigned found = 0;
    std::unique_ptr<file::FileInfo> info(
        file::FileManager::Instance()->CreateFileInfo(mName, kSoundExtensions, kSoundExtensionCount, &found));
    if (!info)
        return ZU_FAIL;
    std::unique_ptr<base::Stream> stream(info->CreateStream());
    if (!stream)
        return ZU_FAIL;
    const unsigned size = stream->GetSize();
    // Zeroed: a short read hands the decoder nothing undefined.
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[std::size_t(size) + 1]());
    if (!buffer)
        return ZU_FAIL;
    const unsigned read = stream->Read(buffer.get(), size);
    sound::AudioDevice& device = sound::AudioDevice::Instance();
    sound::SampleDamage damage = sound::SampleDamage::None;
    mSampleHandle = device.SampleLoad(true, buffer.get(), 0, read, kMaxSampleChannels, 0, &damage);
    // Played silently as before, or as far as it decodes; the file is named once.
    if (mSampleHandle == 0 && device.IsOpen())
        LOG_LINE(L"sound %s refused, it stays silent: %s") % info->mFilePath %
            (read != size ? L"it cannot be read whole" : L"it is no Ogg Vorbis or WAV file the decoder takes");
    else if (const wchar_t* said = sound::DamageSaid(damage))
        LOG_LINE(L"sound %s %s") % info->mFilePath % said;
    return ZU_OK;
}

ZUResultEnum ResourceSound::DoUnLoad()
{
    sound::AudioDevice::Instance().SampleFree(mSampleHandle);
    mSampleHandle = 0;
    return ZU_OK;
}

} // namespace resource
