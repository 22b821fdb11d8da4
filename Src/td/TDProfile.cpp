/*
 * Reads the volumes from child elements of one profile element through a shared getter. The
 * constructor picks that element once, so a view made earlier stays on it when the current profile
 * changes.
 */
#include "td/TDProfile.h"

#include "file/Profiles.h"

#include <tinyxml2.h>

#include <cstdio>

namespace {

const float kDefaultVolume = 1.0f;
const char* const kValueAttribute = "v";
// Volumes are written as decimals with six fraction digits.
const char* const kVolumeFormat = "%.6f";
const size_t kVolumeTextSize = 32;

} // namespace

TDProfile::TDProfile(const std::wstring&)
{
    file::Profiles* profiles = file::Profiles::Instance();
    if (profiles->mCurrentProfile == nullptr)
        profiles->Load();
    profile = profiles->mCurrentProfile;
}

float TDProfile::getSoundVolume()
{
    return getVolume("sound");
}

float TDProfile::getMusicVolume()
{
    return getVolume("music");
}

float TDProfile::getVolume(const char* name)
{
    if (profile == nullptr)
        return kDefaultVolume;
    tinyxml2::XMLElement* element = profile->FirstChildElement(name);
    if (element == nullptr) {
        // The element has to come from the profile's own document, as tinyxml2 refuses to insert
        // one made by another document.
        element = profile->GetDocument()->NewElement(name);
        char text[kVolumeTextSize];
        std::snprintf(text, sizeof text, kVolumeFormat, kDefaultVolume);
        element->SetAttribute(kValueAttribute, text);
        profile->InsertFirstChild(element);
        return kDefaultVolume;
    }
    // The query leaves this 0 untouched when the attribute is missing or is no number.
    float volume = 0.0f;
    element->QueryFloatAttribute(kValueAttribute, &volume);
    return volume;
}
