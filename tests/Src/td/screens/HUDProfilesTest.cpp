// The profiles screen, the profile name input and the deletion
// confirmation over the bundled layouts and texts, clicked through the map's
// press and release as the main board hands them on.
#include "LevelTestSupport.h"
#include "ScreenTestSupport.h"

#include "td/data/LocalStrings.h"
#include "td/data/TDFrameEntry.h"
#include "td/map/TDMap.h"
#include "td/map/TDScoreCounter.h"
#include "td/progress/TDProfile.h"
#include "td/screens/HUD.h"
#include "td/screens/HUDButton.h"
#include "td/screens/HUDConfirmDialogs.h"
#include "td/screens/HUDModalInput.h"
#include "td/screens/HUDModalMessage.h"
#include "td/screens/HUDProfiles.h"
#include "td/screens/HUDShopWindow.h"

#include "td/MainBoard.h"

#include "file/Profiles.h"
#include "math/Point3.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using td_test::LevelGame;
using td_test::U;
using td_test::W;

namespace {

const char kDefaultName[] = "Player01234567890123456789";

// A document with the unnamed first profile and these named ones, the
// current one last unless given.
std::string Document(const std::vector<std::string>& names, const std::string& current = "")
{
    const std::string chosen = !current.empty() ? current : names.empty() ? kDefaultName : names.back();
    std::string xml = "<Profiles currentProfile=\"" + chosen + "\"><Profile name=\"" + kDefaultName + "\"/>";
    for (const std::string& name : names)
        xml += "<Profile name=\"" + name + "\"><gems amount=\"" + std::to_string(name.size()) + "\"/></Profile>";
    return xml + "</Profiles>";
}

math::Point2<float> Middle(const math::Rect<float>& r)
{
    return math::Point2<float>(r.x + r.width / 2.0f, r.y + r.height / 2.0f);
}

class HUDProfilesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        game = std::make_unique<LevelGame>(LevelGame::kBundledData);
        map = game->map.get();
        hud = map->hud;
        // The name input asks the name font for its glyphs.
        game->game.board.mFont32_2 = resource::ResPtr<render::Font>(&nameFont, nullptr);
    }
    void TearDown() override
    {
        game->game.board.setModalWindow(nullptr);
        hud->clearWindows();
        game->game.board.mFont32_2 = resource::ResPtr<render::Font>();
        game.reset();
    }

    // The document, then the profile view bound to it, and the profiles
    // screen on the stack.
    void OpenWith(const std::vector<std::string>& names, const std::string& current = "")
    {
        ASSERT_TRUE(td_test::WriteProfiles(Document(names, current)));
        map->profile->selectProfile(file::Profiles::Instance()->GetCurrentProfileName());
        hud->doProfiles();
        game->Frames(1);
        ASSERT_EQ(map->screenState, TDMap::kScreenProfiles);
        ASSERT_NE(Screen(), nullptr);
    }

    // A press and a release at the point through the main board (its modal
    // slot takes them when it holds a window), then a frame, in which
    // windows pushed by the release join the stack.
    void Click(const math::Point2<float>& at)
    {
        GameWindow& board = game->game.board;
        const math::Point3 point(at.x, at.y, 0.0f);
        board.OnWidgetMouseDown(point, input::MouseButtonLeft);
        board.OnWidgetMouseUp(point, input::MouseButtonLeft);
        board.Update(td_test::kFrameStep);
    }
    void Click(const wchar_t* button) { Click(ButtonAt(button)); }

    template <class T>
    T* Top() const
    {
        return hud->windows.empty() ? nullptr : dynamic_cast<T*>(hud->windows.back());
    }
    HUDProfiles* Screen() const { return Top<HUDProfiles>(); }
    HUDModalInput* Input() const { return Top<HUDModalInput>(); }

    // The middle of the top window's button of that name.
    math::Point2<float> ButtonAt(const wchar_t* name)
    {
        std::vector<HUDButtonOver*> buttons;
        if (HUDProfiles* screen = Screen())
            buttons = screen->profileButtons;
        else if (HUDModalInput* input = Input())
            buttons = input->inputButtons;
        else if (HUDModalMessage* message = Top<HUDModalMessage>())
            buttons = message->dialogButtons;
        if (auto* dialog = dynamic_cast<HUDModalMessage*>(game->game.board.mModalWindow))
            buttons = dialog->dialogButtons;
        for (HUDButtonOver* button : buttons)
            if (button->name == name && button->normalFrame != nullptr) {
                math::Point2<float> at = Middle(button->normalFrame->rect);
                at.x += button->xOffset;
                return at;
            }
        ADD_FAILURE() << "no button " << U(name);
        return math::Point2<float>(-100.0f, -100.0f);
    }
    math::Point2<float> SlotAt(int slot)
    {
        return Middle(Screen()->textRects.at(L"profile" + std::to_wstring(slot))->rect);
    }
    std::wstring SlotText(int slot)
    {
        for (const auto& value : Screen()->textValues)
            if (value.first == L"profile" + std::to_wstring(slot))
                return value.second;
        return L"(none)";
    }
    // The slot buttons shown, by number.
    std::vector<int> MarkedSlots()
    {
        std::vector<int> marked;
        for (int slot = 1; slot <= HUDProfiles::kSlots; ++slot) {
            HUDButtonOver* button = Screen()->getButton(L"p" + std::to_wstring(slot));
            EXPECT_NE(button, nullptr);
            if (button != nullptr && button->visible)
                marked.push_back(slot);
        }
        return marked;
    }
    void Type(const std::wstring& text)
    {
        for (wchar_t c : text)
            hud->onKeyChar(c);
    }
    bool OkShown() { return Input()->inputButtons.at(1)->visible; }
    std::vector<std::wstring> Stored() { return file::Profiles::Instance()->GetProfilesList(); }
    std::string Saved() { return testing_support::ReadFile(U(file::Profiles::Instance()->GetFilePath())); }
    static std::wstring Text(const wchar_t* key) { return LocalStrings::Instance()->getString(key); }

    std::unique_ptr<LevelGame> game;
    TDMap* map = nullptr;
    HUD* hud = nullptr;
    td_test::FixedFont nameFont;
};

} // namespace

