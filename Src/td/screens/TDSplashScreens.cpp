/*
 * Plays a row of logo images, each through a small timed state machine, and opens the main menu
 * when the window is killed. The constructor turns the list text into paths with readList and
 * keeps the images that load. After that update advances the splash at current, and current moves
 * on either when that splash finishes or when a click comes. Running past the last splash clears
 * alive in update, and onKill then leads to the menu, so a click and a full showing end the same
 * way.
 */
#include "td/screens/TDSplashScreens.h"

#include "td/CurrentGame.h"
#include "td/data/GameImage.h"
#include "td/data/GetFileAsString.h"
#include "td/data/SoundTags.h"
#include "td/map/TDMap.h"
#include "td/screens/HUD.h"

#include "base/Log.h"
#include "base/Owned.h"
#include "base/StringConvert.h"
#include "math/Transform2D.h"
#include "render/DrawImageParam.h"
#include "render/Graphics.h"
#include "render/Image.h"

#include <algorithm>
#include <utility>

const wchar_t* const TDSplashScreens::kListFile = L"logo/logo.ini";
const wchar_t* const TDSplashScreens::kLogoFolder = L"logo/";
const wchar_t* const TDSplashScreens::kMusic = L"td/data/music/main_menu.ogg";

namespace {

// The black over the image reaches past every screen's edges.
const math::Rect<float> kCurtain(-512.0f, -512.0f, 2048.0f, 2048.0f);

// Gives an empty string when there is nothing but blanks. For "  a b " first is 2 and last is 4,
// so three characters remain and the inner blank is kept.
std::string Trimmed(const std::string& text, const char* blanks)
{
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Empty pieces are kept.
std::vector<std::string> Split(const std::string& text, char at)
{
    // At least one piece comes back, even for an empty text, so callers may read piece 0
    // unchecked. "a,,b" gives "a", "" and "b".
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(at, start);
        pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return pieces;
        start = end + 1;
    }
}

// An item names a file inside the logo folder only.
bool StaysInLogoFolder(const std::string& item)
{
    // The test for ".." looks at the whole item, so a name such as "a..png" is refused as well.
    return !item.empty() && item[0] != '/' && item.find("..") == std::string::npos;
}

} // namespace

// --- one splash

TDSplashScreen::TDSplashScreen(const std::wstring& path) : image(td::GetImage(path, nullptr)) {}

TDSplashScreen::TDSplashScreen(render::Image* ownImage) : image(ownImage) {}

TDSplashScreen::~TDSplashScreen()
{
    // The splash owns its image in both constructors; one passed in must not be deleted or shared
    // elsewhere.
    delete image;
}

void TDSplashScreen::update(float dt)
{
    // At most one state change happens per call, however large dt is, so a long stall cannot skip
    // a splash. At 0.4 s into the fade-in, a dt of 0.2 gives 0.6, which is over 0.5, and holding
    // starts again from 0.
    stateTime += dt;
    switch (state) {
    case kFadingIn:
        if (stateTime > kFadeInSeconds) {
            stateTime = 0.0f;
            state = kHolding;
        }
        break;
    case kHolding:
        if (stateTime > kHoldSeconds) {
            stateTime = 0.0f;
            state = kFadingOut;
        }
        break;
    case kFadingOut:
        if (stateTime > kFadeOutSeconds) {
            stateTime = 0.0f;
            state = kFinished;
        }
        break;
    default: break;
    }
}

float TDSplashScreen::blackAlpha() const
{
    // update resets stateTime once it exceeds the limit, which keeps both quotients between 0 and
    // 1. After 0.125 s the black is at 0.75 when fading in and at 0.25 when fading out.
    if (state == kFadingIn)
        return 1.0f - stateTime / kFadeInSeconds;
    if (state == kFadingOut)
        return stateTime / kFadeOutSeconds;
    // Also the answer for kFinished, which would show the image uncovered. TDSplashScreens::update
    // steps past a splash in the same call that finishes it, so that state is not drawn.
    return 0.0f;
}

