#pragma once
// The base of every screen and dialog of the game. A window is read from a
// screen layout (an image container): its root images become frames drawn
// by draw index, the images of its "button" folder become buttons named by
// file name, and the images directly in its "text" folder become named text
// rectangles that setText fills. A window never navigates: the screen router
// asks the top window which button a click hit and acts on the name.
//
// A window ends itself by clearing alive; its owner (the HUD's stack or one
// of the main board's slots) deletes it at its next update.
#include "Input/InputTypes.h"
#include "Resource/ResPtr.h"
#include "math/Point2.h"
#include "math/Rect.h"
#include "render/Color.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace file {
class ImageContainer;
}
namespace render {
class Font;
class Graphics;
} // namespace render

class TDButtonFrame;
class TDFrameEntry;

class HUDWindow
{
public:
    // Text rectangles of these names are written with the board's big font.
    static const wchar_t* const kCaptionText;
    static const wchar_t* const kLevelResultText;
    // Played by buttonClickStr when it reports a button.
    static const wchar_t* const kClickSound;

    // No layout: no frames, buttons or texts; the board's window font.
    HUDWindow();
    // The layout read at once, its container deleted afterwards.
    explicit HUDWindow(const std::wstring& layout);
    // Deletes the frames, buttons and text rectangles; the layout container
    // is its keeper's.
    virtual ~HUDWindow();
    HUDWindow(const HUDWindow&) = delete;
    HUDWindow& operator=(const HUDWindow&) = delete;

    // Frames, visible buttons, then the texts.
    virtual void render(render::Graphics* graphics);
    // Adds dt to time; every button's hover.
    virtual void update(float dt);
    // Screens refresh what they show from the game here.
    virtual void updateView();
    virtual void onPop();
    // Called by the HUD just before it deletes a window that ended.
    virtual void onKill();
    // Records the point and passes it to every button.
    virtual void mouseMove(int x, int y);
    virtual void mouseUp(int x, int y);
    virtual void mouseDown(int x, int y);
    virtual void mouseWheel(int delta);
    virtual void charInput(wchar_t c);
    virtual void keyDown(input::KeyboardButton key);
    // Index of the first button whose rectangle holds the point, visible or
    // not; -1 for none.
    virtual int buttonClick(int x, int y);
    // Name of the first visible button whose rectangle holds the point,
    // after the click sound; empty (and silent) for none.
    virtual std::wstring buttonClickStr(int x, int y);

    // Opens the layout and reads it into the lists; the container is kept
    // in layoutContainer for the caller's own lookups. A layout that cannot
    // be opened leaves the window empty and says so in the log.
    void parseXML(const std::wstring& layout);
    void setFont(const resource::ResPtr<render::Font>& newFont);
    // Replaces the text of that name in place, or appends it.
    void setText(const std::wstring& name, const std::wstring& text);
    void setTextColor(const std::wstring& name, const render::Color& color);
    // Every frame (not button) of that name.
    void setVisible(const std::wstring& name, bool visible);
    // First button of that name, or null.
    TDButtonFrame* getButton(const std::wstring& name);

    // The visible frames in the context's current colour.
    void renderCommon(render::Graphics* graphics);
    // The visible buttons, then the colour back to opaque white.
    void renderButtons(render::Graphics* graphics);
    void renderTexts(render::Graphics* graphics);
    // One text centred in the rectangle of that name, wrapped at its width.
    void writeText(render::Graphics* graphics, const std::wstring& name, const std::wstring& text);

    // The point frames and texts scale about: the centre of the visible
    // game area, (512, 384) in the design space.
    static math::Point2<float> viewCentre();
    // Inclusive on all four edges.
    static bool rectHolds(const TDFrameEntry& entry, int x, int y);
    // Darkens everything drawn so far, on any screen shape: what a modal
    // window stands in front of. Dark enough that a window behind the top
    // one no longer competes with it, light enough that the level reads.
    static void drawDim(render::Graphics* graphics);
    // The same dim over one area only (the side bars, drawn after the board).
    static void drawDim(render::Graphics* graphics, const math::Rect<float>& area);
    static constexpr float kDimAlpha = 0.45f;

    // Drawing pass: 0 right after the in-game bar, 1 above the tower menu,
    // the effects and the armed-spell markers.
    int drawGroup = 0;
    // A modal window: what lies behind it is dimmed while it is the top
    // one, and it hides under a modal dialog of the frame manager (the
    // options) whose dim stands for its own.
    bool dimsBehind = false;
    // The layout's container while a caller of parseXML keeps it.
    file::ImageContainer* layoutContainer = nullptr;
    // The layout parseXML read, for the names of missing layers.
    std::wstring layoutPath;
    // Owned, in the container's listing order.
    std::vector<TDFrameEntry*> buttons;
    // Owned; only their rectangles and colours are used.
    std::map<std::wstring, TDFrameEntry*> textRects;
    // Owned, in drawing order.
    std::vector<TDFrameEntry*> frames;
    // In the order their names were first set.
    std::vector<std::pair<std::wstring, std::wstring>> textValues;
    resource::ResPtr<render::Font> font;
    // Seconds of updates so far.
    float time = 0.0f;
    // Added to frames and texts, not to buttons.
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    // Frames and texts scale about viewCentre, buttons about their own
    // centres.
    float scale = 1.0f;
    int mouseX = 0;
    int mouseY = 0;
    bool alive = true;
    // The subclasses' own animation phase.
    int phase = 0;
};
