/*
 * Keeps the profiles as an XML tree in memory and writes that tree back whole. Load parses the
 * file or starts a fresh tree; mRoot and mCurrentProfile point into mDocument, which owns the
 * elements, so they must be reset whenever it is cleared or replaced. The profile methods change
 * only the tree, and the changes reach the disk with Save. Load sets mSaveBlocked when a damaged
 * file stays in place, and Save then refuses to write. Failed saves pass through SaveFailed, which
 * stores the cause that TakeUntoldSaveFailure hands out.
 */
#include "file/Profiles.h"

#include "base/Log.h"
#include "base/Stream.h"
#include "base/StringConvert.h"
#include "file/FileInfo.h"
#include "file/FileManager.h"
#include "file/UserDataFileContainer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <tinyxml2.h>
#include <unistd.h>

namespace file {

const wchar_t* const Profiles::aFileName = L"profiles.xml";
const wchar_t* const Profiles::sDefaultProfileName = L"Player01234567890123456789";
const char* const Profiles::sProfileRoot = "Profiles";
const char* const Profiles::sProfileItem = "Profile";
const char* const Profiles::sProfileName = "name";
const char* const Profiles::sProfileCurrent = "currentProfile";

namespace {

// Beside the document: the file a save writes before renaming it over the
// document, and the names a damaged document is moved aside to.
const char kTempSuffix[] = ".tmp";
const wchar_t kAsideSuffix[] = L".bad";
const unsigned kMaxAsideNames = 100;
const mode_t kFileMode = 0644;

std::string ToUtf8(const std::wstring& text)
{
    return base::WStringToString(text, base::SE_UTF8);
}

// A missing attribute arrives as null and becomes "", so a profile element without a name counts
// as one named "".
std::wstring FromUtf8(const char* text)
{
    return base::StringToWString(text ? text : "", base::SE_UTF8);
}

// The whole file through the user-data container; false when it cannot be read.
bool ReadDocumentText(std::string& text)
{
    std::unique_ptr<FileInfo> info(
        UserDataFileContainer::Instance()->CreateFileInfo(Profiles::aFileName, nullptr, 0, nullptr));
    if (!info)
        return false;
    std::unique_ptr<base::Stream> stream(info->CreateStream());
    if (!stream)
        return false;
    const unsigned size = stream->GetSize();
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[size_t(size) + 1]);
    if (!buffer || stream->Read(buffer.get(), size) != size)
        return false;
    buffer[size] = '\0';
    text = buffer.get();
    return true;
}

// A write may take fewer bytes than asked for, so the loop continues after the part taken. An
// interrupted call is repeated; a result of 0 counts as failure, since repeating it could go on
// forever.
bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// The rename is recorded in the folder, so the folder too must be synced for the new file to
// survive a power failure. Errors are ignored because the document is already in place.
void SyncFolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Makes the folder and every missing one above it; false, with the folder
// that cannot be made and errno, when one cannot be.
bool MakeFolders(const std::string& dir, std::string& failed)
{
    struct stat st = {};
    if (dir.empty() || ::stat(dir.c_str(), &st) == 0)
        return true;
    const size_t slash = dir.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(dir.substr(0, slash), failed))
        return false;
    // Another process may have made the folder since the stat call, which is just as good. On
    // failure errno is left for Save to report.
    if (::mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST)
        return true;
    failed = dir;
    return false;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

Profiles::~Profiles()
{
    if (mDocument) {
        Save();
        delete mDocument;
        mDocument = nullptr;
    }
}

std::vector<base::SingletoneBase*> Profiles::GetDependedList()
{
    return {UserDataFileContainer::Instance()};
}

std::wstring Profiles::GetFilePath()
{
    return UserDataFileContainer::Instance()->GetAbsolutPath() + aFileName;
}

// mRoot must be set before SetCurrentProfile is called: with a null root that method would call
// Load, which could come back here without end.
void Profiles::StartFreshDocument()
{
    mDocument->Clear();
    mRoot = mDocument->NewElement(sProfileRoot);
    mDocument->InsertEndChild(mRoot);
    SetCurrentProfile(sDefaultProfileName);
}

bool Profiles::SetAsideDamagedFile(const std::wstring& reason)
{
    const std::wstring path = GetFilePath();
    for (unsigned i = 0; i < kMaxAsideNames; ++i) {
        // The names run from ".bad" and ".bad1" to ".bad99". If "profiles.xml.bad" is taken, the
        // first rename fails and the second tries "profiles.xml.bad1".
        const std::wstring aside = path + kAsideSuffix + (i == 0 ? std::wstring() : std::to_wstring(i));
        // Never replaces an existing file, so every damaged copy is kept.
        if (FileManager::Instance()->RenameFile(path, aside) == 0) {
            LOG_LINE(L"Profiles: %s %s; kept as %s, starting afresh") % path % reason % aside;
            return true;
        }
    }
    LOG_LINE(L"Profiles: %s %s and cannot be moved aside; it will not be overwritten") % path % reason;
    mSaveBlocked = true;
    return false;
}

void Profiles::Load()
{
    // Changes not yet saved go with the old document, and so do the elements the two pointers
    // below refer to.
    delete mDocument;
    mDocument = new tinyxml2::XMLDocument(true);
    mRoot = nullptr;
    mCurrentProfile = nullptr;
    mSaveBlocked = false;

    // A missing file is not damage: there is nothing to move aside, and saving stays allowed.
    if (!UserDataFileContainer::Instance()->IsFileExist(aFileName, nullptr, 0, nullptr)) {
        StartFreshDocument();
        return;
    }
    std::string text;
    // The first test to fail names the damage. Their order matters, as each relies on the one
    // before it: the attribute is asked for only when a root was found.
    const wchar_t* damage = nullptr;
    tinyxml2::XMLElement* root = nullptr;
    if (!ReadDocumentText(text))
        damage = L"cannot be read";
    else if (mDocument->Parse(text.c_str()) != tinyxml2::XML_SUCCESS)
        damage = L"does not parse";
    else if (!(root = mDocument->FirstChildElement(sProfileRoot)))
        damage = L"has no Profiles element";
    else if (!root->Attribute(sProfileCurrent))
        damage = L"names no current profile";
    if (damage) {
        // The result is not needed here: the game gets a fresh document either way, and if the
        // move failed mSaveBlocked protects the file.
        SetAsideDamagedFile(damage);
        StartFreshDocument();
        return;
    }
    // tinyxml2 takes text beside the root element (after a stray end tag, for
    // one) but refuses it once printed: dropped, so that a save loads again.
    for (tinyxml2::XMLNode* node = mDocument->FirstChild(); node;) {
        // Fetched first, because DeleteChild frees the node.
        tinyxml2::XMLNode* next = node->NextSibling();
        if (node->ToText())
            mDocument->DeleteChild(node);
        node = next;
    }
    mRoot = root;
    // If no profile has the name the root gives, an empty one is appended under it.
    SetCurrentProfile(FromUtf8(root->Attribute(sProfileCurrent)));
}

int Profiles::Save()
{
    if (!mDocument)
        return 1;
    const std::string path = ToUtf8(GetFilePath());
    if (mSaveBlocked) {
        const wchar_t* cause = L"the damaged file could not be moved aside, so it is not written over";
        return SaveFailed(path, cause, cause);
    }
    tinyxml2::XMLPrinter printer;
    mDocument->Print(&printer);
    // In the same folder, hence on the same file system, which rename requires to replace the
    // document in one step.
    const std::string temp = path + kTempSuffix;
    // A fresh file: a leftover or a link in its place is not written through.
    ::unlink(temp.c_str());
    // The folder is made when the game starts; one that is gone (or could
    // never be made) is made again here, and when it cannot be, that is the
    // cause, not the file's "No such file or directory".
    std::string unmade;
    if (!MakeFolders(FolderOf(path), unmade)) {
        // Read before the strings are built, since those calls may change errno.
        const int error = errno;
        const std::wstring why = L" cannot be made (" + FromUtf8(std::strerror(error)) + L")";
        return SaveFailed(path, L"the folder" + why, L"the folder " + FromUtf8(unmade.c_str()) + why);
    }
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode);
    // Names the step about to be tried, so that the report below fits whichever one fails.
    const wchar_t* step = L"the file cannot be made";
    bool ok = fd >= 0;
    if (ok) {
        step = L"the file cannot be written";
        // CStrSize counts the closing zero byte, which does not belong in the file: a size of 101
        // writes 100 bytes.
        ok = WriteAll(fd, printer.CStr(), size_t(printer.CStrSize() > 0 ? printer.CStrSize() - 1 : 0));
        // ok stands last here and in the next line so that the sync and the close run even after a
        // failed write; otherwise the descriptor would leak. Syncing before the rename keeps a
        // crash from leaving the document's name on incomplete data.
        ok = ::fsync(fd) == 0 && ok;
        ok = ::close(fd) == 0 && ok;
    }
    if (ok) {
        step = L"the file cannot replace the old one";
        ok = std::rename(temp.c_str(), path.c_str()) == 0;
    }
    if (!ok) {
        const int error = errno;
        ::unlink(temp.c_str());
        const std::wstring cause = std::wstring(step) + L" (" + FromUtf8(std::strerror(error)) + L")";
        return SaveFailed(path, cause, cause);
    }
    SyncFolderOf(path);
    return 0;
}

