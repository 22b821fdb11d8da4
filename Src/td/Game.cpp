#include "Game.h"

#include "MainBoard.h"

#include "App/Window.h"
#include "GameWindow.h"
#include "base/StringConvert.h"
#include "file/FileUtils.h"
#include "file/Profiles.h"
#include "widget/FrameManager.h"

#include <tinyxml2.h>

Game* Game::mGame = nullptr;

namespace {

constexpr unsigned kDesignWidth = 1024;
constexpr unsigned kDesignHeight = 768;
constexpr unsigned kWideWidth = 1366;
constexpr wchar_t kCompanyName[] = L"Vandel";
constexpr wchar_t kProductName[] = L"KR-PV";
constexpr wchar_t kStringsFile[] = L"td/strings.csv";
constexpr wchar_t kCaptionKey[] = L"game_caption";
constexpr wchar_t kMissingText[] = L"???";
// The profile's full-screen flag: element "fs", attribute "v".
constexpr char kFullScreenElement[] = "fs";
constexpr char kFullScreenValue[] = "v";

std::string Trim(const std::string& s)
{
    size_t begin = 0;
    size_t end = s.size();
    while (begin < end && (s[begin] == ' ' || s[begin] == '\t'))
        ++begin;
    while (end > begin && (s[end - 1] == ' ' || s[end - 1] == '\t'))
        --end;
    return s.substr(begin, end - begin);
}

} // namespace

app::Application* app::Application::Create()
{
    Game* game = new Game;
    Game::mGame = game;
    return game;
}

Game::Game()
{
    mBaseWidth = kDesignWidth;
    mBaseHeight = kDesignHeight;
    mWideWidth = kWideWidth;
    mCompanyName = kCompanyName;
    mProductName = kProductName;
    mGame = this;
}

Game::~Game()
{
    // The boards go with the frames, before the engine's parts.
    if (mFrameManager != nullptr)
        mFrameManager->RemoveAllFrames(true, false);
    mGameWindow = nullptr;
    mBoard = nullptr;
    if (mGame == this)
        mGame = nullptr;
}

std::wstring Game::LookUpText(const std::wstring& key)
{
    // The table's lines are "key;text"; the last line of a key wins.
    const std::string text = file::GetFileAsString(kStringsFile, nullptr);
    std::wstring found = kMissingText;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = Trim(text.substr(start, end - start));
        start = end + 1;
        const size_t semicolon = line.find(';');
        if (semicolon == std::string::npos)
            continue;
        if (base::StringToWString(Trim(line.substr(0, semicolon)), base::SE_UTF8) != key)
            continue;
        std::string value = line.substr(semicolon + 1);
        value = Trim(value.substr(0, value.find(';')));
        if (!value.empty() && value.back() == '\r')
            value.pop_back();
        found = base::StringToWString(value, base::SE_UTF8);
    }
    return found;
}

int Game::ApplySettings()
{
    mWindowTitle = LookUpText(kCaptionKey);
    file::Profiles* profiles = file::Profiles::Instance();
    profiles->Load();
    // Without a stored choice the game starts full screen.
    mWindowed = false;
    if (profiles->mCurrentProfile != nullptr) {
        if (const tinyxml2::XMLElement* fs = profiles->mCurrentProfile->FirstChildElement(kFullScreenElement)) {
            bool fullScreen = false;
            fs->QueryBoolAttribute(kFullScreenValue, &fullScreen);
            mWindowed = !fullScreen;
        }
    }
    return 0;
}

int Game::InitGame()
{
    mGameWindow = new MainBoard;
    const int rc = ToBoard(mGameWindow);
    if (rc != 0)
        mGameWindow = nullptr;
    return 0;
}

int Game::UpdateGame(float)
{
    return 0;
}

int Game::SwitchScreenMode()
{
    if (mWindow == nullptr)
        return 1;
    const bool wasWindowed = mWindow->mIsWindowed;
    if (const int rc = GameApplication::SwitchScreenMode())
        return rc;
    if (mWindow->mIsWindowed == wasWindowed)
        return 0;
    file::Profiles* profiles = file::Profiles::Instance();
    if (profiles->mCurrentProfile == nullptr)
        return 0;
    tinyxml2::XMLElement* fs = profiles->mCurrentProfile->FirstChildElement(kFullScreenElement);
    if (fs == nullptr)
        fs = profiles->mCurrentProfile->InsertNewChildElement(kFullScreenElement);
    fs->SetAttribute(kFullScreenValue, !mWindow->mIsWindowed);
    profiles->Save();
    return 0;
}

int Game::KeyDown(input::KeyboardButton key)
{
    return mGameWindow != nullptr ? mGameWindow->OnKeyDown(key) : 0;
}

int Game::KeyUp(input::KeyboardButton key)
{
    return mGameWindow != nullptr ? mGameWindow->OnKeyUp(key) : 0;
}

int Game::KeyChar(wchar_t ch)
{
    return mGameWindow != nullptr ? mGameWindow->OnKeyChar(ch) : 0;
}
