#pragma once
// A sound sample shared by name: the whole file, decoded by the audio back
// end into one sample that any number of channels play.
#include "Resource/Resource.h"
#include "sound/AudioTypes.h"

namespace resource {

class ResourceSound : public Resource
{
public:
    ResourceSound() = default;
    ~ResourceSound() override = default;

    ZUResultEnum RemoveFromManager() override;
    // The name as it stands, then with ".ogg", then with ".wav". A missing
    // file fails; data the back end cannot decode still counts as loaded,
    // with no sample.
    ZUResultEnum DoLoad() override;
    // Frees the sample; its channels stop with it.
    ZUResultEnum DoUnLoad() override;

    // 0 while not loaded, or when the data could not be decoded.
    sound::Handle GetSampleHandle() const { return mSampleHandle; }

private:
    sound::Handle mSampleHandle = 0;
};

} // namespace resource
