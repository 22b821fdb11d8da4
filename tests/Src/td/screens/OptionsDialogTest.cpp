// The options dialog over the bundled layouts, in a frame manager of its
// own, clicked and dragged through the frame manager as the pointer would:
// what opening applies and stores, the step buttons, the sliders that
// report on release, the glide, the switch pair, the developer switch, the
// show effect, and dialogs whose set-up fails. Sound is mixed offline.
#include "../../../Core/render/ImageFileWriter.h"
#include "../../../Core/render/OpenGL/GLTestContext.h"
#include "MapTestSupport.h"
#include "ScreenTestSupport.h"
#include "TdTestSupport.h"

#include "td/data/LocalStrings.h"
#include "td/map/TDMap.h"
#include "td/progress/TDProfile.h"
#include "td/screens/HUD.h"
#include "td/screens/options/OptionsDialog.h"
#include "td/screens/options/OstrelButton.h"
#include "td/screens/options/OstrelSlider.h"

#include "base/ImageInfo.h"
#include "file/FileManager.h"
#include "file/ImageContainer.h"
#include "file/Profiles.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "render/OpenGL/GLHeaders.h"
#include "render/ParticleEmitter.h"
#include "render/ParticleSystem.h"
#include "sound/AudioDevice.h"
#include "sound/SoundSystem.h"
#include "widget/DialogEffectsManager.h"
#include "widget/FrameManager.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

using td_test::W;

// One update is a sixtieth of a second, so 30 frames make half a second and 15 a quarter.
constexpr float kStep = 1.0f / 60.0f;
constexpr int kRate = 44100;

// Read in binary, so two snapshots of a file compare byte for byte; a file that can't be opened
// gives an empty text.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Read from disk at each call, so the tests see what was really stored and not the values held in
// memory.
std::string ProfilesText()
{
    return ReadFile(td_test::U(file::Profiles::Instance()->GetFilePath()));
}

// Searches depth first through e, its later siblings and their children, so the first match in
// document order wins. A null e, as from an element without children, ends the recursion.
const tinyxml2::XMLElement* FindElement(const tinyxml2::XMLElement* e, const char* name)
{
    for (; e != nullptr; e = e->NextSiblingElement()) {
        if (std::string(e->Name()) == name)
            return e;
        if (const tinyxml2::XMLElement* found = FindElement(e->FirstChildElement(), name))
            return found;
    }
    return nullptr;
}

// The stored value of the first volume element of that name; -1 without one.
float StoredVolume(const char* element)
{
    tinyxml2::XMLDocument doc;
    const std::string text = ProfilesText();
    // A missing or broken file gives -1 as well, which lies outside the volume range of 0 to 1 and
    // so can't pass for a stored value.
    if (doc.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS)
        return -1.0f;
    const tinyxml2::XMLElement* found = FindElement(doc.RootElement(), element);
    return found != nullptr ? found->FloatAttribute("v", -1.0f) : -1.0f;
}

// The loudest left sample of the next block of the offline mix.
float MixPeak(double seconds)
{
    // Two floats a frame, left and right in turn: 0.05 seconds are 2205 frames and 4410 floats.
    std::vector<float> out(size_t(seconds * kRate) * 2);
    sound::AudioDevice::Instance().Mix(out.data(), std::uint32_t(out.size() / 2));
    float peak = 0.0f;
    for (size_t i = 0; i < out.size(); i += 2)
        peak = std::max(peak, std::fabs(out[i]));
    return peak;
}

class OptionsDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in the set-up makes the framework skip the test body, but TearDown still
        // runs, so it has to cope with a half-built fixture.
        ASSERT_TRUE(gl.IsReady());
        sound::AudioDevice::Instance().Free();
        // Without an output device nothing pulls sound by itself; samples are made when MixPeak
        // asks for them, which keeps the levels repeatable.
        ASSERT_TRUE(sound::AudioDevice::Instance().Init(sound::kNoOutputDevice, kRate, 0));
        // These objects are shared by the whole process. They are deleted here so that no volume,
        // string or effect from an earlier test reaches this one.
        delete SoundSystem::sm_pInstance;
        delete LocalStrings::sm_pInstance;
        delete render::ParticleSystem::sm_pInstance;
        // No dialog effects: a dialog is shown as soon as it joins.
        delete widget::DialogEffectsManager::sm_pInstance;
        widget::DialogEffectsManager::sm_pInstance = widget::DialogEffectsManager::Create();
        std::filesystem::create_directories(wd / "td/data");
        std::filesystem::create_directories(wd / "data");
        // The tests work on copies in the temporary folder, so one of them can cut a layout or
        // delete a folder without touching the bundled resources.
        for (const char* tree : {"td/options", "td/data/mm", "td/data/fonts", "data/dialogs"})
            std::filesystem::copy(std::string(TD_RESOURCES_DIR) + "/" + tree, wd / tree,
                                  std::filesystem::copy_options::recursive);
        std::filesystem::copy(std::string(TD_RESOURCES_DIR) + "/td/strings.csv", wd / "td/strings.csv");
        // The renderer has to be in place before the fonts and the map are created, since these
        // may need it for their images.
        game.mRender = &gl.Render();
        game.mViewRect = math::Rect<float>(0.0f, 0.0f, 1024.0f, 768.0f);
        ASSERT_EQ(game.GetFont(GameWindow::kFont80, 1.0f, game.board.mFont80), 0);
        ASSERT_EQ(game.GetFont(GameWindow::kFont32_2, 1.0f, game.board.mFont32_2), 0);
        game.mFrameManager = &frames;
        map = std::make_unique<TDMap>();
        // The dialog reaches the profile and the developer switch through the game's map, so the
        // map is set before a dialog is opened.
        game.setMap(map.get());
        // Kept for Centre, which finds the places to click by picture name and so follows the
        // layout when pictures move.
        layout.reset(file::FileManager::Instance()->CreateImageContainer(OptionsDialog::kLayout));
        ASSERT_NE(layout, nullptr);
    }
    void TearDown() override
    {
        // Everything that holds images goes while the renderer lives.
        frames.RemoveAllFrames(true, false);
        game.mFrameManager = nullptr;
        // The game lets go of the map before the map is destroyed, so it never holds a dangling
        // pointer.
        game.setMap(nullptr);
        map.reset();
        layout.reset();
        game.board.mFont80.Release();
        game.board.mFont32_2.Release();
        // The pointer is tested directly because Instance() would create a particle system just to
        // unload it.
        if (render::ParticleSystem::sm_pInstance != nullptr)
            render::ParticleSystem::sm_pInstance->Unload();
        delete render::ParticleSystem::sm_pInstance;
        delete SoundSystem::sm_pInstance;
        delete LocalStrings::sm_pInstance;
        delete widget::DialogEffectsManager::sm_pInstance;
        sound::AudioDevice::Instance().Free();
        game.mRender = nullptr;
    }

    // The dialog opened and joined; null when it was not shown.
    OptionsDialog* Open()
    {
        // An opened dialog joins the frame stack at the update that follows, so it can't take the
        // mouse before that.
        OptionsDialog* dialog = OptionsDialog::open();
        frames.Update(kStep);
        return dialog;
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            frames.Update(kStep);
    }
    // The layout's pixel coordinates are used as game coordinates unchanged. An unknown name
    // records a failure and yields the origin; a fatal assertion isn't possible in a function that
    // returns a value.
    math::Point2<float> Centre(const std::wstring& name)
    {
        const base::ImageInfo* info = layout->GetImageInfo(name);
        EXPECT_NE(info, nullptr) << td_test::U(name);
        if (info == nullptr)
            return {0.0f, 0.0f};
        const math::Rect<float>& r = info->mPixelRect;
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
    // The pointer moves there first, so the button is under it when the press comes. The update
    // after the release carries out what the click asked for; a dialog closed by the click is
    // deleted in it, and pointers to the dialog must not be used afterwards.
    void Click(const math::Point2<float>& p)
    {
        frames.MouseMove(p);
        frames.MouseDown(p, input::MouseButtonLeft);
        frames.MouseUp(p, input::MouseButtonLeft);
        Frames(1);
    }
    void Click(const std::wstring& name) { Click(Centre(name)); }
    bool Shown(const widget::Frame* frame) const { return frames.IsFrameInStack(frame); }
    // The thumb holder's x in game coordinates.
    static float ThumbX(const OstrelSlider& s) { return s.GetPosition().x + s.GetBegunokX(); }
    // The value the slider should have with its thumb at gameX: the x is made relative to the
    // slider, held within the thumb's travel and then converted. It uses the slider's own
    // conversions, so it checks where the thumb went rather than the formula.
    static float ValueAt(const OstrelSlider& s, float gameX)
    {
        return s.GetValueByBegunokX(s.GetValidBegunokX(gameX - s.GetPosition().x));
    }

    // Members are destroyed in reverse order, so the context, declared first, outlives everything
    // that may hold images.
    GLTestContext gl{1024, 768};
    td_test::MapFolder wd;
    td_test::GameWithBoard game;
    widget::FrameManager frames;
    std::unique_ptr<TDMap> map;
    std::unique_ptr<file::ImageContainer> layout;
};

} // namespace