void TDSplashScreen::render(render::Graphics* graphics)
{
    if (graphics == nullptr)
        return;
    if (image != nullptr) {
        const math::Point2<float> centre = HUDWindow::viewCentre();
        auto draw = graphics->DrawImage(image);
        draw->mAlignX = render::DrawImageParam::ALIGN_CENTER;
        draw->mAlignY = render::DrawImageParam::ALIGN_CENTER;
        math::Transform2D place;
        // The image is aligned by its own centre, so moving to the view's centre is enough; it is
        // not scaled to the view.
        place.Translate(centre.x, centre.y);
        draw.Transform(place);
    }
    if (state == kFadingIn || state == kFadingOut) {
        graphics->SetColor(0.0f, 0.0f, 0.0f, blackAlpha());
        graphics->FillRect(kCurtain);
    }
    // Otherwise the black of the curtain would tint the next thing drawn.
    graphics->SetColor(render::Color::White);
}

// --- the sequence

TDSplashScreens::TDSplashScreens()
{
    const std::string list = GetFileAsString(kListFile);
    if (list.empty())
        LOG_LINE(L"Splash screens: %s is missing or empty; no splash is shown") % std::wstring(kListFile);
    for (const std::wstring& path : readList(list)) {
        TDSplashScreen* splash = new TDSplashScreen(path);
        // Dropped here, so a missing file does not leave a blank pause in the sequence.
        if (splash->image == nullptr) {
            LOG_LINE(L"Splash screens: \"%s\" cannot be loaded; it is left out") % path;
            delete splash;
            continue;
        }
        splashes.push_back(splash);
    }
    // Starts even when no splash was loaded; the first update then ends the screen.
    r7::SoundTags::Instance()->playMusic(kMusic);
}

TDSplashScreens::TDSplashScreens(std::vector<TDSplashScreen*> own) : splashes(std::move(own)) {}

TDSplashScreens::~TDSplashScreens()
{
    base::DeleteAll(splashes);
}

std::vector<std::wstring> TDSplashScreens::readList(const std::string& text)
{
    std::vector<std::wstring> paths;
    for (const std::string& rawLine : Split(Trimmed(text, " \t"), '\n')) {
        std::string line = Trimmed(rawLine, " \t");
        if (line.empty())
            continue;
        // Spaces inside names go too, so a listed file cannot have one in its name. The line was
        // trimmed and is not empty, so at least one character is left for the test of line[0]
        // below.
        line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
        // "logos; a.png, b.png" has become "logos;a.png,b.png" by now. Its second field yields
        // logo/a.png and logo/b.png, and further fields are ignored.
        const std::vector<std::string> fields = Split(line, ';');
        if (fields.size() < 2) {
            // "#" starts a comment.
            if (line[0] == '#')
                continue;
            LOG_LINE(L"Splash screens: %s: the line \"%s\" has no \";\" and names no picture; it is passed over") %
                std::wstring(kListFile) % base::StringToWString(line.substr(0, 40), base::SE_UTF8);
            continue;
        }
        for (const std::string& rawItem : Split(fields[1], ',')) {
            // The carriage return of a Windows line ending sticks to the line's last item and is
            // taken off here.
            const std::string item = Trimmed(rawItem, " \t\r");
            if (!StaysInLogoFolder(item)) {
                if (!item.empty())
                    LOG_LINE(L"Splash screens: \"%s\" lies outside the logo folder; it is left out") %
                        base::StringToWString(item, base::SE_UTF8);
                continue;
            }
            paths.push_back(kLogoFolder + base::StringToWString(item, base::SE_UTF8));
        }
    }
    return paths;
}

void TDSplashScreens::update(float dt)
{
    if (!alive)
        return;
    // Catches an empty list and a click that has already moved current past the end, before the
    // index is used.
    if (current >= int(splashes.size())) {
        alive = false;
        return;
    }
    TDSplashScreen* splash = splashes[size_t(current)];
    splash->update(dt);
    if (splash->isAlive())
        return;
    ++current;
    if (current >= int(splashes.size()))
        alive = false;
}

void TDSplashScreens::render(render::Graphics* graphics)
{
    if (current >= 0 && current < int(splashes.size()))
        splashes[size_t(current)]->render(graphics);
}

std::wstring TDSplashScreens::buttonClickStr(int, int)
{
    // Only the position changes; alive is cleared by the next update. The next splash starts its
    // fade-in from the beginning, since it has not been updated yet. With three splashes, a click
    // at current = 2 makes it 3 and returns "done".
    ++current;
    return current >= int(splashes.size()) ? L"done" : L"";
}

void TDSplashScreens::onKill()
{
    // Either the map or its HUD may be absent, and then no menu is opened.
    TDMap* map = td::CurrentMap();
    if (map != nullptr && map->hud != nullptr)
        map->hud->doMainMenu();
}