TEST_F(HUDProfilesTest, WithoutNamedProfilesEverySlotIsEmptyAndOnlyCreateActs)
{
    OpenWith({});
    EXPECT_EQ(map->menuOrigin, L"");
    for (int slot = 1; slot <= 5; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(SlotText(slot), Text(L"empty_profile"));
    }
    EXPECT_TRUE(MarkedSlots().empty());
    EXPECT_FALSE(Screen()->getButton(L"confirm")->visible);
    EXPECT_NE(Text(L"profiles_caption"), L"???");
    EXPECT_EQ(Screen()->textValues.front(), std::make_pair(std::wstring(L"caption"), Text(L"profiles_caption")));

    // A press on an empty slot, "delete" and "rename" change nothing.
    Click(SlotAt(1));
    Click(L"delete");
    EXPECT_EQ(game->game.board.mModalWindow, nullptr);
    Click(L"rename");
    EXPECT_EQ(map->screenState, TDMap::kScreenProfiles);
    EXPECT_NE(Screen(), nullptr);
    EXPECT_EQ(Stored().size(), 1u);
}

TEST_F(HUDProfilesTest, APressInsideASlotSelectsItsProfileAndMovesTheMark)
{
    OpenWith({"A", "B", "C"}, "B");
    EXPECT_EQ(SlotText(1), L"A");
    EXPECT_EQ(SlotText(2), L"B");
    EXPECT_EQ(SlotText(3), L"C");
    EXPECT_EQ(SlotText(4), Text(L"empty_profile"));
    EXPECT_EQ(SlotText(5), Text(L"empty_profile"));
    EXPECT_EQ(MarkedSlots(), std::vector<int>{2});
    EXPECT_EQ(Screen()->getButton(L"p2")->label, L"B");
    EXPECT_TRUE(Screen()->getButton(L"confirm")->visible);

    // Exactly on the edge of a slot's place: nothing.
    const math::Rect<float> third = Screen()->textRects.at(L"profile3")->rect;
    Click(math::Point2<float>(third.x, third.y + third.height / 2.0f));
    EXPECT_EQ(map->profile->currentProfileName, L"B");

    Click(SlotAt(3));
    EXPECT_EQ(map->profile->currentProfileName, L"C");
    EXPECT_EQ(MarkedSlots(), std::vector<int>{3});
    // The profile's own crystals come with it, and the choice is stored.
    EXPECT_EQ(map->scoreCounter->reals, 1);
    EXPECT_NE(Saved().find("currentProfile=\"C\""), std::string::npos) << Saved();
    // An empty slot selects nothing.
    Click(SlotAt(5));
    EXPECT_EQ(map->profile->currentProfileName, L"C");
}