TEST_F(OptionsDialogTest, OpeningAppliesTheStoredVolumesAndStoresNothing)
{
    map->profile->setMusicVolume(0.9f);
    map->profile->setSoundVolume(0.5f);
    // Set apart from the stored 0.9, so the check below can succeed only if opening applies the
    // profile's value.
    SoundSystem::Instance()->SetMusicVolume(0.2f);
    // Taken after the setters, so a later difference comes from the dialog and not from preparing
    // the test.
    const std::string stored = ProfilesText();

    OptionsDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(Shown(dialog));
    EXPECT_TRUE(frames.IsFrameModal(dialog));
    EXPECT_EQ(frames.GetActiveFrame(), dialog);
    // Without effects it is usable at once.
    EXPECT_FALSE(dialog->IsDisabled());
    EXPECT_EQ(SoundSystem::Instance()->GetMusicVolume(), 0.9f);
    EXPECT_EQ(SoundSystem::Instance()->GetSoundVolume(), 0.5f);
    // The thumbs show them; nothing is written.
    for (const OstrelSlider* slider : {dialog->mMusicSlider, dialog->mSoundSlider}) {
        const float v = slider == dialog->mMusicSlider ? 0.9f : 0.5f;
        // The thumb's place is linear in the value: with a travel from 10 to 210, a volume of 0.9
        // would put it at 190.
        EXPECT_NEAR(slider->GetBegunokX(), slider->mMinBegunokX + (slider->mMaxBegunokX - slider->mMinBegunokX) * v,
                    1e-3f);
        EXPECT_FLOAT_EQ(slider->GetValue(), v);
    }
    EXPECT_EQ(ProfilesText(), stored);
    // No effects file: the sliders go without glare.
    EXPECT_EQ(dialog->mMusicSlider->mGlareEmitter, nullptr);
    // Half a second of idling, then a hover over the bar: neither may count as a change and write
    // the profile.
    Frames(30);
    frames.MouseMove(Centre(L"main_options/music/music_bar"));
    Frames(5);
    EXPECT_EQ(ProfilesText(), stored);

    // The back button closes it: removed and deleted at the next update.
    Click(L"buttons/menu/menu_in");
    // The dialog is deleted by now, so the manager is asked and not the dialog.
    EXPECT_TRUE(frames.GetFrames().empty());
}