// A cause is compared with the previous one only: failures A, A, B, A print three times but are
// logged four times.
int Profiles::SaveFailed(const std::string& path, const std::wstring& cause, const std::wstring& detail)
{
    LOG_LINE(L"Profiles: cannot save %s: %s; the file is kept as it was") % FromUtf8(path.c_str()) % detail;
    // Standard error hears of each new cause, the player of the first.
    if (cause != mSaveFailure) {
        std::fprintf(stderr, "the progress is not saved: %s: %s\n", path.c_str(), ToUtf8(detail).c_str());
        std::fflush(stderr);
    }
    mSaveFailure = cause;
    return 1;
}

// If several saves failed before the first call, the latest cause is the one handed out.
bool Profiles::TakeUntoldSaveFailure(std::wstring& cause)
{
    if (mSaveFailure.empty() || mSaveFailureTold)
        return false;
    mSaveFailureTold = true;
    cause = mSaveFailure;
    return true;
}

void Profiles::SetCurrentProfile(const std::wstring& name)
{
    if (!mRoot)
        Load();
    mCurrentProfile = GetProfile(name);
    if (!mCurrentProfile) {
        mCurrentProfile = mDocument->NewElement(sProfileItem);
        mRoot->InsertEndChild(mCurrentProfile);
        mCurrentProfile->SetAttribute(sProfileName, ToUtf8(name).c_str());
    }
    // Null when the lookup for "" matched an element that has no name attribute.
    const char* current = mCurrentProfile->Attribute(sProfileName);
    mRoot->SetAttribute(sProfileCurrent, current ? current : "");
}