TEST_F(HUDProfilesTest, CreateOpensTheNameInputUntilFiveProfilesAreListed)
{
    OpenWith({"A", "B", "C", "D"});
    Click(L"create");
    ASSERT_NE(Input(), nullptr);
    EXPECT_EQ(map->screenState, TDMap::kScreenNewProfile);
    // Its cancel is the wooden one that goes back, its ok green.
    ASSERT_EQ(Input()->inputButtons.size(), 2u);
    EXPECT_EQ(Input()->inputButtons[0]->normalFrame->name, L"back_normal");
    EXPECT_EQ(Input()->inputButtons[0]->overFrame->name, L"back_over");
    EXPECT_EQ(Input()->inputButtons[1]->normalFrame->name, L"dlg_normal");
    // Five profiles in the document, the unnamed one among them.
    EXPECT_EQ(Input()->typedName, Text(L"default_player") + L"5");
    EXPECT_EQ(map->typedProfileName, Input()->typedName);
    Click(L"ok");
    EXPECT_EQ(map->screenState, TDMap::kScreenProfiles);
    ASSERT_NE(Screen(), nullptr);
    EXPECT_EQ(map->profile->profileNames.size(), 5u);
    EXPECT_EQ(SlotText(5), Text(L"default_player") + L"5");
    EXPECT_EQ(MarkedSlots(), std::vector<int>{5});
    EXPECT_EQ(map->typedProfileName, L"");

    // With five the message tells why, and its ok comes back here.
    Click(L"create");
    ASSERT_NE(Top<HUDModalMessage>(), nullptr);
    EXPECT_EQ(map->screenState, TDMap::kScreenModal);
    EXPECT_EQ(Top<HUDModalMessage>()->textValues.at(0).second, Text(L"profiles_error"));
    EXPECT_EQ(Top<HUDModalMessage>()->textValues.at(1).second, Text(L"profiles_maxcount"));
    Click(L"ok");
    EXPECT_EQ(map->screenState, TDMap::kScreenProfiles);
    ASSERT_NE(Screen(), nullptr);
    EXPECT_EQ(hud->windows.size(), 1u);
    EXPECT_EQ(Stored().size(), 6u);
}

