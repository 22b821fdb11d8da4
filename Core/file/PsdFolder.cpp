/*
 * Turns a folder's XML listing into an in-memory image catalogue and answers queries from it.
 * ReadLayers runs once, from the constructor, and fills a map of records by name plus a vector of
 * pointers into that map, which keeps the listing's order. Lookups by name and the sub-folder
 * queries use the map, while access by index and GetImageList use the vector. No image bytes are
 * held here: streams and file checks go to the parent container with the folder's name put in
 * front, so without a parent the catalogue stays empty.
 */
#include "file/PsdFolder.h"

#include "App/Application.h"
#include "base/Log.h"
#include "base/Stream.h"
#include "base/StringConvert.h"
#include "file/FileContainer.h"
#include "file/FileManager.h"
#include "file/Path.h"

#include <memory>
#include <new>
#include <set>
#include <tinyxml2.h>

namespace file {

namespace {

const char kLayersFile[] = "/layers.xml";
const char kRootElement[] = "Layers";
const char kLayerElement[] = "Layer";

// Stands in when a Layer's opacity attribute is missing or is not an integer.
const int kDefaultOpacity = 255;
const int kDefaultIndex = 0;
// Without atlas corners the image is the whole atlas.
const double kDefaultTu1 = 0.0;
const double kDefaultTv1 = 0.0;
const double kDefaultTu2 = 1.0;
const double kDefaultTv2 = 1.0;

// The texture file extensions, in the order textures are looked up.
const wchar_t* kTextureExtensions[] = {L"", L".dds", L".jpg", L".gif", L".png", L".tga"};
// Must match the length of kTextureExtensions, which is passed on as a bare pointer.
const unsigned kTextureExtensionCount = 6;

// Works on its own copy and changes A-Z only; accented and other letters stay as they are.
std::wstring LowerAscii(std::wstring text)
{
    for (wchar_t& c : text)
        if (c >= L'A' && c <= L'Z')
            c = wchar_t(c - L'A' + L'a');
    return text;
}

bool StartsWith(const std::wstring& text, const std::wstring& prefix)
{
    // A text shorter than the prefix compares unequal instead of failing, and an empty prefix
    // matches every text.
    return text.compare(0, prefix.size(), prefix) == 0;
}

int IntAttribute(const tinyxml2::XMLElement* e, const char* name, int fallback)
{
    int v = fallback;
    // A missing attribute and one that does not convert both give the fallback.
    return e->QueryIntAttribute(name, &v) == tinyxml2::XML_SUCCESS ? v : fallback;
}

double DoubleAttribute(const tinyxml2::XMLElement* e, const char* name, double fallback)
{
    double v = fallback;
    return e->QueryDoubleAttribute(name, &v) == tinyxml2::XML_SUCCESS ? v : fallback;
}

} // namespace

PsdFolder::PsdFolder(const std::wstring& name, FileContainer* parent) : ImageContainer(name, parent)
{
    ReadLayers();
}

void PsdFolder::ReadLayers()
{
    if (!mParent)
        return;
    const std::wstring path = mName + base::StringToWString(kLayersFile, base::SE_UTF8);
    std::unique_ptr<FileInfo> info(mParent->CreateFileInfo(path, nullptr, 0, nullptr));
    if (!info)
        return;
    std::unique_ptr<base::Stream> stream(info->CreateStream());
    if (!stream)
        return;
    const unsigned size = stream->GetSize();
    // The sum is done in size_t, so where that is wider than unsigned the largest size does not
    // wrap to 0. The extra byte holds the terminator.
    std::unique_ptr<char[]> text(new (std::nothrow) char[size_t(size) + 1]);
    if (!text || stream->Read(text.get(), size) != size) {
        LOG_LINE(L"layers.xml of %s cannot be read whole; the folder shows no pictures") % mName;
        return;
    }
    text[size] = '\0';
    // The flag turns on entity decoding, so an escaped ampersand in a name arrives as a plain one.
    // The elements and attribute strings used below belong to doc and live only as long as it
    // does.
    tinyxml2::XMLDocument doc(true);
    const tinyxml2::XMLElement* root =
        doc.Parse(text.get(), size) == tinyxml2::XML_SUCCESS ? doc.FirstChildElement(kRootElement) : nullptr;
    if (!root) {
        LOG_LINE(L"layers.xml of %s does not parse or has no Layers; the folder shows no pictures") % mName;
        return;
    }

    // Pages already looked up: several layers can share one, and it is checked and reported once.
    std::set<std::wstring> checkedPages;
    const float layoutScale = FileManager::Instance()->mLayoutScale;
    const float imageScale = app::GetApplication()->mImageScale;
    for (const tinyxml2::XMLElement* layer = root->FirstChildElement(kLayerElement); layer;
         layer = layer->NextSiblingElement(kLayerElement)) {
        const char* nameUtf8 = layer->Attribute("name");
        if (!nameUtf8)
            break; // a Layer without a name ends the list
        const std::wstring imageName = base::StringToWString(nameUtf8, base::SE_UTF8);
        if (mRecords.count(imageName) != 0) {
            // The first Layer of a name is the one kept, so that every
            // record is in the layer order once.
            LOG_LINE(L"layers.xml of %s: a second layer named '%s' is skipped; the first of that name is kept") %
                mName % imageName;
            continue;
        }
        // Scaled, then cut towards zero: x = 5 with a layout scale of 0.5 gives 2.5 and is stored
        // as 2. A missing number counts as 0.
        const math::Rect<int> rect(int(float(IntAttribute(layer, "x", 0)) * layoutScale),
                                   int(float(IntAttribute(layer, "y", 0)) * layoutScale),
                                   int(float(IntAttribute(layer, "width", 0)) * layoutScale),
                                   int(float(IntAttribute(layer, "height", 0)) * layoutScale));
        // The name was checked above, so emplace does insert. Map nodes do not move when others
        // are added, so this reference and the pointer put in mLayers stay valid.
        base::ImageInfo& record =
            mRecords
                .emplace(imageName, base::ImageInfo(imageName, rect, IntAttribute(layer, "opacity", kDefaultOpacity),
                                                    IntAttribute(layer, "ind", kDefaultIndex), true, false, imageScale))
                .first->second;
        if (const char* atlas = layer->Attribute("atlas")) {
            const double tu1 = DoubleAttribute(layer, "tu1", kDefaultTu1);
            const double tv1 = DoubleAttribute(layer, "tv1", kDefaultTv1);
            const double tu2 = DoubleAttribute(layer, "tu2", kDefaultTu2);
            const double tv2 = DoubleAttribute(layer, "tv2", kDefaultTv2);
            // A damaged listing draws a picture as nothing or as the page's
            // neighbours: said once, with the file and the layer.
            const std::wstring page = base::StringToWString(atlas, base::SE_UTF8);
            // insert reports true only for a page not met before, so repeats skip the file check.
            // A missing page is just logged; the record is still kept.
            if (checkedPages.insert(page).second && !mParent->IsFileExist(mName + L"/" + page, nullptr, 0, nullptr))
                LOG_LINE(L"layers.xml of %s: the atlas page '%s' is missing; its pictures draw as nothing") % mName %
                    page;
            const bool inside = tu1 >= 0.0 && tv1 >= 0.0 && tu2 <= 1.0 && tv2 <= 1.0 && tu1 <= tu2 && tv1 <= tv2;
            if (!inside)
                LOG_LINE(L"layers.xml of %s: the layer '%s' reaches outside its atlas page '%s'") % mName % imageName %
                    page;
            // CreateImageFileInfo tests this flag and then looks for no file of the layer's own.
            // In the rectangle below, tv1 = 0.5 and tv2 = 1.0 give top 0.0 and height 0.5.
            record.mInAtlas = true;
            record.mAtlasPath = GetAbsolutPath() + base::StringToWString(atlas, base::SE_UTF8);
            // The atlas's v runs upwards.
            record.mTextureRect = math::Rect<float>(float(tu1), float(1.0 - tv2), float(tu2 - tu1), float(tv2 - tv1));
        }
        mLayers.push_back(&record);
    }
}

base::Stream* PsdFolder::CreateStream(const std::wstring& path)
{
    return mParent ? mParent->CreateStream(mName + L"/" + path) : nullptr;
}

base::StreamCreator* PsdFolder::CreateStreamCreator(const std::wstring& path)
{
    return mParent ? mParent->CreateStreamCreator(mName + L"/" + path) : nullptr;
}

ImageFileInfo* PsdFolder::CreateImageFileInfo(const std::wstring& name, const wchar_t** extensions, unsigned count,
                                              unsigned* index)
{
    auto it = mRecords.find(name);
    if (it == mRecords.end())
        return nullptr;
    const base::ImageInfo& record = it->second;
    std::wstring path = name;
    // An atlas picture has no file of its own, so its path stays the bare name. Otherwise the
    // parent must find a file under one of the given extensions, and found selects the one to
    // append.
    if (!record.mInAtlas && extensions && count > 0) {
        unsigned found = 0;
        if (!mParent || !mParent->IsFileExist(mName + L"/" + name, extensions, count, &found))
            return nullptr;
        if (index)
            *index = found;
        path = name + extensions[found];
    }
    return new ImageFileInfo(GetFileName(name), path, this, record, mParent && mParent->IsPack());
}

base::ImageInfo* PsdFolder::GetImageInfo(const std::wstring& name)
{
    auto it = mRecords.find(name);
    return it == mRecords.end() ? nullptr : &it->second;
}

base::ImageInfo* PsdFolder::GetImageInfoByInd(unsigned index)
{
    return index < mLayers.size() ? mLayers[index] : nullptr;
}

int PsdFolder::GetImageList(const std::wstring& folder, bool recursive, std::vector<std::wstring>& out, bool namesOnly)
{
    const std::wstring prefix = LowerAscii(FixDir(folder));
    for (const base::ImageInfo* record : mLayers) {
        const std::wstring& name = record->mName;
        if (!StartsWith(name, prefix))
            continue;
        // A slash beyond the prefix means the image lies in a sub-folder: with the prefix "ui/",
        // "ui/ok" passes and "ui/menu/ok" does not.
        if (!recursive && name.find(L'/', prefix.size()) != std::wstring::npos)
            continue;
        out.push_back(namesOnly ? name.substr(prefix.size()) : name);
    }
    return 0;
}

int PsdFolder::GetDirList(const std::wstring& folder, std::vector<std::wstring>& out, bool)
{
    // Bare sub-folder names either way: the callers put the folder in front.
    const std::wstring prefix = LowerAscii(FixDir(folder));
    // The set folds the images of one sub-folder into a single name and sorts the result.
    std::set<std::wstring> dirs;
    // The map is sorted, so names sharing the prefix are neighbours from lower_bound on, and the
    // loop can stop at the first that differs. With the prefix "ui/", "ui/menu/ok" yields "menu".
    for (auto it = mRecords.lower_bound(prefix); it != mRecords.end() && StartsWith(it->first, prefix); ++it) {
        const size_t slash = it->first.find(L'/', prefix.size());
        if (slash != std::wstring::npos)
            dirs.insert(it->first.substr(prefix.size(), slash - prefix.size()));
    }
    out.insert(out.end(), dirs.begin(), dirs.end());
    return 0;
}

bool PsdFolder::IsImageInfoExist(const std::wstring& name)
{
    return mRecords.count(LowerAscii(name)) != 0;
}

bool PsdFolder::IsDirExist(const std::wstring& folder)
{
    const std::wstring prefix = LowerAscii(FixDir(folder));
    auto it = mRecords.lower_bound(prefix);
    // If some name starts with the prefix, the first one not below it does, so one comparison is
    // enough. A folder thus exists only through the images in it.
    return it != mRecords.end() && StartsWith(it->first, prefix);
}

bool PsdFolder::IsImageFileExist(const std::wstring& name)
{
    // Asks the parent and not the records, so a file that layers.xml does not list counts too.
    return mParent && mParent->IsFileExist(mName + L"/" + name, kTextureExtensions, kTextureExtensionCount, nullptr);
}

} // namespace file
