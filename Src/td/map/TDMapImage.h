#pragma once
// The picture of one level: the images of its scenery folder (an image
// container) as positioned frames for the level drawing, the effect markers
// of that folder handed to the ambient effects, the frames of the build
// spots that the level load adds, and the pictures of the three kinds of
// build spot.
//
// A scenery frame owns its image, takes the image's rectangle in the
// container (map coordinates), its name, its draw order (the record's draw
// index) and the depth key y + height.
#include "td/map/TDSpotLayout.h"

#include "math/Point2.h"

#include <string>
#include <vector>

namespace render {
class Image;
}

class TDFrameEntry;
class TDMapFXs;

class TDMapImage
{
public:
    // path names a file inside the scenery folder (UTF-8); the folder is
    // opened. An empty path, or one without a folder part, gives no
    // scenery. The container's effect markers go to effects when given.
    TDMapImage(const std::string& path, TDMapFXs* effects);
    // Deletes every frame, the spot frames and badges included.
    ~TDMapImage();
    TDMapImage(const TDMapImage&) = delete;
    TDMapImage& operator=(const TDMapImage&) = delete;

    void loadFile(const std::string& path);
    // Every spot frame visible again.
    void resetSpots();

    // The spot frames in level file order; each is also in frames. Not
    // owned here.
    std::vector<TDFrameEntry*> spots;
    // The scenery frames sorted by draw order, then the spot frames and
    // badges the level load appends; owned.
    std::vector<TDFrameEntry*> frames;
    // "spots/s", "spots/g", "spots/p" of the spot sprite folder by spot
    // type; type 0 is also the picture of a bought spot. Not owned; null
    // when the folder lacks one.
    render::Image* spotImages[td::kSpotPictureCount] = {};
    // Their pixel sizes, known also without images.
    math::Point2<float> spotSizes[td::kSpotPictureCount];
    // As given to the constructor.
    const std::string path;

private:
    TDMapFXs* effects;
};