TEST_F(HUDProfilesTest, TheNameTakesSixteenPrintableCharactersWithGlyphsAndNoBlanks)
{
    OpenWith({"Anna"});
    Click(L"create");
    ASSERT_NE(Input(), nullptr);
    nameFont.missingGlyphs = L"\u4e2d";
    // Backspace on an empty name changes nothing but looks at the name again.
    while (!Input()->typedName.empty())
        hud->onKeyDown(input::KeyBackspace);
    EXPECT_FALSE(OkShown());
    hud->onKeyDown(input::KeyBackspace);
    EXPECT_EQ(Input()->typedName, L"");
    EXPECT_FALSE(OkShown());

    const struct
    {
        const char* what;
        wchar_t c;
    } refused[] = {
        {"blank", L' '},
        {"no-break space", wchar_t(0xA0)},
        {"tab", L'\t'},
        {"line feed", L'\n'},
        {"delete", wchar_t(0x7F)},
        {"C1 control", wchar_t(0x85)},
        {"soft hyphen", wchar_t(0xAD)},
        {"zero-width space", wchar_t(0x200B)},
        {"high surrogate", wchar_t(0xD83D)},
        {"low surrogate", wchar_t(0xDE00)},
        {"no glyph", wchar_t(0x4E2D)},
        {"not a character", wchar_t(0xFFFF)},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.what);
        hud->onKeyChar(row.c);
        EXPECT_EQ(Input()->typedName, L"");
        EXPECT_FALSE(OkShown());
    }

    // An existing name hides ok, one more character shows it.
    Type(L"Anna");
    EXPECT_FALSE(OkShown());
    Type(L"\u00e9<&\"'>");
    EXPECT_TRUE(OkShown());
    EXPECT_EQ(map->typedProfileName, L"Anna\u00e9<&\"'>");
    // Sixteen and no more.
    Type(L"0123456789");
    EXPECT_EQ(Input()->typedName, L"Anna\u00e9<&\"'>012345");
    EXPECT_EQ(Input()->typedName.size(), HUDModalInput::kMaxNameLength);
    hud->onKeyDown(input::KeyBackspace);
    EXPECT_EQ(Input()->typedName, L"Anna\u00e9<&\"'>01234");
    // Other keys do nothing.
    hud->onKeyDown(input::KeyReturn);
    EXPECT_EQ(Input()->typedName, L"Anna\u00e9<&\"'>01234");

    // Stored escaped, read back whole.
    Click(L"ok");
    const std::wstring name = L"Anna\u00e9<&\"'>01234";
    EXPECT_EQ(map->profile->currentProfileName, name);
    EXPECT_NE(Saved().find("name=\"Anna\xc3\xa9&lt;&amp;&quot;&apos;&gt;01234\""), std::string::npos) << Saved();
    file::Profiles::Instance()->Load();
    EXPECT_EQ(file::Profiles::Instance()->GetCurrentProfileName(), name);
}

TEST_F(HUDProfilesTest, RenameStartsFromTheCurrentNameAndEitherAnswerReturnsHere)
{
    OpenWith({"Anna", "Bert"}, "Anna");
    Click(L"rename");
    ASSERT_NE(Input(), nullptr);
    EXPECT_EQ(map->screenState, TDMap::kScreenRenameProfile);
    EXPECT_EQ(Input()->typedName, L"Anna");
    // Its own name is refused until it differs.
    EXPECT_FALSE(OkShown());
    // Cancel closes the rename itself.
    Click(L"cancel");
    EXPECT_EQ(map->screenState, TDMap::kScreenProfiles);
    EXPECT_NE(Screen(), nullptr);
    EXPECT_EQ(map->typedProfileName, L"");

    Click(L"rename");
    Type(L"bel");
    ASSERT_TRUE(OkShown());
    Click(L"ok");
    EXPECT_EQ(map->screenState, TDMap::kScreenProfiles);
    ASSERT_NE(Screen(), nullptr);
    EXPECT_EQ(map->profile->profileNames, (std::vector<std::wstring>{L"Annabel", L"Bert"}));
    EXPECT_EQ(SlotText(1), L"Annabel");
    EXPECT_EQ(MarkedSlots(), std::vector<int>{1});
    // The profile keeps its content.
    EXPECT_NE(Saved().find("<Profile name=\"Annabel\">"), std::string::npos) << Saved();
    EXPECT_EQ(map->profile->getGems(), 4);
}

