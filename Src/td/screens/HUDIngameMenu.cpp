/*
 * Builds the pause menu from its layout and passes frame steps and pointer events on to the shared
 * button helpers. The constructor reads the layout before it sorts the frames, because the sort
 * works on what was loaded. Drawing takes three passes: the base's frames, the buttons, then the
 * icon, which is hidden from the first pass. A click comes back as a button's name, and nothing
 * here acts on it.
 */
#include "td/screens/HUDIngameMenu.h"

#include "td/CurrentGame.h"
#include "td/MainBoard.h"
#include "td/data/LayoutImages.h"
#include "td/data/LocalStrings.h"
#include "td/data/SoundTags.h"
#include "td/data/TDDrawHelpers.h"
#include "td/data/TDFrameEntry.h"
#include "td/screens/HUDButton.h"
#include "td/screens/HoverButtons.h"

#include "base/Log.h"
#include "base/Owned.h"
#include "file/FileManager.h"
#include "file/ImageContainer.h"
#include "file/Path.h"
#include "math/Transform2D.h"
#include "render/DrawImageParam.h"
#include "render/Font.h"
#include "render/Graphics.h"

#include <algorithm>

const wchar_t* const HUDIngameMenu::kLayout = L"td/data/ingame";
const wchar_t* const HUDIngameMenu::kIcon = L"main_menu_ico";
const wchar_t* const HUDIngameMenu::kCaptionKey = L"ingame_caption";

namespace {

// Every label of the pause menu has the big font.
resource::ResPtr<render::Font> MenuFont(const std::wstring&)
{
    return td::BoardFont(&GameWindow::mFont80);
}

} // namespace

HUDIngameMenu::HUDIngameMenu()
{
    dimsBehind = true;
    parseXML2(kLayout);
    setFont(td::BoardFont(&GameWindow::mFont80));
    setText(kCaptionText, LocalStrings::Instance()->getString(kCaptionKey));
    std::stable_sort(frames.begin(), frames.end(), compareOrder);
}

HUDIngameMenu::~HUDIngameMenu()
{
    // The pointer is cleared because the base's destructor runs after this one and must not meet a
    // freed container.
    delete layoutContainer;
    layoutContainer = nullptr;
    base::DeleteAll(menuButtons);
}

void HUDIngameMenu::parseXML2(const std::wstring& layoutName)
{
    if (!td::ReadHoverLayout(*this, layoutName, menuButtons, MenuFont)) {
        LOG_LINE(L"Pause menu: the layout \"%s\" cannot be opened; the menu has no buttons") % layoutName;
        return;
    }
    // Only the icon is hidden, which keeps it out of the base's pass. render() looks for it by
    // name and ignores this flag, so it still gets drawn.
    for (TDFrameEntry* frame : frames)
        frame->visible = frame->name != kIcon;
}

void HUDIngameMenu::render(render::Graphics* graphics)
{
    if (graphics == nullptr)
        return;
    HUDWindow::render(graphics);
    td::RenderButtons(menuButtons, graphics);
    // The icon sits above the buttons, placed like every frame.
    const math::Point2<float> centre = viewCentre();
    for (TDFrameEntry* frame : frames) {
        if (frame->name != kIcon || frame->image == nullptr)
            continue;
        // Scales about the view's centre: with the centre at x 512, no offset and scale 0.5, an
        // icon at x 612 becomes 100, then 50, and lands at 562.
        math::Transform2D place;
        place.Translate(frame->rect.x + offsetX - centre.x, frame->rect.y + offsetY - centre.y);
        place.Scale(scale, scale);
        place.Translate(centre.x, centre.y);
        graphics->DrawImage(frame->image).Transform(place);
    }
}

void HUDIngameMenu::update(float dt)
{
    HUDWindow::update(dt);
    td::UpdateButtons(menuButtons, dt);
}

void HUDIngameMenu::mouseMove(int x, int y)
{
    HUDWindow::mouseMove(x, y);
    td::MoveOverButtons(menuButtons, x, y);
}

void HUDIngameMenu::mouseUp(int x, int y)
{
    td::ReleaseButtons(menuButtons, x, y);
}

void HUDIngameMenu::mouseDown(int x, int y)
{
    td::PressButtons(menuButtons, x, y);
}

std::wstring HUDIngameMenu::buttonClickStr(int x, int y)
{
    return td::ClickedButtonName(menuButtons, x, y);
}
