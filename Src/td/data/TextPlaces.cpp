/*
 * Passes text placements on to a single process-wide recorder, and drops them while none is
 * installed. Both overloads end in the same Placed call.
 */
#include "td/data/TextPlaces.h"

namespace td {

namespace {

TextPlaceRecorder* gRecorder = nullptr;

} // namespace

TextPlaceRecorder::~TextPlaceRecorder() = default;

void InstallTextPlaceRecorder(TextPlaceRecorder* recorder)
{
    // Replaces the previous recorder without deleting it; null turns recording off. A recorder
    // must be uninstalled before it is destroyed, or later calls reach a dead object.
    gRecorder = recorder;
}

bool TextPlacesRecorded()
{
    return gRecorder != nullptr;
}

void RecordTextPlace(const std::wstring& where, render::Font* font, const std::wstring& text,
                     const render::FontDrawInfo& layout, const math::Rect<float>& place)
{
    if (gRecorder != nullptr && font != nullptr && !text.empty())
        gRecorder->Placed(where, font, text, layout, place);
}

void RecordTextPlace(const std::wstring& where, render::Font* font, const std::wstring& text, float wrapWidth,
                     const math::Rect<float>& place)
{
    // Checked here as well, so that no layout is built when nobody listens.
    if (gRecorder == nullptr)
        return;
    render::FontDrawInfo layout;
    layout.mMaxWidth = wrapWidth;
    layout.mJustification = render::JUSTIFY_CENTER;
    RecordTextPlace(where, font, text, layout, place);
}

} // namespace td
