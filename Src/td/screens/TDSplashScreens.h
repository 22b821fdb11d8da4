#pragma once
// The logo images shown at start-up, one after the other, each fading in
// from black, holding and fading out again, while the menu music starts. A
// click moves on to the next image; after the last one the main menu opens.
// The list comes from kListFile: one line per group, "anything;a.png,b.png",
// of which only the image list after the first ";" counts.
#include "td/screens/HUDWindow.h"

#include <string>
#include <vector>

namespace render {
class Image;
}

// One logo image with its fade.
class TDSplashScreen
{
public:
    enum State
    {
        kFadingIn = 0,
        kHolding = 1,
        kFadingOut = 2,
        kFinished = 3
    };
    static constexpr float kFadeInSeconds = 0.5f;
    static constexpr float kHoldSeconds = 1.5f;
    static constexpr float kFadeOutSeconds = 0.5f;

    // The image is loaded from the path (relative to the resources folder);
    // it may be null.
    explicit TDSplashScreen(const std::wstring& path);
    // Owned: the image is the splash's own.
    explicit TDSplashScreen(render::Image* ownImage);
    ~TDSplashScreen();
    TDSplashScreen(const TDSplashScreen&) = delete;
    TDSplashScreen& operator=(const TDSplashScreen&) = delete;

    // The time over a threshold is not carried into the next state.
    void update(float dt);
    bool isAlive() const { return state != kFinished; }
    // The image centred on the view, under black of the fade's strength.
    void render(render::Graphics* graphics);
    // Alpha of the black over the image: from 1 to 0 while fading in, from
    // 0 to 1 while fading out, 0 otherwise.
    float blackAlpha() const;

    // Owned, may be null.
    render::Image* image = nullptr;
    int state = kFadingIn;
    float stateTime = 0.0f;
};

class TDSplashScreens : public HUDWindow
{
public:
    static const wchar_t* const kListFile;
    static const wchar_t* const kLogoFolder;
    static const wchar_t* const kMusic;

    // The images of kListFile that can be loaded, then the menu music.
    TDSplashScreens();
    // The given images instead of the list file; no music.
    explicit TDSplashScreens(std::vector<TDSplashScreen*> own);
    ~TDSplashScreens() override;

    // Only the current splash advances; past the last the screen ends.
    void update(float dt) override;
    // The current splash only; nothing past the last.
    void render(render::Graphics* graphics) override;
    // Any click moves on one image: "done" once past the last, else empty.
    std::wstring buttonClickStr(int x, int y) override;
    // Opens the main menu.
    void onKill() override;

    // The image paths the list text names, in order. Empty items and items
    // that would leave the logo folder (".." anywhere, a leading "/") are
    // left out.
    static std::vector<std::wstring> readList(const std::string& text);

    // Owned, in list order.
    std::vector<TDSplashScreen*> splashes;
    // The one shown.
    int current = 0;
};
