#pragma once
// The buttons screens keep in lists of their own, besides the plain layout
// buttons of a window: the base HUDButton; HUDButtonOver, a labelled button
// read from one sub-folder of a layout's "button" folder ("style_name") with
// the style's shared normal and pressed pictures; and HUDLayerButton, a
// button made as a node of the layer tree (two stacked images and a label).
// Screens pass the mouse to their buttons and decide clicks themselves.
#include "Resource/ResPtr.h"
#include "layer/Layer.h"
#include "math/Point2.h"
#include "math/Rect.h"

#include <string>

namespace file {
class ImageContainer;
}
namespace layer {
class ImageLayer;
class TextLayer;
} // namespace layer
namespace render {
class Font;
class Graphics;
class Image;
} // namespace render

class TDFrameEntry;

class HUDButton
{
public:
    // Labels in the board's "main_32_1".
    HUDButton();
    virtual ~HUDButton();
    HUDButton(const HUDButton&) = delete;
    HUDButton& operator=(const HUDButton&) = delete;

    virtual void render(render::Graphics* graphics);
    // Adds dt to timer.
    virtual void update(float dt);
    virtual bool isClick(int x, int y);
    virtual bool isOver(int x, int y);
    virtual void mouseDown(int x, int y);
    virtual void mouseUp(int x, int y);
    virtual void mouseMove(int x, int y);

    // hoverScale one step of dt toward 0.9 while hovered, toward 1 otherwise.
    void stepHoverScale(float dt);

    resource::ResPtr<render::Font> font;
    bool visible = true;
    float timer = 0.0f;
    // Moves a button's pictures, label and hit rectangle to the right.
    float xOffset = 0.0f;
    // 1 while the mouse is over the button.
    int hovered = 0;
    float hoverScale = 1.0f;
    // HUDButtonOver: 1 shows the pressed picture. Spell buttons: 1 while
    // cooling down.
    int state = 0;
    // A spell button's place in the bar's list.
    int index = 0;
    // Reported to the screen router.
    std::wstring name;
    // A spell button's centre.
    math::Point2<float> position{0.0f, 0.0f};
    std::wstring label;
    math::Rect<float> labelRect{0.0f, 0.0f, 0.0f, 0.0f};
};

class HUDButtonOver : public HUDButton
{
public:
    // From "button/" + folder + "/pos" (the rectangle) and "/label" (the
    // label's rectangle, optional), with the pictures "button/" + style +
    // "_normal" and "_over". Without a container or a "pos" the button is
    // never over; a missing picture draws nothing; both are logged.
    HUDButtonOver(file::ImageContainer* container, const std::wstring& folder);
    // Deletes both frames with their pictures.
    ~HUDButtonOver() override;

    // The current picture centred on the rectangle, then the label.
    void render(render::Graphics* graphics) override;
    void update(float dt) override;
    // Always false: screens decide clicks from isOver.
    bool isClick(int x, int y) override;
    // Visible, and inside the rectangle moved by xOffset, edges included.
    bool isOver(int x, int y) override;
    // Pressed when the press is over it.
    void mouseDown(int x, int y) override;
    void mouseUp(int x, int y) override;
    void mouseMove(int x, int y) override;

    // normalFrame for state 0, overFrame for 1.
    TDFrameEntry* getFrame() const;
    // The pictures of another style of the container ("button/" + style +
    // "_normal" and "_over") on the same rectangle; a style the container
    // lacks keeps the button's own.
    void restyle(file::ImageContainer* container, const std::wstring& style);

    // Owned.
    TDFrameEntry* normalFrame = nullptr;
    TDFrameEntry* overFrame = nullptr;
    bool hasLabel = false;

private:
    // False without a "pos" rectangle: the button is never over.
    bool placed = false;
};

class HUDLayerButton : public layer::Layer
{
public:
    // A hovered button shrinks at kShrinkPerSecond and grows back at
    // kGrowPerSecond: the other way round from HUDButtonOver.
    static constexpr float kShrinkPerSecond = 1.0f;
    static constexpr float kGrowPerSecond = 0.5f;
    static constexpr float kLabelWidth = 400.0f;

    // Both entries stay the caller's; their images are shown centred on the
    // layer's origin, the label over them in the board's "main_42_3". A null
    // entry gives an empty picture.
    HUDLayerButton(TDFrameEntry* first, TDFrameEntry* second, const std::wstring& label);
    // Deletes the three child layers (never the images).
    ~HUDLayerButton() override;

    // The hover scale, written to the layer's own scale.
    void update(float dt);
    // Visible and strictly inside the first image around the position.
    bool isOver(int x, int y);
    void mouseMove(int x, int y);
    virtual void mouseDown(int x, int y);

    // Not owned.
    render::Image* firstImage = nullptr;
    render::Image* secondImage = nullptr;
    // Children of this layer, owned by it.
    layer::ImageLayer* firstLayer = nullptr;
    layer::ImageLayer* secondLayer = nullptr;
    layer::TextLayer* labelLayer = nullptr;
    float layerScale = 1.0f;
    bool layerHovered = false;
};