TEST_F(OptionsDialogTest, StepButtonsMoveTheVolumesByAQuarterAndStoreThem)
{
    struct Row
    {
        const wchar_t* button;
        float music, sound;
        float musicAfter, soundAfter;
    };
    // A step adds or takes 0.25 and stops at the ends: 0.9 goes to 1 and not 1.15, 0.2 goes to 0
    // and not -0.05. The rows also check that the other volume stays as it was.
    const Row rows[] = {
        {L"buttons/music_inc/b_in", 0.9f, 0.5f, 1.0f, 0.5f}, {L"buttons/music_inc/b_in", 1.0f, 0.5f, 1.0f, 0.5f},
        {L"buttons/music_dec/b_in", 0.1f, 0.5f, 0.0f, 0.5f}, {L"buttons/sound_inc/b_in", 0.5f, 0.5f, 0.5f, 0.75f},
        {L"buttons/sound_dec/b_in", 0.5f, 0.2f, 0.5f, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(td_test::U(row.button) + " at " + std::to_string(row.music) + "/" + std::to_string(row.sound));
        // Stored before the dialog opens, because opening is what carries the profile's volumes to
        // the sound system and the sliders.
        map->profile->setMusicVolume(row.music);
        map->profile->setSoundVolume(row.sound);
        OptionsDialog* dialog = Open();
        ASSERT_NE(dialog, nullptr);
        Click(row.button);
        EXPECT_FLOAT_EQ(SoundSystem::Instance()->GetMusicVolume(), row.musicAfter);
        EXPECT_FLOAT_EQ(SoundSystem::Instance()->GetSoundVolume(), row.soundAfter);
        // The sound system, the profile file and the slider have to agree after a step, since each
        // holds a volume of its own.
        EXPECT_FLOAT_EQ(StoredVolume("music"), row.musicAfter);
        EXPECT_FLOAT_EQ(StoredVolume("sound"), row.soundAfter);
        EXPECT_FLOAT_EQ(dialog->mMusicSlider->GetValue(), row.musicAfter);
        EXPECT_FLOAT_EQ(dialog->mSoundSlider->GetValue(), row.soundAfter);
        Click(L"buttons/close/ok_in");
        // A dialog left in the stack would take the clicks of the next row, so the test stops here
        // if one remains.
        ASSERT_TRUE(frames.GetFrames().empty());
    }
    // A one-line record of that volume.
    EXPECT_NE(ProfilesText().find("<music v=\"0.500000\"/>"), std::string::npos) << ProfilesText();
}

TEST_F(OptionsDialogTest, ThePlayingSoundsFollowTheSoundVolumeThroughTheMixer)
{
    // Peaks of successive blocks are compared, so the sound has to keep one level and outlast the
    // three blocks of 0.05 seconds mixed here.
    ASSERT_TRUE(wd.Write("snd/flat.wav", td_test::FlatWav(2 * kRate)));
    map->profile->setSoundVolume(1.0f);
    ASSERT_NE(Open(), nullptr);
    SoundSystem::Instance()->PlaySound("snd/flat", 1.0f);
    // The level at full volume serves as the measure, so the test needs no knowledge of the file's
    // own amplitude.
    const float full = MixPeak(0.05);
    ASSERT_GT(full, 0.0f);
    Click(L"buttons/sound_dec/b_in");
    // One step down from 1 leaves 0.75. The sound isn't started again, so this shows that a sound
    // already playing follows the volume.
    EXPECT_NEAR(MixPeak(0.05), full * 0.75f, full * 0.01f);
    Click(L"buttons/sound_dec/b_in");
    EXPECT_NEAR(MixPeak(0.05), full * 0.5f, full * 0.01f);
}

TEST_F(OptionsDialogTest, ADraggedThumbSetsTheVolumeOnlyOnItsRelease)
{
    map->profile->setMusicVolume(1.0f);
    OptionsDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    OstrelSlider& slider = *dialog->mMusicSlider;
    const std::string stored = ProfilesText();

    // Grabbed 5 pixels right of its centre, the thumb keeps that grip.
    const math::Point2<float> grip(ThumbX(slider) + 5.0f, Centre(L"main_options/music/music_begunok").y);
    frames.MouseMove(grip);
    frames.MouseDown(grip, input::MouseButtonLeft);
    // Holding the button without moving must not shift the thumb, although the pointer is 5 pixels
    // off its centre.
    Frames(6);
    EXPECT_FLOAT_EQ(slider.mPressValue, 1.0f);
    // The last move goes back to the right, so the thumb has to follow the pointer both ways and
    // not keep the furthest point.
    for (float x : {grip.x - 60.0f, grip.x - 120.0f, grip.x - 100.0f}) {
        frames.MouseDrag(math::Point2<float>(x, grip.y));
        Frames(1);
    }
    // The pointer ends 100 left of the grip and the thumb's centre stays 5 left of the pointer,
    // which makes 105.
    EXPECT_NEAR(ThumbX(slider), grip.x - 105.0f, 1e-3f);
    // Drag values only: the volume and the profile are as they were.
    EXPECT_EQ(SoundSystem::Instance()->GetMusicVolume(), 1.0f);
    EXPECT_EQ(ProfilesText(), stored);

    // Released where the last drag ended, so the release itself adds no movement and only sets and
    // stores the value.
    frames.MouseUp(math::Point2<float>(grip.x - 100.0f, grip.y), input::MouseButtonLeft);
    const float expected = ValueAt(slider, grip.x - 105.0f);
    // A value strictly between the ends shows that the thumb wasn't stopped by the limits of its
    // travel, which would hide a wrong offset.
    EXPECT_GT(expected, 0.0f);
    EXPECT_LT(expected, 1.0f);
    EXPECT_NEAR(SoundSystem::Instance()->GetMusicVolume(), expected, 1e-5f);
    EXPECT_NEAR(StoredVolume("music"), expected, 1e-5f);

    // Dragged past the start: pinned there, the minimum.
    frames.MouseMove(math::Point2<float>(ThumbX(slider), grip.y));
    // Pressed exactly on the thumb's centre this time, so the grip offset is zero.
    frames.MouseDown(math::Point2<float>(ThumbX(slider), grip.y), input::MouseButtonLeft);
    frames.MouseDrag(math::Point2<float>(0.0f, grip.y));
    frames.MouseUp(math::Point2<float>(0.0f, grip.y), input::MouseButtonLeft);
    EXPECT_FLOAT_EQ(slider.GetBegunokX(), slider.mMinBegunokX);
    EXPECT_EQ(SoundSystem::Instance()->GetMusicVolume(), 0.0f);
    EXPECT_EQ(StoredVolume("music"), 0.0f);
}

TEST_F(OptionsDialogTest, APressOnTheBarGlidesTheThumbAndSetsTheValueAtTheGlidesEnd)
{
    // Starting from 0 leaves the whole travel to the right of the thumb, so a press 100 pixels
    // further on can be reached.
    map->profile->setSoundVolume(0.0f);
    OptionsDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    OstrelSlider& slider = *dialog->mSoundSlider;
    const float from = ThumbX(slider);
    const math::Point2<float> press(from + 100.0f, Centre(L"main_options/sound/sound_bar").y);
    frames.MouseMove(press);
    frames.MouseDown(press, input::MouseButtonLeft);
    EXPECT_NEAR(slider.mGlideTime, 0.5f, 1e-5f);
    // Released at once: the glide goes on.
    frames.MouseUp(press, input::MouseButtonLeft);
    // 15 frames are 0.25 of the glide's 0.5 seconds: the thumb has covered 50 of its 100 pixels,
    // and the volume still has its old value.
    Frames(15);
    EXPECT_NEAR(ThumbX(slider), from + 50.0f, 0.5f);
    EXPECT_EQ(SoundSystem::Instance()->GetSoundVolume(), 0.0f);
    // With these, 35 frames or about 0.58 seconds have passed. The thumb stops at the pressed
    // point instead of running on, and the value is set and stored.
    Frames(20);
    EXPECT_EQ(slider.mGlideTime, 0.0f);
    EXPECT_NEAR(ThumbX(slider), from + 100.0f, 1e-3f);
    EXPECT_NEAR(SoundSystem::Instance()->GetSoundVolume(), ValueAt(slider, from + 100.0f), 1e-5f);
    EXPECT_NEAR(StoredVolume("sound"), ValueAt(slider, from + 100.0f), 1e-5f);
    // The bar shows filled up to the thumb.
    EXPECT_NEAR(slider.bar()->mSrcRect.width, slider.GetBegunokX() - slider.bar()->GetPosition().x, 1e-3f);
}

TEST_F(OptionsDialogTest, TheGlareFollowsTheThumbWhileTheSliderIsHovered)
{
    // The emitter has to be loaded before the dialog opens, because the slider gets its glare
    // during set-up; without the effect it stays null, as the opening test shows.
    delete render::ParticleSystem::sm_pInstance;
    render::ParticleSystem::Instance()->LoadPTCFileFromMemory(
        R"(<effects version="1" name="fx"><folder name="ui"><emitter name="blik_1" duration="1000" loop="1">)"
        R"(<particles rate="0"/></emitter></folder></effects>)",
        nullptr);
    OptionsDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    render::ParticleEmitter* glare = dialog->mSoundSlider->mGlareEmitter;
    ASSERT_NE(glare, nullptr);
    // The glare waits stopped until the slider is hovered, so opening the dialog alone shows none.
    EXPECT_EQ(glare->GetState(), render::ParticleEmitter::STATE_STOPPED);
    frames.MouseMove(Centre(L"main_options/sound/sound_bar"));
    Frames(1);
    EXPECT_EQ(glare->GetState(), render::ParticleEmitter::STATE_PLAYING);
    // A point off the slider, so the hover ends.
    frames.MouseMove(math::Point2<float>(512.0f, 140.0f));
    Frames(1);
    EXPECT_NE(glare->GetState(), render::ParticleEmitter::STATE_PLAYING);
}

TEST_F(OptionsDialogTest, ABarTooNarrowForItsThumbKeepsTheSliderAtZero)
{
    // Cleared first, so the line looked for below can come only from this slider.
    td_test::LogLines().clear();
    // The bar is 20 wide and the thumb 30, which leaves a travel of 20 - 30 = -10, so there is
    // nowhere for the thumb to move.
    td_test::WriteLayout(wd, "narrow", {{"bar", 100, 100, 20, 10}, {"thumb", 100, 95, 30, 20}});
    std::unique_ptr<file::ImageContainer> narrow(file::FileManager::Instance()->CreateImageContainer(L"narrow"));
    ASSERT_NE(narrow, nullptr);
    OstrelSlider slider;
    // The set-up still reports success; the narrow bar costs a log line and not the whole dialog.
    ASSERT_EQ(slider.InitOstrelSlider(narrow.get(), L"bar", L"thumb"), 0);
    EXPECT_FALSE(slider.HasTravel());
    EXPECT_EQ(slider.GetValue(), 0.0f);
    EXPECT_NE(td_test::LogLines().find(L"the slider stays at 0"), std::wstring::npos);
    // No value moves the thumb, and positions on either side of the start convert back to 0. The
    // exact comparison also fails on a NaN, which a division by an empty travel could produce.
    for (float value : {0.0f, 0.7f, 1.0f}) {
        SCOPED_TRACE(value);
        slider.SetValueNoEvent(value, true);
        EXPECT_EQ(slider.GetBegunokX(), slider.mMinBegunokX);
        for (float x : {-50.0f, 0.0f, 50.0f}) {
            const float v = slider.GetValueByBegunokX(slider.GetValidBegunokX(x));
            EXPECT_EQ(v, 0.0f);
        }
    }
}

TEST_F(OptionsDialogTest, TheSwitchPairShowsTheModeAndTheDeveloperSwitchStaysOn)
{
    // Set before the dialog opens, since the pair takes its first state from the game's mode.
    game.mWindowed = false;
    OptionsDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->mFullScreenButton->IsSelected());
    EXPECT_FALSE(dialog->mWindowButton->IsSelected());
    // The images fade over several updates, so their opacity is compared after half a second and
    // not straight after opening.
    Frames(30);
    // The selected image is opaque, the others have faded.
    EXPECT_FLOAT_EQ(dialog->mFullScreenButton->mStateImages[OstrelSwitchButton::kSelected]->mAlpha, 1.0f);
    EXPECT_FLOAT_EQ(dialog->mFullScreenButton->mStateImages[OstrelSwitchButton::kUnselected]->mAlpha, 0.0f);
    EXPECT_FLOAT_EQ(dialog->mWindowButton->mStateImages[OstrelSwitchButton::kUnselected]->mAlpha, 1.0f);
    // A selected switch takes no click and no hover.
    const math::Point2<float> full = Centre(L"main_options/fullscreen/fullscreen_nonselected");
    frames.MouseMove(full);
    // Long enough for a hover to show if the switch took one; the unselected switch below reaches
    // its full size in the same 20 frames.
    Frames(20);
    EXPECT_EQ(dialog->mFullScreenButton->GetButtonState(), widget::ButtonStateNormal);
    EXPECT_FLOAT_EQ(dialog->mFullScreenButton->GetScale().x, 1.0f);
    // The unselected one grows under the pointer.
    frames.MouseMove(Centre(L"main_options/window/window_nonselected"));
    Frames(20);
    EXPECT_FLOAT_EQ(dialog->mWindowButton->GetScale().x, 1.1f);

    EXPECT_FALSE(map->developerMode);
    Click(L"buttons/cheat/cheat_in");
    // The second click shows that the button turns the mode on and doesn't toggle it.
    Click(L"buttons/cheat/cheat_in");
    EXPECT_TRUE(map->developerMode);
    EXPECT_TRUE(Shown(dialog));
}

