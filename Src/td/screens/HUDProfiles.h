#pragma once
// The profiles screen: the player's named profiles in five slots, the
// current one marked by its slot button, and the buttons to create, rename
// and delete a profile and to go back. A press on a slot's text place makes
// that profile current, and "delete" asks for confirmation, both here;
// every other button is reported by name to the screen router.
//
// The layout has root pictures, one hover button per folder under "button"
// (the slot buttons "p1" .. "p5" among them) and the text places "caption",
// "select" and "profile1" .. "profile5".
#include "td/screens/HUDWindow.h"

#include <string>
#include <vector>

class HUDButtonOver;

class HUDProfiles : public HUDWindow
{
public:
    static const wchar_t* const kLayout;
    static constexpr int kSlots = 5;

    HUDProfiles();
    // The buttons and the layout's container.
    ~HUDProfiles() override;

    // The slots from the profile list: names, then the empty-slot text; only
    // the current profile's slot button shows, "confirm" only with names.
    void updateView() override;
    // The frames and texts, then every button.
    void render(render::Graphics* graphics) override;
    void update(float dt) override;
    // The buttons, then a press strictly inside a slot's text place selects
    // the profile listed there.
    void mouseDown(int x, int y) override;
    void mouseUp(int x, int y) override;
    void mouseMove(int x, int y) override;
    // The first button under the point, after the click sound; "delete" with
    // a current profile opens the confirmation first.
    std::wstring buttonClickStr(int x, int y) override;

    // The first button of exactly that name, or null.
    HUDButtonOver* getButton(const std::wstring& name);

    // The slot shown in the text place of that name: "profile<d>" is slot
    // d - 1; -1 for any other name.
    static int slotOfText(const std::wstring& name);

    // Owned, one per layout folder under "button", in folder order.
    std::vector<HUDButtonOver*> profileButtons;

private:
    void setupFromXML(const std::wstring& layout);
};
