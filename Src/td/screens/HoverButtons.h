#pragma once
// The screens whose buttons are hover buttons (the menus, the profiles
// screen, the modal message and the name input) keep them in a list of their
// own beside the window's plain buttons. These read such a list from a
// layout and hand the window's frame, input and clicks on to all of it.
#include "Resource/ResPtr.h"

#include <string>
#include <vector>

namespace file {
class ImageContainer;
}
namespace render {
class Font;
class Graphics;
} // namespace render

class HUDButtonOver;
class HUDWindow;

namespace td {

// A button's label font, chosen by its folder name.
using LabelFontFor = resource::ResPtr<render::Font> (*)(const std::wstring& folder);

// The big font for the "b2_play" folder, the 42-pixel one for the others.
resource::ResPtr<render::Font> StandardLabelFont(const std::wstring& folder);

// One button per folder under the container's "button" folder, in folder
// order, labelled with the folder name's text.
std::vector<HUDButtonOver*> ReadHoverButtons(file::ImageContainer* container, LabelFontFor fontFor);

// Reads the layout into the window as a window's own layout is read, except
// that its buttons become hover buttons, appended to the list. The container
// stays in the window's layoutContainer for its keeper. False, and nothing
// read, when the layout cannot be opened.
bool ReadHoverLayout(HUDWindow& window, const std::wstring& layout, std::vector<HUDButtonOver*>& buttons,
                     LabelFontFor fontFor);

void RenderButtons(const std::vector<HUDButtonOver*>& buttons, render::Graphics* graphics);
void UpdateButtons(const std::vector<HUDButtonOver*>& buttons, float dt);
void MoveOverButtons(const std::vector<HUDButtonOver*>& buttons, int x, int y);
void PressButtons(const std::vector<HUDButtonOver*>& buttons, int x, int y);
void ReleaseButtons(const std::vector<HUDButtonOver*>& buttons, int x, int y);

// The first button over the point, without a sound; null for none.
HUDButtonOver* ButtonOver(const std::vector<HUDButtonOver*>& buttons, int x, int y);
// The name of the first button over the point, after the click sound;
// empty, and silent, for none.
std::wstring ClickedButtonName(const std::vector<HUDButtonOver*>& buttons, int x, int y);

} // namespace td
