#pragma once
// The graphics of one unit or interface part: a sprite folder (an image
// container) whose sub-folders are named animation groups and anchor
// points, and optionally one single image.
#include <map>
#include <string>
#include <vector>

namespace file {
class ImageContainer;
}
namespace render {
class Image;
}
namespace tinyxml2 {
class XMLElement;
}

class TDFrameEntry;

class UnitResource
{
public:
    // Every resource made from a folder has each of these groups, empty ones
    // included, loaded in this order. The empty name stands for the images
    // lying directly in the folder. "s_point", "base_point" and "pivot" are
    // anchors: the x and y of their entries mark points of the sprite.
    static constexpr int kGroupCount = 28;
    static constexpr const char* kGroupNames[kGroupCount] = {
        "rotate", "f_00", "f_01",    "f_02", "f_03",       "f_04", "f_05",  "f_06",   "f_07", "f_08",
        "f_09",   "f_10", "f_11",    "f_12", "f_13",       "f_14", "f_15",  "blast",  "idle", "shot",
        "pivot",  "fire", "s_point", "",     "base_point", "walk", "death", "special"};
    // The places in kGroupNames of the groups that units ask for every
    // frame: by place the group is found without comparing names.
    enum GroupIndex
    {
        kBlastGroup = 17,
        kIdleGroup = 18,
        kShotGroup = 19,
        kShotAnchorGroup = 22,
        // The images lying directly in the folder.
        kRootGroup = 23,
        kBaseAnchorGroup = 24,
        kWalkGroup = 25,
        kDeathGroup = 26,
        kSpecialGroup = 27,
    };

    // From a prototype row: "td/" + its "psd" as a sprite folder, "td/" +
    // its "img" as a single image; absent attributes read as empty.
    explicit UnitResource(const tinyxml2::XMLElement* element);
    // From the sprite folder at path (relative to the resources folder).
    explicit UnitResource(const std::wstring& path);
    // From one sub-folder of an open atlas, which stays the caller's. With
    // picturesLater the entries' images have their sizes but no pixels
    // until loadPictures.
    UnitResource(file::ImageContainer* atlas, const std::wstring& subFolder, bool picturesLater = false);
    ~UnitResource();
    UnitResource(const UnitResource&) = delete;
    UnitResource& operator=(const UnitResource&) = delete;

    // Fills every group from the images lying directly in prefix/group, in
    // the container's order.
    void loadAnimation(file::ImageContainer* source, const std::wstring& prefix);
    // Opens the container at path (UTF-8) and keeps it; a container that
    // cannot be opened leaves the resource without groups.
    void loadAnimation3(const std::string& path);

    // The pixels of the images made for later, from the atlas they were
    // made from (open again); an image whose pixels cannot be loaded leaves
    // its entry without image, as one that cannot be made does.
    void loadPictures(file::ImageContainer* atlas);
    // Lets them go: the entries keep their images, with their sizes, which
    // draw nothing until loadPictures.
    void releasePictures();

    // The entry of that exact full name in the group; null when the group is
    // missing or holds no such entry.
    TDFrameEntry* getLayer(const std::wstring& layerName, const std::string& group) const;
    // The group's entries, or null when the resource has no such group.
    const std::vector<TDFrameEntry*>* getGroup(const std::string& group) const;
    // The same for the group at that place in kGroupNames.
    const std::vector<TDFrameEntry*>* getGroup(GroupIndex group) const;

    // The cache key.
    std::wstring name;
    // Owned; null without one.
    render::Image* image = nullptr;
    bool hasFolder = false;
    std::wstring imagePath;
    // Owned when the resource opened it itself.
    file::ImageContainer* container = nullptr;
    // Each entry and its image are owned here.
    std::map<std::string, std::vector<TDFrameEntry*>> groups;

private:
    // An entry whose image gets its pixels later, and that image, which
    // stays with the entry while it has no pixels: owned here when the
    // entry is left without.
    struct LaterPicture
    {
        TDFrameEntry* entry;
        render::Image* image;
    };
    std::vector<LaterPicture> laterPictures;
    bool picturesLater = false;

    // The group of each name of kGroupNames, set when it is loaded; null
    // while the resource has no such group.
    const std::vector<TDFrameEntry*>* groupAt[kGroupCount] = {};
};
