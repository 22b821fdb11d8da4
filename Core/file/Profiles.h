#pragma once
// The profiles document: "profiles.xml" in the user-data folder, the
// player's progress, kept in memory for the whole run. It holds one
// "Profile" element per player below the root "Profiles", whose
// "currentProfile" names the current one; a profile's content belongs to the
// game, which edits mCurrentProfile and calls Save after every change.
//
// The file is never lost: Save writes a temporary file beside it, syncs it
// and renames it over the old one, and a file that cannot be read or parsed,
// or lacks its root or current profile, is moved aside (never overwritten)
// before the game goes on with a fresh document.
#include "base/Singletone.h"

#include <string>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

namespace file {

class Profiles : public base::Singletone<Profiles>
{
public:
    Profiles() = default;
    // Saves once more when a document is loaded.
    ~Profiles() override;

    // The user-data container, which must outlive the document.
    std::vector<base::SingletoneBase*> GetDependedList() override;

    // Replaces the document by the one in the file, or by a fresh one with
    // the default profile (nothing is written then); selects the current profile.
    void Load();
    // Writes the whole document; 0 on success. A failure is logged and
    // leaves the file as it was.
    int Save();

    // Selects the profile of that name, appending it when missing (loads first
    // when nothing is loaded).
    void SetCurrentProfile(const std::wstring& name);
    // The first profile of that name (exact); null when none.
    tinyxml2::XMLElement* GetProfile(const std::wstring& name);
    // No check against the other names: the name dialog validates them.
    void RenameCurrentProfile(const std::wstring& name);
    bool IsNameValid(const std::wstring& name);
    // In document order.
    std::vector<std::wstring> GetProfilesList();
    // When the current profile goes, the first left is selected, or the
    // default one is made.
    void DeleteProfile(const std::wstring& name);
    // "" when none is current.
    std::wstring GetCurrentProfileName();
    std::wstring GetDefaultProfileName();

    // Where the document is written.
    std::wstring GetFilePath();

    // The cause of the last failed save, once per session: true, with the
    // cause, the first time it is asked after a save failed; false before
    // and ever after. Each failure is logged, and each new cause also goes
    // to standard error.
    bool TakeUntoldSaveFailure(std::wstring& cause);

    tinyxml2::XMLDocument* mDocument = nullptr;
    tinyxml2::XMLElement* mRoot = nullptr;
    tinyxml2::XMLElement* mCurrentProfile = nullptr;

    static const wchar_t* const aFileName;
    static const wchar_t* const sDefaultProfileName;
    static const char* const sProfileRoot;
    static const char* const sProfileItem;
    static const char* const sProfileName;
    static const char* const sProfileCurrent;

private:
    // Moves a damaged file aside; false when it could not be (Save is then
    // held back so that the file survives).
    bool SetAsideDamagedFile(const std::wstring& reason);
    void StartFreshDocument();

    // Logs the failure with its detail (the folder's path, say) and keeps
    // its cause, short enough for a message box; returns Save's failure
    // result.
    int SaveFailed(const std::string& path, const std::wstring& cause, const std::wstring& detail);

    // Set when a damaged file could not be moved aside.
    bool mSaveBlocked = false;
    // The cause of the last failed save; empty while none failed.
    std::wstring mSaveFailure;
    bool mSaveFailureTold = false;
};

} // namespace file
