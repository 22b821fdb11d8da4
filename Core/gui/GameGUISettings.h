#pragma once
// Speeds of the toolkit's animated controls, per second of blend.
namespace gui {

struct GameGUISettings
{
    // Hover blend of image buttons.
    static constexpr float ButtonOverSpeed = 3.0f;
    // Press and selection blends of image buttons.
    static constexpr float ButtonDownSpeed = 5.0f;
};

} // namespace gui