TEST_F(OptionsDialogTest, WithItsShowEffectTheDialogTakesClicksOnlyOnceShown)
{
    tinyxml2::XMLDocument doc;
    // In this test game is the text of the game's settings and hides the fixture's member of that
    // name.
    const std::string game = ReadFile(std::string(TD_RESOURCES_DIR) + "/data/game.xml");
    ASSERT_EQ(doc.Parse(game.c_str(), game.size()), tinyxml2::XML_SUCCESS);
    // The effects are loaded into the empty manager from the set-up, before the dialog opens,
    // because a dialog joining without them is shown at once.
    ASSERT_EQ(
        widget::DialogEffectsManager::Instance()->InitFromXml(doc.RootElement()->FirstChildElement("DialogEffects")),
        0);
    map->profile->setMusicVolume(0.5f);
    OptionsDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->mEffects, nullptr);
    EXPECT_TRUE(dialog->IsDisabled());
    // During the show the buttons do nothing.
    Click(L"buttons/music_inc/b_in");
    EXPECT_EQ(SoundSystem::Instance()->GetMusicVolume(), 0.5f);
    // A third of a second more is enough for the show to finish; the layer then rests at y 0,
    // fully opaque.
    Frames(20);
    EXPECT_FALSE(dialog->IsDisabled());
    EXPECT_EQ(dialog->GetLayer()->GetPosition().y, 0.0f);
    EXPECT_FLOAT_EQ(dialog->GetLayer()->mAlpha, 1.0f);
    Click(L"buttons/music_inc/b_in");
    // A single step, from 0.5 to 0.75: the click made during the show was dropped and not kept for
    // later.
    EXPECT_EQ(SoundSystem::Instance()->GetMusicVolume(), 0.75f);
    // Closing disables it at once; it leaves when the hide has played.
    Click(L"buttons/close/ok_in");
    EXPECT_TRUE(dialog->IsDisabled());
    EXPECT_TRUE(Shown(dialog));
    Click(L"buttons/music_inc/b_in");
    // Still 0.75 and not 1, so a dialog that is on its way out no longer changes the volumes.
    EXPECT_EQ(SoundSystem::Instance()->GetMusicVolume(), 0.75f);
    Frames(20);
    // The hide has ended and the dialog is deleted with it, so dialog must not be used after this
    // point.
    EXPECT_TRUE(frames.GetFrames().empty());
}

