/*
 * Builds one level's picture in the constructor: the spot pictures are looked up first, then
 * loadFile turns the scenery folder's layout images into frames and sorts them. The level load
 * later appends its spot frames and sorts again. A missing picture or folder is logged and does
 * not stop the load.
 */
#include "td/map/TDMapImage.h"

#include "td/data/GameImage.h"
#include "td/data/LayoutImages.h"
#include "td/data/TDDrawHelpers.h"
#include "td/data/TDFrameEntry.h"
#include "td/data/TDResources.h"
#include "td/data/UnitResource.h"
#include "td/map/TDMapFXs.h"

#include "base/Log.h"
#include "base/StringConvert.h"
#include "file/FileManager.h"
#include "file/ImageContainer.h"
#include "file/Path.h"

#include <algorithm>

TDMapImage::TDMapImage(const std::string& file, TDMapFXs* effectList) : path(file), effects(effectList)
{
    const UnitResource* pictures = TDResources::Instance()->getResource(td::kSpotsResource);
    for (int type = 0; type < td::kSpotPictureCount; ++type) {
        const TDFrameEntry* layer = pictures != nullptr ? pictures->getLayer(td::kSpotPictures[type], "") : nullptr;
        // The skipped type keeps its null image, and the loop goes on to the others.
        if (layer == nullptr) {
            LOG_LINE(L"spot picture missing, drawn as nothing: %s in %s") % td::kSpotPictures[type] %
                td::kSpotsResource;
            continue;
        }
        spotImages[type] = layer->image;
        spotSizes[type] = pictureSize(layer);
    }
    loadFile(file);
}

TDMapImage::~TDMapImage()
{
    // Deleting through spots as well would free the spot frames twice.
    for (TDFrameEntry* frame : frames)
        delete frame;
}

void TDMapImage::loadFile(const std::string& path)
{
    std::wstring folder = file::GetFileDir(base::StringToWString(path, base::SE_UTF8));
    if (folder.empty())
        return;
    // Needs the empty check above: pop_back on an empty string is undefined.
    folder.pop_back();
    file::ImageContainer* container = file::FileManager::Instance()->CreateImageContainer(folder);
    if (container == nullptr) {
        LOG_LINE(L"scenery folder missing, the level shows none: %s") % folder;
        return;
    }
    for (const td::LayoutImage& image : td::LayoutImages(*container, L"")) {
        TDFrameEntry* frame = td::NewLayoutEntry(*container, image, true);
        frame->name = image.name;
        // The lower edge: y 200 and height 80 give 280.
        frame->sortY = frame->rect.y + frame->rect.height;
        frames.push_back(frame);
    }
    if (effects != nullptr)
        effects->load2(container);
    delete container;
    // Stable, so frames that compare equal keep their container order.
    std::stable_sort(frames.begin(), frames.end(), compareOrder);
}

void TDMapImage::resetSpots()
{
    for (TDFrameEntry* spot : spots)
        spot->visible = true;
}