TEST_F(HUDProfilesTest, CancellingANewNameReturnsWhereTheInputWasOpenedFrom)
{
    OpenWith({"Anna"});
    Click(L"create");
    ASSERT_NE(Input(), nullptr);
    Click(L"cancel");
    EXPECT_EQ(map->screenState, TDMap::kScreenProfiles);
    EXPECT_NE(Screen(), nullptr);
    EXPECT_EQ(Stored().size(), 2u);

    // Over the main menu (a stand-in here), cancel returns to it and ok
    // goes on to the episode select with the new profile.
    hud->clearWindows();
    std::vector<std::string> journal;
    hud->addWindow(new td_test::JournalWindow(&journal, "menu"));
    game->Frames(1);
    for (const wchar_t* origin : {L"mmenu", L"shop"}) {
        SCOPED_TRACE(U(origin));
        map->menuOrigin = origin;
        map->screenState = TDMap::kScreenNewProfile;
        hud->doModalInput();
        game->Frames(1);
        ASSERT_NE(Input(), nullptr);
        Click(L"cancel");
        EXPECT_EQ(map->screenState, TDMap::kScreenMainMenu);
        EXPECT_EQ(hud->windows.size(), 1u);
    }
    map->menuOrigin = L"mmenu";
    map->screenState = TDMap::kScreenNewProfile;
    hud->doModalInput();
    game->Frames(1);
    Click(L"ok");
    EXPECT_EQ(map->screenState, TDMap::kScreenEpisodeSelect);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "menu deleted"), journal.end());
    EXPECT_EQ(map->profile->currentProfileName, Text(L"default_player") + L"2");
}

TEST_F(HUDProfilesTest, ANewNameAskedForByTheMenusShopButtonOpensTheShop)
{
    OpenWith({"Anna"});
    hud->clearWindows();
    std::vector<std::string> journal;
    hud->addWindow(new td_test::JournalWindow(&journal, "menu"));
    game->Frames(1);
    map->menuOrigin = L"shop";
    map->screenState = TDMap::kScreenNewProfile;
    hud->doModalInput();
    game->Frames(1);
    Click(L"ok");
    EXPECT_EQ(map->screenState, TDMap::kScreenShop);
    EXPECT_EQ(HUDShopWindow::back_to, L"mmenu");
    game->Frames(1);
    ASSERT_EQ(hud->windows.size(), 1u);
    const HUDShopWindow* shop = dynamic_cast<const HUDShopWindow*>(hud->windows.back());
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->afterLevel, 0);
    EXPECT_NE(std::find(journal.begin(), journal.end(), "menu deleted"), journal.end());
    HUDShopWindow::back_to.clear();
}

TEST_F(HUDProfilesTest, DeletingAsksFirstAndOkDeletesTheCurrentProfile)
{
    OpenWith({"A", "B", "C"}, "B");
    Click(L"delete");
    auto* dialog = dynamic_cast<HUDConfirmProfileDeletionDialog*>(game->game.board.mModalWindow);
    ASSERT_NE(dialog, nullptr);
    // What cannot be undone is asked with a red ok beside the wooden cancel.
    ASSERT_TRUE(dialog->okButton() != nullptr && dialog->cancelButton() != nullptr);
    EXPECT_EQ(dialog->okButton()->normalFrame->name, L"danger_normal");
    EXPECT_EQ(dialog->cancelButton()->normalFrame->name, L"back_normal");
    EXPECT_EQ(dialog->textValues.at(0).second, Text(L"profile_delete_caption"));
    EXPECT_EQ(dialog->textValues.at(1).second, Text(L"profile_delete_message"));
    // The screen state stays, the screen stays under it.
    EXPECT_EQ(map->screenState, TDMap::kScreenProfiles);

    // Outside both buttons: still open. Cancel: nothing changed.
    Click(math::Point2<float>(10.0f, 10.0f));
    ASSERT_EQ(game->game.board.mModalWindow, dialog);
    Click(L"cancel");
    EXPECT_EQ(game->game.board.mModalWindow, nullptr);
    EXPECT_EQ(Stored().size(), 4u);
    EXPECT_EQ(map->profile->currentProfileName, L"B");

    Click(L"delete");
    Click(L"ok");
    EXPECT_EQ(game->game.board.mModalWindow, nullptr);
    EXPECT_EQ(map->profile->profileNames, (std::vector<std::wstring>{L"A", L"C"}));
    EXPECT_EQ(map->profile->currentProfileName, L"A");
    EXPECT_EQ(Saved().find("name=\"B\""), std::string::npos) << Saved();
    // The screen shows the list as it is now.
    EXPECT_EQ(SlotText(2), L"C");
    EXPECT_EQ(SlotText(3), Text(L"empty_profile"));
    EXPECT_EQ(MarkedSlots(), std::vector<int>{1});
}