TEST_F(OptionsDialogTest, ADialogWhoseSetUpFailsIsNeverShown)
{
    // The layout without the OK button's pictures, and without the message
    // box's layout.
    std::string xml = ReadFile(wd / "td/options/layers.xml");
    std::string kept;
    std::istringstream lines(xml);
    // The filter works on lines of text and relies on an element standing whole on one line. The
    // reader strips the line end, so it is added again.
    for (std::string line; std::getline(lines, line);)
        if (line.find("buttons/close/ok_") == std::string::npos)
            kept += line + "\n";
    ASSERT_TRUE(wd.Write("td/options/layers.xml", kept));
    // The fixture loaded its own copy of the dialog's layout earlier, so these changes affect just
    // the dialogs opened from here on.
    std::filesystem::remove_all(wd / "td/data/mm");

    td_test::LogLines().clear();
    // A failed set-up gives null, so callers have to check the result before using it.
    EXPECT_EQ(Open(), nullptr);
    EXPECT_EQ(TMessageBox::open(), nullptr);
    // One more update shows that nothing was left waiting to join the stack.
    Frames(1);
    EXPECT_TRUE(frames.GetFrames().empty());
    EXPECT_NE(td_test::LogLines().find(L"Options dialog: its set-up failed"), std::wstring::npos);
    EXPECT_NE(td_test::LogLines().find(L"Window mode message: its set-up failed"), std::wstring::npos);
}

