#pragma once
// A listener for texts put into the places the layouts give them: a window
// text in its rectangle, a button label on its button, a dialog title on its
// ribbon, a badge's word on the badge. The game writes the text as it
// stands; a content test installs a recorder and measures every text it
// hears of with its font against its place. None is installed unless a
// test installs one.
#include "math/Rect.h"
#include "render/FontDrawInfo.h"

#include <string>

namespace render {
class Font;
}

namespace td {

class TextPlaceRecorder
{
public:
    virtual ~TextPlaceRecorder();
    // text, laid out with font and layout, is centred on place; where names
    // the place (a layout's layer, a button).
    virtual void Placed(const std::wstring& where, render::Font* font, const std::wstring& text,
                        const render::FontDrawInfo& layout, const math::Rect<float>& place) = 0;
};

// The installed recorder, or null; not owned. Main thread only.
void InstallTextPlaceRecorder(TextPlaceRecorder* recorder);

// True while a recorder is installed: a place that costs work to work out
// is worked out only then.
bool TextPlacesRecorded();

// Tells the installed recorder, if any; an empty text or no font is no text.
void RecordTextPlace(const std::wstring& where, render::Font* font, const std::wstring& text,
                     const render::FontDrawInfo& layout, const math::Rect<float>& place);

// The same for a text of one line or wrapped at wrapWidth, centred.
void RecordTextPlace(const std::wstring& where, render::Font* font, const std::wstring& text, float wrapWidth,
                     const math::Rect<float>& place);

} // namespace td
