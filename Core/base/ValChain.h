#pragma once
// A cursor that splits one text at one delimiter character. Pieces are
// trimmed of blanks and tabs; with skip-empty, blank pieces are passed over.
#include <string>

namespace base {

template <class Ch>
class basic_val_chain
{
public:
    typedef std::basic_string<Ch> string_type;

    basic_val_chain(const string_type& source, Ch delimiter, bool skipEmpty = false)
        : mSource(source), mDelimiter(delimiter), mPosition(0), mSkipEmpty(skipEmpty), mCount(-1)
    {
        trim(mSource);
    }

    // Takes the next piece into out (trimmed), or passes over it when out is
    // null. False once the chain is exhausted.
    bool get(string_type* out)
    {
        while (mPosition != kExhausted)
        {
            const size_t start = static_cast<size_t>(mPosition);
            const size_t found = mSource.find(mDelimiter, start);
            const size_t end = found == string_type::npos ? mSource.size() : found;
            mPosition = found == string_type::npos ? kExhausted : static_cast<int>(found + 1);

            if (!mSkipEmpty || !is_blank(start, end))
            {
                if (out)
                {
                    out->assign(mSource, start, end - start);
                    trim(*out);
                }
                return true;
            }
        }
        return false;
    }

    // Number of pieces; cached, and the position is left where it was.
    int count()
    {
        if (mCount != -1)
            return mCount;
        if (!mSkipEmpty)
        {
            int delimiters = 0;
            for (Ch c : mSource)
                if (c == mDelimiter)
                    ++delimiters;
            mCount = delimiters + 1;
        }
        else
        {
            const int saved = mPosition;
            mPosition = 0;
            int pieces = 0;
            while (get(nullptr))
                ++pieces;
            mPosition = saved;
            mCount = pieces;
        }
        return mCount;
    }

    static void trim(string_type& text)
    {
        size_t first = 0;
        while (first < text.size() && is_space(text[first]))
            ++first;
        size_t last = text.size();
        while (last > first && is_space(text[last - 1]))
            --last;
        text.erase(last);
        text.erase(0, first);
    }

private:
    static constexpr int kExhausted = -1;

    static bool is_space(Ch c) { return c == Ch(' ') || c == Ch('\t'); }

    bool is_blank(size_t start, size_t end) const
    {
        for (size_t i = start; i < end; ++i)
            if (!is_space(mSource[i]))
                return false;
        return true;
    }

    string_type mSource;
    Ch mDelimiter;
    int mPosition;
    bool mSkipEmpty;
    int mCount;
};

} // namespace base