TEST_F(OptionsDialogTest, TheMessageBoxClosesAloneAndTheDialogStays)
{
    OptionsDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    TMessageBox* box = TMessageBox::open();
    ASSERT_NE(box, nullptr);
    // The box joins at this update, after the dialog, and so comes last in the list, which is the
    // top of the stack.
    Frames(1);
    ASSERT_EQ(frames.GetFrames().size(), 2u);
    EXPECT_EQ(frames.GetFrames().back().mFrame, box);
    // The box takes the mouse: a step button below it does nothing.
    map->profile->setMusicVolume(0.5f);
    // The dialog carried the profile's volume over when it opened, so a later change has to be
    // made in both places to keep them equal.
    SoundSystem::Instance()->SetMusicVolume(0.5f);
    Click(L"buttons/music_dec/b_in");
    EXPECT_EQ(SoundSystem::Instance()->GetMusicVolume(), 0.5f);
    // The fixture's layout is the dialog's and doesn't describe the box, so the place to click
    // comes from the button itself.
    Click(math::Point2<float>(box->mOkButton->GetPosition().x, box->mOkButton->GetPosition().y));
    ASSERT_EQ(frames.GetFrames().size(), 1u);
    EXPECT_EQ(frames.GetFrames().back().mFrame, dialog);
    // The same click that did nothing under the box now takes a step from 0.5 to 0.25, so the box
    // alone had blocked it.
    Click(L"buttons/music_dec/b_in");
    EXPECT_EQ(SoundSystem::Instance()->GetMusicVolume(), 0.25f);
}

