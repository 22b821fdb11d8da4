#pragma once
// One line of text in which chosen characters are drawn as small images
// instead of glyphs (the coin and gem icons of price captions), centred on
// a point. parse cuts the text into chunks and measures them; render only
// lays the chunks side by side, so text, replacements and font changes
// reach the widths at the next parse.
#include "Resource/ResPtr.h"

#include <map>
#include <string>
#include <vector>

namespace math {
class Transform2D;
} // namespace math

namespace render {
class Font;
class Graphics;
class Image;
} // namespace render

class AttributedChunk
{
public:
    AttributedChunk() = default;
    virtual ~AttributedChunk() = default;
    AttributedChunk(const AttributedChunk&) = delete;
    AttributedChunk& operator=(const AttributedChunk&) = delete;

    // Draws the chunk with its left edge at the transform's origin, centred
    // vertically on it.
    virtual void render(render::Graphics* graphics, const math::Transform2D& transform) = 0;

    // Pixels at scale 1.
    float width = 0.0f;
};

// A run of text, drawn with the context's current font.
class AttributedStringChunk : public AttributedChunk
{
public:
    // Measured with font; without one the width is 0.
    AttributedStringChunk(const std::wstring& text, render::Font* font);
    void render(render::Graphics* graphics, const math::Transform2D& transform) override;

    std::wstring text;
};

// One replacement image, as wide as the image.
class AttributedImageChunk : public AttributedChunk
{
public:
    explicit AttributedImageChunk(render::Image* image);
    void render(render::Graphics* graphics, const math::Transform2D& transform) override;

    // Not owned.
    render::Image* image;
};

class AttributedString
{
public:
    AttributedString() = default;
    // Deletes the chunks and releases the font; the images stay with their owner.
    ~AttributedString();
    AttributedString(const AttributedString&) = delete;
    AttributedString& operator=(const AttributedString&) = delete;

    // From the next parse on the character is drawn as the image (not
    // owned); a later call for the same character replaces it.
    void setReplacement(wchar_t character, render::Image* image);
    // Rebuilds the chunks from text. It always ends with a text chunk, which
    // may be empty: "120$" gives the text 120, the image and an empty text.
    void parse();
    // Centred on the transform's origin; makes font the context's current font.
    void render(render::Graphics* graphics, const math::Transform2D& transform);

    std::wstring text;
    // Owned, in line order.
    std::vector<AttributedChunk*> chunks;
    resource::ResPtr<render::Font> font;
    // Images not owned.
    std::map<wchar_t, render::Image*> replacements;

private:
    void clearChunks();
};
