// The profiles document: the input as "profiles.xml" in the user-data
// folder, loaded, listed, edited and saved. A document that loads must come
// back the same after a save and a second load, so no profile is lost.
#include "FuzzSupport.h"

#include "base/StringConvert.h"
#include "file/Profiles.h"
#include "file/UserDataFileContainer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The user-data sub-folder the game sets at start-up.
const wchar_t kUserDataFolder[] = L"Vandel/KR-PV";

// Damaged documents are moved aside under this suffix; the sandbox keeps none
// of them from one input to the next.
const char kAsideMark[] = ".bad";

void RemoveSetAsideFiles(const std::filesystem::path& folder)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().filename().string().find(kAsideMark) != std::string::npos)
            std::filesystem::remove(entry.path(), error);
}

void Expect(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "profiles: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool folderSet = file::UserDataFileContainer::Instance()->SetCurrentFolder(kUserDataFolder) == 0;
    (void)folderSet;
    file::Profiles* profiles = file::Profiles::Instance();
    const std::string path = base::WStringToString(profiles->GetFilePath(), base::SE_UTF8);
    if (!fuzz_support::WriteFile(path, data, size))
        return 0;

    profiles->Load();
    const std::vector<std::wstring> names = profiles->GetProfilesList();
    const std::wstring current = profiles->GetCurrentProfileName();
    Expect(profiles->GetProfile(current) != nullptr, "the current profile is not in the document");
    for (const std::wstring& name : names)
        Expect(profiles->GetProfile(name) != nullptr, "a listed profile cannot be found");

    Expect(profiles->Save() == 0, "a loaded document does not save");
    profiles->Load();
    Expect(profiles->GetProfilesList() == names, "the saved document lists other profiles");
    Expect(profiles->GetCurrentProfileName() == current, "the saved document has another current profile");

    if (!names.empty()) {
        profiles->DeleteProfile(names.back());
        profiles->SetCurrentProfile(names.front() + L"+");
        profiles->RenameCurrentProfile(names.front() + L"-");
    }
    profiles->Save();
    RemoveSetAsideFiles(std::filesystem::path(path).parent_path());
    return 0;
}
