// Bitmap fonts: the resource side and the ".fnt" reader.
#include "render/BMFont.h"

#include "base/Log.h"

#include <cstdlib>
#include <memory>
#include <vector>

#include <tinyxml2.h>

#include "App/Application.h"
#include "Resource/ResourceManager.h"
#include "base/Owned.h"
#include "base/Stream.h"
#include "base/StringConvert.h"
#include "base/ValChain.h"
#include "file/FileManager.h"
#include "file/FileUtils.h"
#include "file/Path.h"
#include "render/Image.h"
#include "render/Render.h"

namespace render {

namespace {

// A description naming more pages than this is refused rather than
// allocating a page table for it.
constexpr unsigned MAX_FONT_PAGES = 1024;

// The channel layout every font must have: glyph shapes in the alpha
// channel, the colour channels set to one.
constexpr unsigned PACKED_CHANNELS = 0;
constexpr unsigned ALPHA_CHANNEL = 0;
constexpr unsigned COLOR_CHANNEL_ONE = 4;

constexpr const wchar_t* FONT_EXTENSION = L".fnt";

} // namespace

// Like the four readers below it returns 0 on success and 1 on failure, the reverse of a bool, so
// callers test for != 0. A missing attribute leaves out as it was.
int QueryStrAttribute(const tinyxml2::XMLElement* element, const char* name, std::string& out)
{
    const char* value = element->Attribute(name);
    if (!value)
        return 1;
    out = value;
    return 0;
}

// A missing attribute and one that does not parse as a number both give 1, and out then keeps its
// old value.
int QueryFloatAttribute(const tinyxml2::XMLElement* element, const char* name, float& out)
{
    return element->QueryFloatAttribute(name, &out) == tinyxml2::XML_SUCCESS ? 0 : 1;
}

int QueryIntAttribute(const tinyxml2::XMLElement* element, const char* name, int& out)
{
    return element->QueryIntAttribute(name, &out) == tinyxml2::XML_SUCCESS ? 0 : 1;
}

int QueryUIntAttribute(const tinyxml2::XMLElement* element, const char* name, unsigned& out)
{
    return element->QueryUnsignedAttribute(name, &out) == tinyxml2::XML_SUCCESS ? 0 : 1;
}

// tinyxml2 takes a number, where non-zero means true, as well as the words true and false, so
// bold="1" reads as true.
int QueryBoolAttribute(const tinyxml2::XMLElement* element, const char* name, bool& out)
{
    return element->QueryBoolAttribute(name, &out) == tinyxml2::XML_SUCCESS ? 0 : 1;
}

BMFont::~BMFont()
{
    // Normally empty: unloading deleted the pages before.
    DeletePages();
}

ZUResultEnum BMFont::RemoveFromManager()
{
    return resource::ResourceManager::RemoveFromManagerOf<BMFont>(this);
}

ZUResultEnum BMFont::DoLoad()
{
    // mName carries no extension; it is added only here, and LoadFromStream takes the folder of
    // the page pictures from the same name.
    std::unique_ptr<base::Stream> stream = file::OpenDataStream(mName + FONT_EXTENSION);
    if (!stream) {
        LOG_LINE(L"font %s%s cannot be opened; its texts draw empty") % mName % FONT_EXTENSION;
        return 1;
    }
    const ZUResultEnum result = LoadFromStream(*stream);
    // Text boxes of a refused font draw empty: the file is named once.
    if (result != 0)
        LOG_LINE(L"font %s%s refused, its texts draw empty: %s") % mName % FONT_EXTENSION %
            base::StringToWString(mLoadStep, base::SE_UTF8);
    return result;
}

// Only the page images go. The metrics and the glyph table stay, so IsCharacterAvail still answers
// from what was loaded.
ZUResultEnum BMFont::DoUnLoad()
{
    DeletePages();
    return 0;
}

// Runs on unload, on destruction, before a load sizes its page table and after a load that fails
// later on. Slots may still be null at that point.
void BMFont::DeletePages()
{
    base::DeleteAll(mPages);
}

bool BMFont::IsCharacterAvail(wchar_t c)
{
    return mChars.find(c) != mChars.end();
}

// Pairs are stored with the right-hand glyph and keyed by the character before it: for "AV" pass
// the glyph of V and 'A' as previous. A pair the font does not list gives 0.
float BMFont::Kerning(tagBMCharacter& glyph, wchar_t previous)
{
    const auto it = glyph.kerning.find(previous);
    return it != glyph.kerning.end() ? it->second : 0.0f;
}

// Reads the sections in a fixed order because later ones lean on earlier ones: "common" sizes the
// page table that page ids index, and kernings attach to glyphs that "chars" has created. Members
// are written as they are read, so a refused font keeps the values read before the failure.
// Returns 0, 1, or the code of a failed image creation.
ZUResultEnum BMFont::LoadFromStream(base::Stream& stream)
{
    mFontScale = file::FileManager::Instance()->mFontScale;
    const float appScale = app::GetApplication()->mFontScale;

    // Set before each section, so that whichever check returns early, DoLoad can log what was
    // being read. A new section needs its own text here, or its failures are reported under the
    // previous one.
    mLoadStep = "it cannot be read whole";
    const unsigned size = stream.GetSize();
    // The extra byte stays zero and ends the text, since Parse is given no length. An empty file
    // becomes an empty string, which tinyxml2 refuses as an empty document.
    std::vector<char> text(static_cast<size_t>(size) + 1, '\0');
    if (stream.Read(text.data(), size) != size)
        return 1;
    tinyxml2::XMLDocument document(true);
    mLoadStep = "it does not parse as XML, or has no \"font\"";
    if (document.Parse(text.data()) != tinyxml2::XML_SUCCESS)
        return 1;

    const tinyxml2::XMLElement* font = document.FirstChildElement("font");
    if (!font)
        return 1;

    // --- info
    mLoadStep = "its \"info\" is missing or lacks an attribute";
    const tinyxml2::XMLElement* info = font->FirstChildElement("info");
    if (!info)
        return 1;
    float number = 0.0f;
    bool flag = false;
    std::string textValue;
    if (QueryStrAttribute(info, "face", mFace) != 0)
        return 1;
    if (QueryFloatAttribute(info, "size", number) != 0)
        return 1;
    mHeight = number * appScale;
    if (QueryBoolAttribute(info, "bold", mBold) != 0 || QueryBoolAttribute(info, "italic", mItalic) != 0)
        return 1;
    // Some tools misspell the attribute.
    const char* charsetName = info->Attribute("charset") ? "charset" : "chasrset";
    if (QueryStrAttribute(info, charsetName, mCharset) != 0)
        return 1;
    // A font not marked unicode is refused, as char ids are used directly as wchar_t keys below.
    if (QueryBoolAttribute(info, "unicode", flag) != 0 || !flag)
        return 1;
    if (QueryFloatAttribute(info, "stretchH", mStretchH) != 0 || QueryBoolAttribute(info, "smooth", mSmooth) != 0 ||
        QueryUIntAttribute(info, "aa", mAA) != 0)
        return 1;
    if (QueryStrAttribute(info, "padding", textValue) != 0)
        return 1;
    {
        base::basic_val_chain<char> pieces(textValue, ',');
        std::string piece;
        // A list shorter than the array leaves the remaining entries as they were, and surplus
        // values are ignored: "1,2" sets the first two. atoi drops fractions and turns text that
        // is no number into 0.
        for (int& value : mPadding) {
            if (!pieces.get(&piece))
                break;
            value = std::atoi(piece.c_str());
        }
    }
    if (QueryStrAttribute(info, "spacing", textValue) != 0)
        return 1;
    {
        base::basic_val_chain<char> pieces(textValue, ',');
        std::string piece;
        for (float& value : mSpacing) {
            if (!pieces.get(&piece))
                break;
            // Spacing is kept as a float, so unlike padding "1.5" stays 1.5.
            value = static_cast<float>(std::atof(piece.c_str()));
        }
    }
    if (QueryUIntAttribute(info, "outline", mOutline) != 0)
        return 1;

    // --- common
    mLoadStep = "its \"common\" is missing, lacks an attribute or names channels other than alpha glyphs";
    const tinyxml2::XMLElement* common = font->FirstChildElement("common");
    if (!common)
        return 1;
    if (QueryFloatAttribute(common, "lineHeight", number) != 0)
        return 1;
    mLineHeight = number * appScale;
    if (QueryFloatAttribute(common, "base", number) != 0)
        return 1;
    mAscent = number * appScale;
    unsigned pageCount = 0;
    // The texture size is stored as written, without appScale, unlike the line height and the
    // ascent. The page count is checked before the table is sized: 1024 passes, 1025 is refused.
    if (QueryFloatAttribute(common, "scaleW", mScaleW) != 0 || QueryFloatAttribute(common, "scaleH", mScaleH) != 0 ||
        QueryUIntAttribute(common, "pages", pageCount) != 0 || pageCount > MAX_FONT_PAGES)
        return 1;
    // Images of an earlier load are released before the table is sized for this one. New slots
    // start as null, and a slot that no page element names stays null.
    DeletePages();
    mPages.resize(pageCount, nullptr);
    unsigned packed = 0;
    unsigned alpha = 0;
    unsigned red = 0;
    unsigned green = 0;
    unsigned blue = 0;
    if (QueryUIntAttribute(common, "packed", packed) != 0 || QueryUIntAttribute(common, "alphaChnl", alpha) != 0 ||
        QueryUIntAttribute(common, "redChnl", red) != 0 || QueryUIntAttribute(common, "greenChnl", green) != 0 ||
        QueryUIntAttribute(common, "blueChnl", blue) != 0)
        return 1;
    if (packed != PACKED_CHANNELS || alpha != ALPHA_CHANNEL || red != COLOR_CHANNEL_ONE || green != COLOR_CHANNEL_ONE ||
        blue != COLOR_CHANNEL_ONE)
        return 1;

    // From here on a failure releases the pages this load created.
    auto fail = [this](ZUResultEnum code) {
        DeletePages();
        return code;
    };

    // --- pages
    mLoadStep = "its \"pages\" are missing, or a page has a bad id, no file or a picture that cannot be made";
    const tinyxml2::XMLElement* pages = font->FirstChildElement("pages");
    if (!pages)
        return fail(1);
    // Pages are created through the renderer, so without one the load fails even if the font
    // declares no pages.
    if (!mRenderer)
        return fail(1);
    // Page file names are relative to the folder of the font itself.
    const std::wstring folder = file::GetFileDriveDir(mName);
    for (const tinyxml2::XMLElement* page = pages->FirstChildElement("page"); page;
         page = page->NextSiblingElement("page")) {
        unsigned id = 0;
        // Ids index the table directly: with pages="2" only 0 and 1 are accepted, in whatever
        // order they come.
        if (QueryUIntAttribute(page, "id", id) != 0 || id >= mPages.size())
            return fail(1);
        if (QueryStrAttribute(page, "file", textValue) != 0)
            return fail(1);
        const std::wstring path = folder + base::StringToWString(textValue, base::SE_UTF8);
        // A page listed twice: the later file wins and the earlier image goes.
        delete mPages[id];
        // Cleared before the creation is tried; if that fails, fail() would otherwise delete the
        // old image a second time.
        mPages[id] = nullptr;
        // The image lands in the table slot and belongs to the font from then on. A failure hands
        // the renderer's own code to the caller instead of 1.
        const ZUResultEnum result = mRenderer->CreateImage(path, nullptr, mPages[id], nullptr);
        if (result != 0)
            return fail(result);
    }

    // --- chars
    mLoadStep = "its \"chars\" are missing, or a char lacks an attribute";
    const tinyxml2::XMLElement* chars = font->FirstChildElement("chars");
    if (!chars)
        return fail(1);
    // Only the glyph's rectangle takes both scales; offsets and advance take appScale alone. With
    // mFontScale 2 and appScale 0.5, a width of 30 stays 30 while an xadvance of 20 becomes 10.
    const float rectScale = mFontScale * appScale;
    for (const tinyxml2::XMLElement* element = chars->FirstChildElement("char"); element;
         element = element->NextSiblingElement("char")) {
        unsigned id = 0;
        if (QueryUIntAttribute(element, "id", id) != 0)
            return fail(1);
        // Creates the entry or reuses the present one, so a char listed twice ends up with the
        // values of its later element.
        tagBMCharacter& glyph = mChars[static_cast<wchar_t>(id)];
        struct Field
        {
            const char* name;
            float* value;
            float scale;
        };
        // Pairs each float attribute with its member and scale, so one loop reads and checks them
        // all. page and chnl are unscaled integers and are read separately.
        const Field fields[] = {{"x", &glyph.x, rectScale},
                                {"y", &glyph.y, rectScale},
                                {"width", &glyph.width, rectScale},
                                {"height", &glyph.height, rectScale},
                                {"xoffset", &glyph.xoffset, appScale},
                                {"yoffset", &glyph.yoffset, appScale},
                                {"xadvance", &glyph.xadvance, appScale}};
        for (const Field& field : fields) {
            if (QueryFloatAttribute(element, field.name, number) != 0)
                return fail(1);
            *field.value = number * field.scale;
        }
        if (QueryUIntAttribute(element, "page", glyph.page) != 0 ||
            QueryUIntAttribute(element, "chnl", glyph.chnl) != 0)
            return fail(1);
    }

    // --- kernings, optional
    mLoadStep = "a kerning lacks an attribute or names a char the font lacks";
    const tinyxml2::XMLElement* kernings = font->FirstChildElement("kernings");
    if (!kernings)
        return 0;
    for (const tinyxml2::XMLElement* element = kernings->FirstChildElement("kerning"); element;
         element = element->NextSiblingElement("kerning")) {
        unsigned first = 0;
        unsigned second = 0;
        if (QueryUIntAttribute(element, "first", first) != 0 || QueryUIntAttribute(element, "second", second) != 0 ||
            QueryFloatAttribute(element, "amount", number) != 0)
            return fail(1);
        // Only the second character has to exist as a glyph, since the pair is stored there; first
        // is merely a key and is not checked.
        const auto glyph = mChars.find(static_cast<wchar_t>(second));
        if (glyph == mChars.end())
            return fail(1);
        // A pair listed twice keeps its last amount. An amount of -2 at appScale 0.5 is stored as
        // -1, which Kerning returns without further scaling.
        glyph->second.kerning[static_cast<wchar_t>(first)] = number * appScale;
    }
    return 0;
}

} // namespace render
