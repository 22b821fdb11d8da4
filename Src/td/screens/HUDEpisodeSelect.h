#pragma once
// The episode select: one plate per episode of the episode table on a
// horizontal carousel. The selected plate rests in the middle at full size,
// its neighbours one spacing to each side, smaller the farther they are.
// The player drags or flicks the carousel or steps it with the arrows; a
// click on the middle plate or on "play" picks the selected episode when it
// is open. Locked episodes carry a lock and the stars that open them, open
// ones with levels not seen yet a "new" badge. The screen reports the pick
// and its buttons; the router acts on them.
#include "td/screens/HUDWindow.h"

#include "base/Callback.h"

#include <string>
#include <vector>

class TDFrameEntry;

// One plate of the carousel.
struct TEpisodePlateData
{
    // The plate's picture, owned by the selector; null when the layout has
    // none for the episode.
    TDFrameEntry* frame = nullptr;
    // The screen's, shared by every plate; null when not locked or not new.
    TDFrameEntry* lock = nullptr;
    TDFrameEntry* badge = nullptr;
    // Drawn over the plate; may be empty.
    std::wstring text;
};

// The carousel: the plates, the selection and the drag. Not polymorphic.
class HUDScrollSelector
{
public:
    // The band of the screen in which a press starts a drag.
    static constexpr int kDragTop = 176;
    static constexpr int kDragBottom = 574;
    // A release past this share of the spacing moves one plate; so does a
    // flick released sooner than kFlickTime after its start.
    static constexpr float kStepShare = 0.25f;
    static constexpr float kFlickTime = 0.3f;
    static constexpr float kSettleSpeed = 800.0f;
    // The plates' centre line and the distance at which the shrink is full.
    static constexpr float kCentreX = 512.0f;
    static constexpr float kCentreY = 384.0f;
    static constexpr float kShrinkDistance = 120.0f;

    enum EMotion
    {
        kResting = 0,
        kDragging = 1,
        // offset falls to 0, or rises to 0.
        kSettlingDown = 2,
        kSettlingUp = 3,
    };

    HUDScrollSelector() = default;
    // The plate pictures and the callbacks go.
    ~HUDScrollSelector();
    HUDScrollSelector(const HUDScrollSelector&) = delete;
    HUDScrollSelector& operator=(const HUDScrollSelector&) = delete;

    int selected() const { return selectedIndex; }
    // k plates on, unless the carousel moves; no range check: the caller
    // makes sure that plate exists.
    void forceShift(int k);
    // A press in the band starts a drag.
    void mouseDown(int x, int y);
    // The drag step, while dragging.
    void mouseMove(int x, int y);
    // The release: at most one plate on, then the settle.
    void mouseUp(int x, int y);
    // The settle.
    void update(float dt);
    // Every plate, later ones over earlier ones, scaled by their distance
    // from the middle; texts in font.
    void render(render::Graphics* graphics, render::Font* font, const std::wstring& newText);
    void updateView();

    // Centre x of plate i.
    float plateX(int i) const;
    // The scale of a plate centred at x.
    float plateScale(float x) const;

    std::vector<TEpisodePlateData> plates;
    float lastX = 0.0f;
    int selectedIndex = 0;
    // Largest share by which a plate off the middle shrinks.
    float shrink = 0.45f;
    // Pixels; positive moves every plate to the left.
    float offset = 0.0f;
    // Seconds since the last drag started.
    float dragTime = 0.0f;
    float spacing = 320.0f;
    int motion = kResting;
    base::Callback1<int, void> onChanged;
    base::Callback0<void> onDragStart;
    base::Callback0<void> onDragEnd;

private:
    // One plate on in the direction of b, as a release does; false when the
    // selection is at that end already (it stays there).
    bool step(float b);
    void changed();
};

class HUDEpisodeSelectIOS : public HUDWindow
{
public:
    static const wchar_t* const kLayout;
    // The middle plate's rectangle, where a click at rest picks.
    static constexpr int kPickLeft = 323;
    static constexpr int kPickRight = 701;
    static constexpr int kPickTop = 201;
    static constexpr int kPickBottom = 569;

    // Fade states of the "play" button.
    enum EPlayFade
    {
        kPlayShown = 0,
        kPlayFadingOut = 1,
        kPlayHidden = 2,
        kPlayFadingIn = 3,
    };

    // The screen for every episode of the table, the profile's last one
    // selected.
    HUDEpisodeSelectIOS();
    ~HUDEpisodeSelectIOS() override;

    // The layout's frames, the carousel clipped to the middle, then the
    // buttons and the texts.
    void render(render::Graphics* graphics) override;
    // The base, the settle, the arrows and the "play" fade.
    void update(float dt) override;
    void mouseMove(int x, int y) override;
    void mouseUp(int x, int y) override;
    void mouseDown(int x, int y) override;
    // The picked episode when it is open, else -1; the arrows step.
    int buttonClick(int x, int y) override;

    // The plate of episode n - 1.
    void addPlate(int n);
    void episodeChanged(int index);
    void dragStarted();
    void dragEnded();

    // Owned.
    HUDScrollSelector* selector = nullptr;
    int playFade = kPlayShown;
    // The button went down on the screen, not on a visible button.
    bool carouselPressed = false;
    // Owned; null when the layout lacks them.
    TDFrameEntry* lockFrame = nullptr;
    TDFrameEntry* newFrame = nullptr;
};
