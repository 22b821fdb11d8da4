// Every text the game puts into a place of a layout, on every screen of the
// tour (ScreenTour: every window, dialog, badge, button label, tutorial step
// and both result windows), measured with the font it is written in and the
// layout it is written with against its place: the block must lie inside
// the place, or it runs over the frame, the ribbon or its neighbours.
#include "ScreenTestSupport.h"
#include "ScreenTour.h"

#include "td/data/TextPlaces.h"

#include "render/BMFont.h"
#include "render/Graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <tuple>

namespace {

// Half a pixel of rounding either way.
constexpr float kSlack = 0.5f;
// The baked-in shadow and outline may reach this share of the line height
// over a place's top or bottom edge: places are laid out as line boxes.
constexpr float kInkSlack = 0.15f;

struct Overflow
{
    std::string stop;
    float width = 0.0f;
    // The ink's top and bottom, from the place's top.
    float top = 0.0f;
    float bottom = 0.0f;
    math::Rect<float> place;
};

// Each text once per place and font, with the first stop it was seen at.
class FitRecorder : public td::TextPlaceRecorder
{
public:
    FitRecorder() { td::InstallTextPlaceRecorder(this); }
    ~FitRecorder() override { td::InstallTextPlaceRecorder(nullptr); }

    void Placed(const std::wstring& where, render::Font* font, const std::wstring& text,
                const render::FontDrawInfo& layout, const math::Rect<float>& place) override
    {
        const auto key = std::make_tuple(where, text, font);
        if (!seen.emplace(key, true).second)
            return;
        render::FontDrawInfo info = layout;
        render::FontOutputInfo out;
        if (font->DrawString(nullptr, nullptr, text, info, &out) != 0) {
            ADD_FAILURE() << "not measured: " << td_test::U(where + L": " + text);
            return;
        }
        // Lines are centred on the place by their line boxes; what must stay
        // inside is the ink of the first line's tallest letter to the last
        // line's lowest, outline and shadow included.
        const auto* bitmap = dynamic_cast<render::BMFont*>(font);
        ASSERT_NE(bitmap, nullptr);
        float inkTop = 1e9f;
        float inkBottom = -1e9f;
        for (wchar_t c : text) {
            const auto glyph = bitmap->mChars.find(c);
            if (glyph == bitmap->mChars.end() || glyph->second.height <= 0.0f)
                continue;
            inkTop = std::min(inkTop, glyph->second.yoffset);
            inkBottom = std::max(inkBottom, glyph->second.yoffset + glyph->second.height);
        }
        if (inkBottom < inkTop)
            return;
        const float spacing = font->GetLineSpacing();
        const float lines = std::max(1.0f, std::round(out.mHeight / spacing));
        const float blockTop = (place.height - out.mHeight) / 2.0f;
        const float top = blockTop + inkTop;
        const float bottom = blockTop + (lines - 1.0f) * spacing + inkBottom;
        const float inkSlack = kSlack + kInkSlack * font->GetHeight();
        if (out.mWidth > place.width + kSlack || top < -inkSlack || bottom > place.height + inkSlack)
            overflows[td_test::U(where) + " \"" + td_test::U(text) + "\""] = {stop, out.mWidth, top, bottom, place};
    }

    std::string List() const
    {
        std::ostringstream list;
        for (const auto& [name, o] : overflows)
            list << "\n  " << name << ": " << o.width << " wide, ink from " << o.top << " to " << o.bottom << " in "
                 << o.place.width << " x " << o.place.height << "  (at " << o.stop << ")";
        return list.str();
    }

    std::string stop = "start";
    std::map<std::tuple<std::wstring, std::wstring, render::Font*>, bool> seen;
    std::map<std::string, Overflow> overflows;
};

} // namespace

TEST(BundledTextFit, EveryTextOnEveryScreenFitsItsPlace)
{
    FitRecorder recorder;
    testing_draw::DrawRender r;
    ASSERT_EQ(r.Init(), 0);
    ASSERT_TRUE(r.CheckDevice());
    td_test::DrawTheTour(r, [&](const std::string& stop) {
        if (!stop.empty())
            recorder.stop = stop;
    });
    // The places reported: window texts, dialog titles, switch and button
    // labels, badges and lessons all reached the recorder.
    EXPECT_GT(recorder.seen.size(), 100u);
    EXPECT_TRUE(recorder.overflows.empty())
        << recorder.overflows.size() << " texts run over their places:" << recorder.List();
}
