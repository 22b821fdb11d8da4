// The game's view of the player's profile: the input as "profiles.xml" in
// the user-data folder, loaded by the document and bound by the profile
// view, which then answers every query of the menus and the level map with
// the bundled upgrade catalogue, records a level result and saves.
#include "FuzzSupport.h"

#include "base/StringConvert.h"
#include "file/Profiles.h"
#include "file/UserDataFileContainer.h"
#include "td/map/TDLevelResult.h"
#include "td/progress/TDProfile.h"
#include "td/progress/TDUpgrades.h"

#include <filesystem>
#include <memory>
#include <string>

namespace {

const wchar_t kUserDataFolder[] = L"Vandel/KR-PV";
const char kAsideMark[] = ".bad";
const std::string kCatalogue = TD_RESOURCES_DIR "/td/upgrades.xml";
// Episodes, levels and ids asked per input.
const int kEpisodes = 3;
const int kLevels = 3;
const int kIds = 8;

std::string ReadWhole(const std::string& path)
{
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0)
            text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool folderSet = file::UserDataFileContainer::Instance()->SetCurrentFolder(kUserDataFolder) == 0;
    (void)folderSet;
    static const std::string catalogueText = ReadWhole(kCatalogue);
    file::Profiles* profiles = file::Profiles::Instance();
    const std::string path = base::WStringToString(profiles->GetFilePath(), base::SE_UTF8);
    if (!fuzz_support::WriteFile(path, data, size))
        return 0;
    profiles->Load();

    TDUpgrades catalogue(L"");
    catalogue.parse(catalogueText);
    TDProfile view(L"");
    view.catalogue = &catalogue;
    catalogue.profile = &view;
    view.updateVersion();
    view.setupProfile();
    int sum = 0;
    for (int mode : {0, 3}) {
        for (int e = 0; e < kEpisodes; ++e) {
            sum += view.getAvailableLevel(e, mode) + view.getOverallStars(e) + view.getLevelViewed(e, mode);
            for (int l = 0; l < kLevels; ++l)
                std::unique_ptr<TDLevelResult>(view.getLevelResult(e, l, mode));
        }
    }
    for (int id = -1; id < kIds; ++id)
        sum += view.getUpgradeLevel(id) + view.getStoredUpgradeLevel(id) + view.getTutorialState(id);
    sum += view.getLastEpisode() + view.getGems() + view.getGameMode();
    fuzz_support::Keep(unsigned(sum) + unsigned(view.getSoundVolume() == view.getMusicVolume()));
    view.save();

    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path(), error))
        if (entry.path().filename().string().find(kAsideMark) != std::string::npos)
            std::filesystem::remove(entry.path(), error);
    return 0;
}
