#pragma once
// Helpers of the file-system tests: the shared working folder, a scoped
// environment variable, wide-string shorthands and pack files.
#include "TempDir.h"
#include "WorkingFolder.h"

#include "base/MemoryStream.h"
#include "base/StringConvert.h"
#include "file/ArchiverHeader.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

namespace file_test {

using testing_support::WorkingFolder;

// Points an environment variable elsewhere for the lifetime of the object.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : mName(name)
    {
        const char* old = std::getenv(name);
        mHad = old != nullptr;
        if (mHad)
            mOld = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (mHad)
            ::setenv(mName.c_str(), mOld.c_str(), 1);
        else
            ::unsetenv(mName.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string mName;
    std::string mOld;
    bool mHad = false;
};

inline std::wstring W(const std::string& utf8)
{
    return base::StringToWString(utf8, base::SE_UTF8);
}

inline std::string U(const std::wstring& wide)
{
    return base::WStringToString(wide, base::SE_UTF8);
}

// The stored bytes of a pack holding the files, the directory first.
inline std::string PackBytes(const std::map<std::wstring, std::string>& files)
{
    file::ArchiverHeader header;
    for (const auto& f : files)
        header.mRecords[f.first] = file::FileRecord();
    uint32_t offset = header.GetHeaderSize();
    std::string data;
    for (const auto& f : files) {
        file::FileRecord& r = header.mRecords[f.first];
        r.mSize = uint32_t(f.second.size());
        r.mOffset = offset + uint32_t(data.size());
        data += f.second;
    }
    base::MemoryStream out;
    if (header.WriteToStream(&out) != 0)
        return std::string();
    return std::string(reinterpret_cast<const char*>(out.GetData()), out.GetSize()) + data;
}

} // namespace file_test
