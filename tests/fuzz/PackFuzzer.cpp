// Pack files: the directory read by the pack container, every entry opened
// and read to its end, listings, lookups through a mount of the pack inside
// itself, and the directory written back, which must read the same again.
#include "FuzzSupport.h"

#include "base/MemoryStream.h"
#include "base/Stream.h"
#include "file/Archiver.h"
#include "file/FileInfo.h"
#include "file/FileManager.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

const wchar_t kPackPath[] = L"input.pack";
const wchar_t kMountPrefix[] = L"pk/";
// Entries opened per input; the directory itself is read whole.
const unsigned kMaxEntriesOpened = 64;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool mounted = (file::FileManager::Instance()->AddMount(kMountPrefix, kPackPath), true);
    (void)mounted;
    if (!fuzz_support::WriteFile("input.pack", data, size))
        return 0;

    file::Archiver pack(L"", kPackPath, file::FileManager::Instance());
    const file::ArchiverHeader& header = pack.GetHeader();
    unsigned opened = 0;
    for (const auto& entry : header.mRecords) {
        if (opened++ == kMaxEntriesOpened)
            break;
        const std::wstring& name = entry.first;
        std::unique_ptr<base::Stream> stream(pack.CreateStream(name));
        fuzz_support::Keep(fuzz_support::DrainStream(stream.get()));
        if (stream) {
            stream->Seek(-1, base::SEEK_OFFSET_END);
            fuzz_support::Keep(fuzz_support::DrainStream(stream.get()));
        }
        std::unique_ptr<base::StreamCreator> creator(pack.CreateStreamCreator(name));
        std::unique_ptr<file::FileInfo> nested(pack.CreateFileInfo(kMountPrefix + name, nullptr, 0, nullptr));
        pack.IsDirExist(name);
    }
    std::vector<std::wstring> out;
    pack.GetFileList(L"", true, out, false);
    pack.GetDirList(L"", out, true);
    fuzz_support::Keep(unsigned(out.size()));

    base::MemoryStream stored;
    if (header.WriteToStream(&stored) != 0 || stored.GetSize() != header.GetHeaderSize()) {
        std::fprintf(stderr, "pack: the directory does not write back whole\n");
        std::abort();
    }
    stored.Seek(0, base::SEEK_OFFSET_BEGIN);
    file::ArchiverHeader reread;
    if (reread.ReadFromStream(&stored) != 0 || reread.mRecords.size() != header.mRecords.size()) {
        std::fprintf(stderr, "pack: the written directory reads back differently\n");
        std::abort();
    }
    return 0;
}
