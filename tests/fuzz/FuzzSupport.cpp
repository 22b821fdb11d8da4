/*
 * Gives the process a private temporary folder before the first input, and supplies the helpers
 * that write files and consume results. libFuzzer's initialise call enters the folder, points the
 * home variables into it and makes its "work" sub-folder current, so relative paths given to
 * WriteFile land there. DrainStream folds what it reads through Checksum, and callers hand such
 * sums to Keep, whose volatile store makes the work observable. An exit handler removes the folder
 * tree.
 */
#include "FuzzSupport.h"

#include "base/Stream.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fuzz_support {

namespace {

const size_t kDrainChunkBytes = 4096;
// The sandbox's parent when TMPDIR is not set: a folder in memory, as the
// profiles target syncs every save (on a disk that made it a few dozen runs
// a second); /tmp without one.
const char kMemoryTempRoot[] = "/dev/shm";
const char kDefaultTempRoot[] = "/tmp";

volatile unsigned gSink = 0;

std::string& SandboxPath()
{
    static std::string path;
    return path;
}

// Leaves the tree before deleting it, since the current folder lies inside. The error-code form of
// remove_all reports a failed deletion without throwing during exit.
void RemoveSandbox()
{
    if (SandboxPath().empty())
        return;
    if (::chdir("/") != 0)
        return;
    std::error_code ignored;
    std::filesystem::remove_all(SandboxPath(), ignored);
}

bool EnterSandbox()
{
    const char* root = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    if (root == nullptr || *root == '\0')
        root = ::access(kMemoryTempRoot, W_OK) == 0 ? kMemoryTempRoot : kDefaultTempRoot;
    std::string pattern = std::string(root) + "/td-fuzz-XXXXXX";
    // mkdtemp replaces the six X's in place, so from here the string holds the real folder name.
    if (!::mkdtemp(pattern.data()))
        return false;
    SandboxPath() = pattern;
    // Registered after the path string is built; exit work runs in reverse order, so the handler
    // still finds the string alive.
    std::atexit(RemoveSandbox);
    const std::string home = pattern + "/home";
    const std::string data = pattern + "/xdg-data";
    const std::string work = pattern + "/work";
    std::error_code error;
    for (const std::string& dir : {home, data, work})
        if (!std::filesystem::create_directories(dir, error))
            return false;
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    return ::chdir(work.c_str()) == 0;
}

} // namespace

bool WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    const std::filesystem::path target(path);
    std::error_code error;
    if (target.has_parent_path())
        std::filesystem::create_directories(target.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // An empty input still creates or truncates the file, without touching the data pointer.
    if (size > 0)
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return bool(out);
}

void Keep(unsigned value)
{
    gSink = gSink + value;
}

// Passing one call's result as the next seed gives the same sum as one call over the joined bytes.
// From seed 0 the bytes 1, 2 give 1, then 1 * 31 + 2 = 33.
unsigned Checksum(const void* data, size_t size, unsigned seed)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    unsigned sum = seed;
    for (size_t i = 0; i < size; ++i)
        sum = sum * 31u + bytes[i];
    return sum;
}

unsigned DrainStream(base::Stream* stream)
{
    if (!stream)
        return 0;
    unsigned char buffer[kDrainChunkBytes];
    unsigned sum = 0;
    for (;;) {
        const unsigned got = stream->Read(buffer, sizeof(buffer));
        // A count above the buffer size, such as -1 turned unsigned, ends the loop too, so
        // Checksum cannot run past the buffer.
        if (got == 0 || got > sizeof(buffer))
            break;
        sum = Checksum(buffer, got, sum);
    }
    return sum;
}

} // namespace fuzz_support

// libFuzzer calls this once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!fuzz_support::EnterSandbox()) {
        std::fprintf(stderr, "fuzz: cannot make a private working folder\n");
        std::abort();
    }
    return 0;
}