TEST_F(OptionsDialogTest, ThePauseMenusOptionsOpensTheDialogAboveIt)
{
    std::vector<std::string> journal;
    auto* menu = new td_test::JournalWindow(&journal, "menu");
    // The menu reports this name for a click, standing in for a press on the options button of a
    // real pause menu.
    menu->clickName = L"options";
    map->hud->addWindow(menu);
    map->hud->update(kStep);
    map->screenState = TDMap::kScreenPause;
    // The release goes through the map, which acts on the name the menu reports and opens the
    // dialog.
    map->leftMouseUp(500, 400);
    Frames(1);
    ASSERT_EQ(frames.GetFrames().size(), 1u);
    EXPECT_NE(dynamic_cast<OptionsDialog*>(frames.GetFrames().back().mFrame), nullptr);
    // The game stays paused and the menu stays in place beneath, so closing the dialog leads back
    // to it.
    EXPECT_EQ(map->screenState, TDMap::kScreenPause);
    ASSERT_FALSE(map->hud->windows.empty());
    EXPECT_EQ(map->hud->windows.back(), menu);
    // The release ended there: the menu saw none.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "menu up 500,400"), 0);
    // The menu writes its journal until it goes.
    map->hud->clearWindows();
}

TEST_F(OptionsDialogTest, TheDialogIsDrawnWithItsPictures)
{
    map->profile->setMusicVolume(0.75f);
    map->profile->setSoundVolume(0.5f);
    game.mWindowed = true;
    OptionsDialog* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // Lets the fades of the switch images finish, so the picture no longer depends on the frame it
    // is taken in.
    Frames(30);
    render::RenderOSX& r = gl.Render();
    const auto draw = [&]() {
        EXPECT_EQ(0, r.BeginScene());
        {
            // The inner scope ends the graphics object before the scene is closed.
            render::Graphics g(&r);
            // The background comes to about (51, 89, 51): too dark for the parchment and fill
            // checks, and with a sum near 191 too bright for the groove check. A picture that
            // isn't drawn therefore fails its check.
            g.Clear(render::CLEAR_COLOR, render::Color(0.2f, 0.35f, 0.2f, 1.0f), 1.0f, 0);
            EXPECT_EQ(0, frames.DrawAll(&g));
        }
        EXPECT_EQ(0, r.EndScene());
        EXPECT_EQ(0, r.ExecuteCommandsBuffer());
    };
    const auto shoot = [&](const std::string& name) {
        // Pictures are written only when this variable names a folder; the pixel checks run either
        // way.
        const char* folder = std::getenv("TD_SCREENSHOT_DIR");
        if (folder == nullptr)
            return;
        std::vector<testing_images::Rgba> pixels;
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x) {
                // The pixels are gathered row by row, and alpha is set to 255 so that the saved
                // picture is opaque whatever the screen holds there.
                const Rgba8 p = gl.ReadScreen(x, y);
                pixels.push_back({static_cast<unsigned char>(p.r), static_cast<unsigned char>(p.g),
                                  static_cast<unsigned char>(p.b), 255});
            }
        testing_support::WriteFile(std::string(folder) + "/" + name, testing_images::WritePng(1024, 768, pixels));
    };
    draw();
    // The parchment between the rows, the filled part of the music bar (the
    // thumb at three quarters) and the groove past it.
    const int between =
        int((Centre(L"main_options/sound/sound_back").y + Centre(L"main_options/music/music_back").y) / 2);
    const Rgba8 parchment = gl.ReadScreen(512, between);
    EXPECT_GT(parchment.r, 200);
    EXPECT_GT(parchment.g, 180);
    const math::Point2<float> bar = Centre(L"main_options/music/music_bar");
    // The thumb stands at three quarters, right of the bar's centre, so a point 100 pixels left of
    // the centre lies in the filled part.
    const Rgba8 filled = gl.ReadScreen(int(bar.x) - 100, int(bar.y));
    EXPECT_GT(filled.g, filled.r);
    EXPECT_GT(filled.g, 120);
    // 30 pixels past the thumb's centre is meant to clear the thumb itself and still hit the empty
    // part of the bar.
    const Rgba8 groove = gl.ReadScreen(int(ThumbX(*dialog->mMusicSlider)) + 30, int(bar.y));
    EXPECT_LT(groove.r + groove.g + groove.b, 150);
    shoot("options-dialog.png");

    TMessageBox* box = TMessageBox::open();
    ASSERT_NE(box, nullptr);
    Frames(30);
    // Drawn anew with the box on top, since the pixels read before show the dialog alone.
    draw();
    const Rgba8 sheet = gl.ReadScreen(512, 300);
    EXPECT_GT(sheet.r, 200);
    shoot("options-message-box.png");
}
