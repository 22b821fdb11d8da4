/*
 * Cuts a line into text and image chunks and draws them side by side around the transform's
 * origin. parse fixes each chunk's width when it makes it; render adds those widths up, starts
 * half the total to the left and steps right chunk by chunk. Before the first parse there are no
 * chunks and nothing is drawn.
 */
#include "td/data/AttributedString.h"

#include "base/Owned.h"
#include "math/Transform2D.h"
#include "render/DrawImageParam.h"
#include "render/DrawTextParam.h"
#include "render/Font.h"
#include "render/Graphics.h"
#include "render/Image.h"

namespace {

// The x scale the transform keeps apart; 1 when it holds none of its own.
float ScaleX(const math::Transform2D& transform)
{
    return transform.mHasScale ? transform.mScale.x : 1.0f;
}

} // namespace

AttributedStringChunk::AttributedStringChunk(const std::wstring& text_, render::Font* font) : text(text_)
{
    if (font == nullptr)
        return;
    // Measured when the pending parameter ends, at the end of this scope.
    auto measure = font->GetStringExt(text);
    // The result is written through this pointer, so it has to point at the member and not at a
    // local that could end first.
    measure->mWidthOut = &width;
}

void AttributedStringChunk::render(render::Graphics* graphics, const math::Transform2D& transform)
{
    if (graphics == nullptr || text.empty())
        return;
    auto draw = graphics->WriteString(text);
    draw->mAlignX = render::DrawTextParam::ALIGN_START;
    draw->mAlignY = render::DrawTextParam::ALIGN_CENTER;
    draw.Transform(transform);
}

AttributedImageChunk::AttributedImageChunk(render::Image* image_) : image(image_)
{
    if (image != nullptr)
        width = static_cast<float>(image->GetWidth());
}

void AttributedImageChunk::render(render::Graphics* graphics, const math::Transform2D& transform)
{
    if (graphics == nullptr || image == nullptr)
        return;
    auto draw = graphics->DrawImage(image);
    draw->mAlignX = render::DrawImageParam::ALIGN_START;
    draw->mAlignY = render::DrawImageParam::ALIGN_CENTER;
    draw.Transform(transform);
}

AttributedString::~AttributedString()
{
    clearChunks();
}

void AttributedString::clearChunks()
{
    // parse appends straight after this call, so the vector has to be empty afterwards as well as
    // its chunks deleted.
    base::DeleteAll(chunks);
}

void AttributedString::setReplacement(wchar_t character, render::Image* image)
{
    replacements[character] = image;
}

void AttributedString::parse()
{
    clearChunks();
    size_t start = 0;
    for (size_t p = 0; p < text.size(); ++p) {
        const auto found = replacements.find(text[p]);
        if (found == replacements.end())
            continue;
        // No empty text goes between two neighbouring replacements: in "a$$b" the second "$" has p
        // equal to start, so the chunks are a, image, image, b.
        if (p > start)
            chunks.push_back(new AttributedStringChunk(text.substr(start, p - start), font.Get()));
        // A null image still gives a chunk, with width 0 and nothing to draw, so the character
        // vanishes from the line.
        chunks.push_back(new AttributedImageChunk(found->second));
        start = p + 1;
    }
    // start may equal the text's length here, which substr accepts and answers with an empty
    // string; an empty text thus gives one empty chunk.
    chunks.push_back(new AttributedStringChunk(text.substr(start), font.Get()));
}

void AttributedString::render(render::Graphics* graphics, const math::Transform2D& transform)
{
    if (graphics == nullptr)
        return;
    float total = 0.0f;
    for (const AttributedChunk* chunk : chunks)
        total += chunk->width;
    if (font)
        graphics->mFont = font.Get();
    // Offsets are added after the transform's own scale, so they are scaled
    // here to keep the chunks abutting under any x scale.
    const float scale = ScaleX(transform);
    // Widths 30 and 20 at x scale 2 give a total of 50 and a start of -50; the second chunk begins
    // at 10 and ends at 50, so the line is centred.
    float x = -total * scale / 2.0f;
    for (AttributedChunk* chunk : chunks) {
        // A fresh copy each time, because x is measured from the origin and not from the previous
        // chunk.
        math::Transform2D placed = transform;
        placed.Translate(x, 0.0f);
        chunk->render(graphics, placed);
        x += chunk->width * scale;
    }
}
