#pragma once
// The directory of a pack file and its stored form. All integers are 32-bit
// little-endian and unaligned:
//   magic length (6), "zupack", entry count N, then N entries of
//   name length L (UTF-16 units), L units of 16 bits, size, offset,
//   flag (8 bits), extra.
// The file data may lie anywhere after the directory, in any order.
#include <cstdint>
#include <map>
#include <string>

namespace base {
class ByteReader;
class Stream;
} // namespace base

namespace file {

class FileRecord
{
public:
    // 1 at the first short read or write (later fields keep their values), else 0.
    int ReadFromStream(base::Stream* stream);
    int Read(base::ByteReader& in);
    int WriteToStream(base::Stream* stream) const;
    // Stored bytes of size, offset, flag and extra.
    static unsigned GetRecordSize() { return 13; }

    uint32_t mSize = 0;
    // From the first byte of the pack file.
    uint32_t mOffset = 0;
    // Kept as read; nothing interprets them.
    uint8_t mFlag = 0;
    uint32_t mExtra = 0;
};

class ArchiverHeader
{
public:
    // Adds the entries of a stored directory at the stream's position; the
    // first of two equal names wins. 1 on a wrong magic or a directory cut
    // short (the entries read before the cut stay), else 0.
    int ReadFromStream(base::Stream* stream);
    // The stored directory, entries in key order; no file data.
    int WriteToStream(base::Stream* stream) const;
    // The bytes WriteToStream writes.
    unsigned GetHeaderSize() const;

    const FileRecord* Find(const std::wstring& name) const;

    static const std::string mHeadString;

    // One element per UTF-16 code unit; exact, case-sensitive keys.
    std::map<std::wstring, FileRecord> mRecords;
};

} // namespace file
