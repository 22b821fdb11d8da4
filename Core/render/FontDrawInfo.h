#pragma once
// Text layout options and the size of a laid-out block.

namespace render {

enum EJustification : int
{
    JUSTIFY_LEFT = 0,
    JUSTIFY_RIGHT = 1,
    JUSTIFY_CENTER = 2,
    JUSTIFY_FULL = 3
};

constexpr wchar_t DEFAULT_LINE_BREAK_CHAR = 10; // line feed

struct FontDrawInfo
{
    // Added to every character's advance, blanks included.
    float mLetterSpacing = 0.0f;
    // The wrap width; 0 or less: no wrapping.
    float mMaxWidth = 0.0f;
    EJustification mJustification = JUSTIFY_LEFT;
    // Ends a paragraph.
    wchar_t mLineBreakChar = DEFAULT_LINE_BREAK_CHAR;
    // When not 0 and the font has its glyph, it stands in for every
    // character the font lacks.
    wchar_t mReplacementChar = 0;
    // Added to the line advance.
    float mExtraLineSpacing = 0.0f;
    // Of the first line of every paragraph.
    float mFirstLineIndent = 0.0f;
    // With full justification, a wrapped line without blanks is stretched
    // between its letters.
    bool mPerLetterJustify = true;
    // True: the block is as wide as its widest line; false: as wide as
    // mMaxWidth when that is above 0.
    bool mWidestLineWidth = true;
};

struct FontOutputInfo
{
    float mWidth = 0.0f;
    float mHeight = 0.0f;
};

} // namespace render
