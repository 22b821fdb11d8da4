#pragma once
// Where the layout of one string is collected: its lines and its runs of
// glyphs on one page. Both containers live on the drawing call's stack and
// hold their first records inline, so ordinary text allocates nothing; only
// the records beyond the inline part go to an overflow vector.
#include <vector>

namespace render {
namespace font {

// One line of a laid-out string. Records are written whole by Add, so the
// inline arrays need no initialisation.
struct DrawLineInfo
{
    float mWidth;    // first-line indent and kerning included
    unsigned mFirst; // index of the line's first character in the string
    unsigned mCount; // characters of the string that belong to the line
    unsigned mSpaces; // blanks and tabs inside the line, for full justification
    float mIndent;   // where the line starts
    bool mJustify;   // the line was wrapped, so full justification may stretch it
};

// Consecutive drawn glyphs on one page.
struct BatchInfo
{
    unsigned mCount;
    unsigned mPage;
};

template <typename T, unsigned Capacity> class InlineRecords
{
public:
    InlineRecords() = default;
    InlineRecords(const InlineRecords&) = delete;
    InlineRecords& operator=(const InlineRecords&) = delete;

    T& operator[](unsigned i) { return i < Capacity ? mInline[i] : mOverflow[i - Capacity]; }
    const T& operator[](unsigned i) const { return i < Capacity ? mInline[i] : mOverflow[i - Capacity]; }
    unsigned size() const { return mCount; }
    const std::vector<T>& Overflow() const { return mOverflow; }

    static constexpr unsigned INLINE_CAPACITY = Capacity;

protected:
    // The overflow holds exactly the records beyond the inline part.
    T* Append()
    {
        const unsigned n = mCount;
        if (n + 1 > Capacity + mOverflow.size())
            mOverflow.resize(n + 1 - Capacity, T{});
        ++mCount;
        return &(*this)[n];
    }

private:
    T mInline[Capacity];
    std::vector<T> mOverflow;
    unsigned mCount = 0;
};

constexpr unsigned LINE_INFO_INLINE = 1024;
constexpr unsigned BATCH_INFO_INLINE = 256;

class DrawLineInfoCont : public InlineRecords<DrawLineInfo, LINE_INFO_INLINE>
{
public:
    DrawLineInfo* Add(float width, unsigned first, unsigned count, unsigned spaces, float indent, bool justify)
    {
        DrawLineInfo* line = Append();
        *line = DrawLineInfo{width, first, count, spaces, indent, justify};
        return line;
    }
};

class BatchInfoCont : public InlineRecords<BatchInfo, BATCH_INFO_INLINE>
{
public:
    BatchInfo* Add(unsigned count, unsigned page)
    {
        BatchInfo* batch = Append();
        *batch = BatchInfo{count, page};
        return batch;
    }
};

} // namespace font
} // namespace render
