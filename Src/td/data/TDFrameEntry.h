#pragma once
// The drawing unit of the level scene and of the game's windows: one placed
// image with the state the level needs to sort and draw it. Whoever makes an
// entry owns it; the entry owns its image only when ownsImage is set.
#include "math/Rect.h"
#include "math/Transform2D.h"
#include "render/Color.h"

#include <string>

namespace render {
class Graphics;
class Image;
class ParticleEmitter;
class ShaderTextured;
} // namespace render

class TDMapSpot;

class TDFrameEntry
{
public:
    TDFrameEntry() = default;
    // Deletes the image when it is owned.
    virtual ~TDFrameEntry();
    // Copies every field, the image pointer and ownsImage included: a copy
    // of an owning entry must be disowned by its maker (see drawCopy).
    TDFrameEntry& operator=(const TDFrameEntry& other);
    TDFrameEntry(const TDFrameEntry&) = delete;

    // Called by window layouts; nothing in a plain entry.
    virtual void render(render::Graphics* graphics, float scale);
    virtual void mouseMove(int x, int y);
    virtual void update(float dt);

    // Null: the context's default textured shader. Never owned.
    render::ShaderTextured* shader = nullptr;
    // Red, green, blue, alpha for the mob shader's "color2".
    float shaderColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    bool ownsImage = false;
    render::Color color = render::Color::White;
    render::Image* image = nullptr;
    std::wstring name;
    bool additive = false;
    bool flipX = false;
    // Layout pixels: top-left corner and size.
    math::Rect<float> rect;
    // Draw order inside a layout (the container's image index).
    int order = 0;
    math::Transform2D transform;
    // Depth key of the level's y sort.
    float sortY = 0.0f;
    // Never owned.
    TDMapSpot* spot = nullptr;
    // When set the level draws this emitter in the entry's place. Never owned.
    render::ParticleEmitter* emitter = nullptr;
    std::string tag;
    bool visible = true;
};

// A copy for a draw queue: every field of source, never owning the image,
// so that deleting the copy leaves the source whole.
TDFrameEntry* drawCopy(const TDFrameEntry& source);

// A window button: shrinks while the mouse is over it and grows back after.
class TDButtonFrame : public TDFrameEntry
{
public:
    TDButtonFrame() = default;
    ~TDButtonFrame() override = default;

    // Centred on the centre of rect, scaled by hoverScale x scale.
    void render(render::Graphics* graphics, float scale) override;
    // Hovered strictly inside rect; the edges do not count.
    void mouseMove(int x, int y) override;
    void update(float dt) override;

    float hoverScale = 1.0f;
    // 0 or 1; any other value freezes the scale.
    int hovered = 0;
};
