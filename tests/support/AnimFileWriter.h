/*
 * The file is built in memory as one byte string: AnimFile puts its header and object count, then
 * each ObjectRecord appends its fields and envelopes, and each EnvelopeRecord its keys. Values go
 * out unchecked, so a test can set a field to a bad value and get a damaged file.
 */
#pragma once
// Writes animation data files for tests, with envelopes of constant or
// linear keys.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ByteWriter.h"

namespace testing_animation {

using testing_support::PutF32;
using testing_support::PutString;
using testing_support::PutU32;

struct Key
{
    float value;
    float time;
    std::uint32_t shape; // 3: linear
};

struct EnvelopeRecord
{
    std::vector<Key> keys;
    std::uint32_t pre = 1; // constant
    std::uint32_t post = 1;

    // The key count leads, so an envelope without keys takes 12 bytes. Each key adds 36: value,
    // time, shape and six zero floats. Constant(1.0f) therefore writes 48 bytes.
    void Write(std::string& out) const
    {
        PutU32(out, static_cast<std::uint32_t>(keys.size()));
        PutU32(out, pre);
        PutU32(out, post);
        for (const Key& k : keys) {
            PutF32(out, k.value);
            PutF32(out, k.time);
            PutU32(out, k.shape);
            for (int i = 0; i < 6; ++i)
                PutF32(out, 0.0f);
        }
    }
};

inline EnvelopeRecord Constant(float v)
{
    EnvelopeRecord e;
    e.keys = {{v, 0.0f, 3}};
    return e;
}

inline EnvelopeRecord Linear(float v0, float v1, float t1)
{
    EnvelopeRecord e;
    e.keys = {{v0, 0.0f, 3}, {v1, t1, 3}};
    return e;
}

struct ObjectRecord
{
    std::string name = "obj";
    std::string lib = "null";
    std::string mesh = "null";
    std::uint32_t parent = 0;
    std::uint32_t flag1 = 1;
    std::uint32_t flag2 = 1;
    std::uint32_t colourFlag = 0;
    std::vector<EnvelopeRecord> colour;   // written when colourFlag is 1
    std::vector<EnvelopeRecord> channels; // ten: position, heading, pitch, bank, scale, dissolve

    // Channels 6 to 8, the scale, get a key of 1; the other seven stay without keys.
    ObjectRecord()
    {
        channels.assign(10, EnvelopeRecord());
        for (int i = 6; i < 9; ++i)
            channels[i] = Constant(1.0f);
    }

    void Write(std::string& out) const
    {
        PutString(out, name);
        PutString(out, lib);
        PutString(out, mesh);
        PutU32(out, parent);
        PutU32(out, flag1);
        PutU32(out, flag2);
        PutU32(out, colourFlag);
        // No count precedes the colour or channel envelopes, so a vector of another size shifts
        // all the bytes that follow.
        if (colourFlag == 1) {
            for (const EnvelopeRecord& e : colour)
                e.Write(out);
        }
        for (const EnvelopeRecord& e : channels)
            e.Write(out);
    }
};

struct AnimFile
{
    std::string name = "anim";
    float start = 0.0f;
    float end = 1.0f;
    std::vector<ObjectRecord> objects;

    std::string Bytes() const
    {
        std::string out;
        PutString(out, name);
        PutF32(out, start);
        PutF32(out, end);
        PutU32(out, static_cast<std::uint32_t>(objects.size()));
        for (const ObjectRecord& o : objects)
            o.Write(out);
        return out;
    }
};

} // namespace testing_animation
