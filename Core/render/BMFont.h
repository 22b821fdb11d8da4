#pragma once
// Bitmap fonts: page images holding pre-rendered glyphs, described by a
// ".fnt" file in the XML variant of the AngelCode BMFont format (resource
// name + ".fnt"; page files relative to the font's folder).
//
// Glyph rectangles are scaled at load by the file manager's font scale and
// the application's; offsets, advances and kerning by the application's
// only. Drawing divides a rectangle by the file manager's scale again, so a
// glyph is its file size times the application's scale on screen, while its
// texture coordinates follow the page image's own pixels.
#include <map>
#include <string>
#include <vector>

#include "base/ZUResultEnum.h"
#include "render/Font.h"
#include "render/FontLayout.h"
#include "render/GraphicsFriend.h"

namespace base {
class Stream;
}

namespace tinyxml2 {
class XMLElement;
}

namespace render {

class Image;
class Render;

struct tagBMCharacter
{
    float x = 0.0f; // rectangle on the page, in page pixels (scaled)
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float xoffset = 0.0f; // from the pen position
    float yoffset = 0.0f; // from the line top
    float xadvance = 0.0f;
    unsigned page = 0;
    unsigned chnl = 0; // kept as read
    // Amount added to the advance of each character that may precede this one.
    std::map<wchar_t, float> kerning;
};

class BMFont : public Font, public GraphicsFriend
{
public:
    BMFont() = default;
    // Page images are deleted by unloading, which the resource manager runs
    // before it deletes a loaded font.
    ~BMFont() override;

    ZUResultEnum RemoveFromManager() override;
    ZUResultEnum DoLoad() override;
    // Deletes the page images; the glyphs stay.
    ZUResultEnum DoUnLoad() override;
    // Reads a ".fnt" document. On failure the page images of this load are
    // released; glyphs read so far stay.
    ZUResultEnum LoadFromStream(base::Stream& stream);

    ZUResultEnum DrawString(Graphics* g, DrawTextParam* param, const std::wstring& text, FontDrawInfo& info,
                            FontOutputInfo* out) override;
    bool IsCharacterAvail(wchar_t c) override;
    float Kerning(tagBMCharacter& glyph, wchar_t previous);

    // The line records of text. Always 0.
    ZUResultEnum GetLinesInfo(const std::wstring& text, FontDrawInfo& info, tagBMCharacter* replacement,
                              font::DrawLineInfoCont& lines);
    // The page runs of the glyphs the lines cover and drawing writes (those
    // on a page that exists), in string order. Always 0.
    ZUResultEnum GetBatchesInfo(const std::wstring& text, FontDrawInfo& info, tagBMCharacter* replacement,
                                const font::DrawLineInfoCont& lines, font::BatchInfoCont& batches);

    // The glyph of c, else the replacement glyph, else null.
    tagBMCharacter* FindGlyph(wchar_t c, tagBMCharacter* replacement);
    // The page image a glyph is drawn from, or null.
    Image* GlyphPage(const tagBMCharacter& glyph) const;

    Render* mRenderer = nullptr; // set by the user before loading
    std::string mFace;
    bool mBold = false;
    bool mItalic = false;
    std::string mCharset;
    float mStretchH = 0.0f;
    bool mSmooth = false;
    unsigned mAA = 0;
    int mPadding[4] = {0, 0, 0, 0};   // up, right, down, left
    float mSpacing[2] = {0.0f, 0.0f}; // horizontal, vertical
    unsigned mOutline = 0;
    float mLineHeight = 0.0f;
    float mScaleW = 0.0f;
    float mScaleH = 0.0f;
    std::map<wchar_t, tagBMCharacter> mChars;
    std::vector<Image*> mPages; // by page id, owned
    // What the load was reading when it stopped: why a font is refused.
    const char* mLoadStep = "";
    float mFontScale = 1.0f; // the file manager's, taken at each load

private:
    void DeletePages();
};

// Attribute readers over tinyxml2 elements: 0 when the attribute exists and
// converts, 1 otherwise.
int QueryStrAttribute(const tinyxml2::XMLElement* element, const char* name, std::string& out);
int QueryFloatAttribute(const tinyxml2::XMLElement* element, const char* name, float& out);
int QueryIntAttribute(const tinyxml2::XMLElement* element, const char* name, int& out);
int QueryUIntAttribute(const tinyxml2::XMLElement* element, const char* name, unsigned& out);
int QueryBoolAttribute(const tinyxml2::XMLElement* element, const char* name, bool& out);

} // namespace render