tinyxml2::XMLElement* Profiles::GetProfile(const std::wstring& name)
{
    if (!mRoot)
        return nullptr;
    for (tinyxml2::XMLElement* e = mRoot->FirstChildElement(sProfileItem); e; e = e->NextSiblingElement(sProfileItem))
        if (FromUtf8(e->Attribute(sProfileName)) == name)
            return e;
    return nullptr;
}

// Both attributes must change together: with the old name left in the root, the next Load would
// not find it and would append an empty profile.
void Profiles::RenameCurrentProfile(const std::wstring& name)
{
    if (!mRoot || !mCurrentProfile)
        return;
    const std::string utf8 = ToUtf8(name);
    mCurrentProfile->SetAttribute(sProfileName, utf8.c_str());
    mRoot->SetAttribute(sProfileCurrent, utf8.c_str());
}

bool Profiles::IsNameValid(const std::wstring&)
{
    return true;
}

std::vector<std::wstring> Profiles::GetProfilesList()
{
    std::vector<std::wstring> names;
    if (!mRoot)
        return names;
    for (tinyxml2::XMLElement* e = mRoot->FirstChildElement(sProfileItem); e; e = e->NextSiblingElement(sProfileItem))
        names.push_back(FromUtf8(e->Attribute(sProfileName)));
    return names;
}

void Profiles::DeleteProfile(const std::wstring& name)
{
    tinyxml2::XMLElement* found = GetProfile(name);
    if (!found)
        return;
    // Compared by element, as names may repeat, and before the deletion frees it.
    const bool wasCurrent = found == mCurrentProfile;
    mRoot->DeleteChild(found);
    if (!wasCurrent)
        return;
    mCurrentProfile = nullptr;
    const std::vector<std::wstring> left = GetProfilesList();
    // With A, B and C and A current, deleting A selects B. This also rewrites the root's current
    // name, which still holds the deleted one.
    SetCurrentProfile(left.empty() ? std::wstring(sDefaultProfileName) : left.front());
}

std::wstring Profiles::GetCurrentProfileName()
{
    return mCurrentProfile ? FromUtf8(mCurrentProfile->Attribute(sProfileName)) : std::wstring();
}

std::wstring Profiles::GetDefaultProfileName()
{
    return sDefaultProfileName;
}

} // namespace file
