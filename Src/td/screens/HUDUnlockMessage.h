#pragma once
// What a level has newly opened, one item a page: the item's icon from the
// layout's "icons" folder and its text, under a caption, with one "ok"
// button. Ids without an icon get no page. Each "ok" turns to the next
// page; the one on the last page is reported to the screen router, which
// closes the window and lets the level go on. With no page at all the
// window shows only its caption and button and the first "ok" is
// reported.
#include "td/screens/HUDWindow.h"

#include <string>
#include <vector>

class HUDUnlockMessage : public HUDWindow
{
public:
    static const wchar_t* const kLayout;
    // Pictures named kIconPrefix followed by an id in decimal.
    static const wchar_t* const kIconFolder;
    static const wchar_t* const kIconPrefix;
    static const wchar_t* const kButtonText;

    // Reads the layout (keeping its container) and its icons, and shows the
    // first id that has an icon.
    explicit HUDUnlockMessage(const std::vector<int>& ids);
    // The layout's container; the icon frames go with the base's frames.
    ~HUDUnlockMessage() override;

    // The frames, the buttons, then the texts: the button's label in the
    // board's big font, the others in its small one.
    void render(render::Graphics* graphics) override;
    // Nothing to refresh: the pages are fixed at construction.
    void updateView() override;
    // No button answers by index.
    int buttonClick(int x, int y) override;
    // "ok" only for the click on the last page; empty otherwise, turning
    // the page on an earlier "ok".
    std::wstring buttonClickStr(int x, int y) override;

    // An icon of that id is in the layout.
    bool isValidID(int id) const;
    // That id's icon alone, and its text.
    void showID(int id);

    // The given ids that have an icon, in the given order.
    std::vector<int> unlockIds;
    // Index into unlockIds of the page shown.
    int currentPage = 0;
    // Also in frames, which own them.
    std::vector<TDFrameEntry*> unlockIcons;
};
