// Layer folders: "layers.xml" read by the image container, then every query
// the container answers, asked with the names it holds and their folders.
#include "FuzzSupport.h"

#include "file/FileManager.h"
#include "file/PsdFolder.h"

#include <memory>
#include <string>
#include <vector>

namespace {

const wchar_t* kExtensions[] = {L"", L".png", L".tga"};
// Must match the length of the array above, as the two are passed on separately.
const unsigned kExtensionCount = 3;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzz_support::WriteFile("layer/layers.xml", data, size))
        return 0;
    // Built after the write and anew for each input, so no container carries over from an earlier
    // document.
    file::PsdFolder folder(L"layer", file::FileManager::Instance());
    std::vector<std::wstring> out;
    folder.GetImageList(L"", true, out, false);
    folder.GetDirList(L"", out, true);
    for (unsigned i = 0; i < folder.GetImageInfoCount(); ++i) {
        const base::ImageInfo* info = folder.GetImageInfoByInd(i);
        if (!info)
            continue;
        const std::wstring& name = info->mName;
        // Keeps the trailing slash: "a/b/c" gives "a/b/". With no slash, npos + 1 wraps to 0 and
        // the folder is the empty string.
        const std::wstring dir = name.substr(0, name.find_last_of(L'/') + 1);
        // These two calls pass the opposite flags to the root queries above, so both values of
        // each flag are used.
        folder.GetImageList(dir, false, out, true);
        folder.GetDirList(dir, out, false);
        folder.IsDirExist(dir);
        folder.IsImageInfoExist(name);
        folder.IsImageFileExist(name);
        unsigned index = 0;
        // The caller owns the returned object; the unique_ptr deletes it at the end of each pass.
        std::unique_ptr<file::ImageFileInfo> found(
            folder.CreateImageFileInfo(name, kExtensions, kExtensionCount, &index));
    }
    fuzz_support::Keep(unsigned(out.size()));
    return 0;
}