TEST(HUDModalInputDrawTest, TheNameIsWrittenFromTheFieldsLeftInTheNameFont)
{
    td_test::ScreenScene s;
    s.UseTestFonts();
    td_test::WriteLayout(s.wd, "td/data/mm",
                         {{"sheet", 192, 234, 640, 300},
                          {"input", 272, 374, 480, 48, 1},
                          {"button/dlg_normal", 0, 0, 160, 56},
                          {"button/dlg_over", 0, 0, 160, 56},
                          {"button/dlg_cancel/pos", 332, 444, 160, 56, 0, false},
                          {"button/dlg_ok/pos", 532, 444, 160, 56, 0, false}});
    HUDModalInput input;
    ASSERT_NE(input.inputFrame, nullptr);
    EXPECT_EQ(input.drawGroup, 1);
    ASSERT_EQ(input.inputButtons.size(), 2u);
    EXPECT_EQ(input.inputButtons[0]->name, L"cancel");
    for (wchar_t c : std::wstring(L"Ann"))
        input.charInput(c);
    input.render(s.g.get());
    const auto drawn = std::find_if(s.font32_2.draws.begin(), s.font32_2.draws.end(),
                                    [](const td_test::FixedFont::Draw& d) { return d.text == L"Ann"; });
    ASSERT_NE(drawn, s.font32_2.draws.end());
    EXPECT_EQ(drawn->alignX, int(render::DrawTextParam::ALIGN_START));
    EXPECT_EQ(drawn->alignY, int(render::DrawTextParam::ALIGN_CENTER));
    EXPECT_FLOAT_EQ(drawn->x, 272.0f + HUDModalInput::kTextInset);
    // The block's top: its middle on the field's.
    EXPECT_FLOAT_EQ(drawn->y, 374.0f + 24.0f - td_test::FixedFont::kLineHeight / 2.0f);
}

TEST_F(HUDProfilesTest, AFailedSaveIsToldOnceOnTheNextMenuWithItsCause)
{
    OpenWith({"A"});
    // The temporary file's place is taken by a folder: no save goes through.
    const std::string path = U(file::Profiles::Instance()->GetFilePath());
    ASSERT_EQ(::mkdir((path + ".tmp").c_str(), 0700), 0);
    map->profile->setGems(7);
    // Asked for in one frame, on the stack in the next.
    game->Frames(2);
    HUDModalMessage* message = Top<HUDModalMessage>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(map->screenState, TDMap::kScreenModal);
    std::wstring shown;
    for (const auto& text : message->textValues)
        if (text.first == L"message")
            shown = text.second;
    EXPECT_EQ(shown, Text(L"save_failed_text") + L" the file cannot be made (File exists)");
    Click(L"ok");
    EXPECT_EQ(map->screenState, TDMap::kScreenProfiles);
    ASSERT_NE(Screen(), nullptr);
    // Once per session: later failures go to the log and standard error only.
    map->profile->setGems(8);
    game->Frames(2);
    EXPECT_NE(Screen(), nullptr);
    EXPECT_EQ(Top<HUDModalMessage>(), nullptr);
    ::rmdir((path + ".tmp").c_str());
}
