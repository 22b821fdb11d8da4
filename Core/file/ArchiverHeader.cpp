/*
 * Converts a pack's directory between its stored bytes and a map sorted by name. Reading checks
 * the magic, then builds one name and one record at a time and puts them in the map only when both
 * are complete. Writing walks the map and emits the same layout, and GetHeaderSize adds up that
 * layout without writing, so a change to the stored form has to be made in all three.
 */
#include "file/ArchiverHeader.h"

#include "base/ByteReader.h"
#include "base/Stream.h"

#include <vector>

namespace file {

namespace {

const unsigned kLengthBytes = 4;
const unsigned kUnitBytes = 2;

// The bytes are picked out by shifts, so the stored order does not depend on the byte order of the
// machine.
bool WriteU32(base::Stream* s, uint32_t v)
{
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    return s->Write(b, 4) == 4;
}

} // namespace

const std::string ArchiverHeader::mHeadString = "zupack";

int FileRecord::ReadFromStream(base::Stream* stream)
{
    base::ByteReader in(*stream, base::ByteReader::kLittleEndian);
    return Read(in);
}

int FileRecord::Read(base::ByteReader& in)
{
    // The && chain stops at the first short read, and the order of its calls is the stored order
    // of the fields.
    return in.U32(mSize) && in.U32(mOffset) && in.U8(mFlag) && in.U32(mExtra) ? 0 : 1;
}

int FileRecord::WriteToStream(base::Stream* stream) const
{
    if (!WriteU32(stream, mSize) || !WriteU32(stream, mOffset) || stream->Write(&mFlag, 1) != 1 ||
        !WriteU32(stream, mExtra))
        return 1;
    return 0;
}

int ArchiverHeader::ReadFromStream(base::Stream* stream)
{
    if (!stream)
        return 1;
    base::ByteReader in(*stream, base::ByteReader::kLittleEndian);
    uint32_t magicLength;
    if (!in.U32(magicLength) || magicLength != mHeadString.size())
        return 1;
    std::string magic(mHeadString.size(), '\0');
    if (!in.Bytes(&magic[0], magicLength) || magic != mHeadString)
        return 1;
    uint32_t count;
    if (!in.U32(count))
        return 1;
    // Nothing is sized by the stored count or lengths before the bytes are
    // known to be there, so a damaged directory cannot ask for a huge buffer.
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t length;
        base::ByteReader units;
        if (!in.Count(length, kUnitBytes) || !in.Sub(uint64_t(length) * kUnitBytes, units))
            return 1;
        // Each unit widens to one wchar_t, so a surrogate pair stays two elements and a lookup key
        // must be split the same way.
        std::wstring name(length, L'\0');
        for (wchar_t& c : name) {
            uint16_t unit = 0;
            units.U16(unit);
            c = wchar_t(unit);
        }
        FileRecord record;
        if (record.Read(in) != 0)
            return 1;
        mRecords.emplace(name, record); // an existing key stays
    }
    return 0;
}

int ArchiverHeader::WriteToStream(base::Stream* stream) const
{
    if (!stream || !WriteU32(stream, uint32_t(mHeadString.size())) ||
        stream->Write(mHeadString.data(), unsigned(mHeadString.size())) != mHeadString.size() ||
        !WriteU32(stream, uint32_t(mRecords.size())))
        return 1;
    std::vector<uint8_t> units;
    for (const auto& entry : mRecords) {
        const std::wstring& name = entry.first;
        units.resize(name.size() * kUnitBytes);
        for (size_t u = 0; u < name.size(); ++u) {
            units[2 * u] = uint8_t(name[u]);
            // Only the low 16 bits of an element are stored.
            units[2 * u + 1] = uint8_t(uint32_t(name[u]) >> 8);
        }
        if (!WriteU32(stream, uint32_t(name.size())) ||
            (!units.empty() && stream->Write(units.data(), unsigned(units.size())) != units.size()) ||
            entry.second.WriteToStream(stream) != 0)
            return 1;
    }
    return 0;
}

unsigned ArchiverHeader::GetHeaderSize() const
{
    // An empty directory takes 4 + 6 + 4 = 14 bytes. One entry named "a.txt" adds 4 + 2 * 5 + 13 =
    // 27, giving 41.
    unsigned size = kLengthBytes + unsigned(mHeadString.size()) + kLengthBytes;
    for (const auto& entry : mRecords)
        size += kLengthBytes + kUnitBytes * unsigned(entry.first.size()) + FileRecord::GetRecordSize();
    return size;
}

const FileRecord* ArchiverHeader::Find(const std::wstring& name) const
{
    auto it = mRecords.find(name);
    return it == mRecords.end() ? nullptr : &it->second;
}

} // namespace file
