#pragma once
// A whole file read into memory at once, for the decoders that work ahead of
// the loaders on bytes of their own.
#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

namespace base {

// False for a file that is missing, empty or not read to its end.
inline bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& out)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff size = in.tellg();
    if (size <= 0)
        return false;
    out.resize(std::size_t(size));
    in.seekg(0);
    return bool(in.read(reinterpret_cast<char*>(out.data()), size));
}

} // namespace base
