#pragma once
// The typed view of the current profile of the profiles document. It keeps
// no copy of the profile's content: every read goes to the element, and the
// document owns it. Getters add the elements they miss, with their default,
// without saving; those reach the file with the next save.
#include <string>

namespace tinyxml2 {
class XMLElement;
} // namespace tinyxml2

class TDProfile
{
public:
    // The name is not used: the view binds to the document's current
    // profile, loading the document when nothing is loaded yet.
    explicit TDProfile(const std::wstring& name);

    // Volumes 0 to 1: "sound"/"v" and "music"/"v"; 1 when the element is
    // missing, 0 when it has no "v".
    float getSoundVolume();
    float getMusicVolume();

private:
    float getVolume(const char* element);

    // The document's current profile element; null only when the document
    // has none.
    tinyxml2::XMLElement* profile = nullptr;
};
