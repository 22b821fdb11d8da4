#pragma once
// The process log. A message is a printf-like format fed its arguments with
// operator% (as base::str_format); it is formatted once per output and
// printed when the temporary message ends, at the end of its statement.
// LOG_LINE is the way to it, recording the caller's file and line:
//   LOG_LINE(L"Data path: %s") % path;
// LOG_DEBUG is the way to the debug level, off unless asked for.
// Plain-text outputs ignore the markup manipulators DIV and BR.
//
// Main thread only, like every singleton: no lock guards the outputs.
#include "base/Format.h"
#include "base/NoCopy.h"
#include "base/Singletone.h"

#include <iterator>
#include <string>
#include <vector>

namespace base {

// Sink of finished text.
class LogOutput
{
public:
    virtual ~LogOutput();
    virtual void PrintString(const std::wstring& text) = 0;
};

// UTF-8 to standard output, exactly as given: no line feed, no flush.
class LogCOut : public LogOutput
{
public:
    void PrintString(const std::wstring& text) override;
};

// One line per text: UTF-8 plus a line feed to standard output, flushed at
// once; with mUseNSLog the text goes to the system log (standard error).
class LogNSLog : public LogOutput
{
public:
    void PrintString(const std::wstring& text) override;

    bool mUseNSLog = false;
};

// The texts that open and close one output.
class PlainTextWriter
{
public:
    static std::wstring GetHeadString();
    static std::wstring GetEndString();
};

class HTMLWriter
{
public:
    static std::wstring GetHeadString();
    static std::wstring GetEndString();
};

// One attached output, owned; its destruction prints the writer's end string.
template <class Writer>
class BasicLog : private NoCopy
{
public:
    explicit BasicLog(LogOutput* output) : mOutput(output) {}
    ~BasicLog()
    {
        if (mOutput)
            mOutput->PrintString(Writer::GetEndString());
        delete mOutput;
    }

    void PrintString(const std::wstring& text)
    {
        if (mOutput)
            mOutput->PrintString(text);
    }
    LogOutput* GetOutput() const { return mOutput; }

private:
    LogOutput* mOutput;
};

class Log : private NoCopy
{
public:
    Log();
    // HTML outputs first, then text outputs, each in the order added.
    ~Log();

    // Ownership passes to the log; the head string is printed at once.
    void AddTextOutput(LogOutput* output);
    void AddHtmlOutput(LogOutput* output);

    // Null when the index is not below the count.
    BasicLog<PlainTextWriter>* GetTextOutput(unsigned long index) const;
    BasicLog<HTMLWriter>* GetHtmlOutput(unsigned long index) const;
    unsigned long GetTextOutputCount() const;
    unsigned long GetHtmlOutputCount() const;

private:
    std::vector<BasicLog<HTMLWriter>*> mHtmlOutputs;
    std::vector<BasicLog<PlainTextWriter>*> mTextOutputs;
};

// The system's log, deleted by the singleton manager at process exit.
class MainLog : public Singletone<MainLog>, public Log
{
public:
    static MainLog* Create();
};

// The process log, made when missing, so that code logs also before start-up
// has given it an output (as in tests, where it has none).
Log& ProcessLog();

// Debug lines (LOG_DEBUG) are left out unless TD_LOG_DEBUG=1 was in the
// environment at the first of them, or they were switched on here.
bool DebugLogOn();
void SetDebugLog(bool on);

// Sizes of the stored source texts, in bytes including the terminator.
constexpr unsigned kLogSourceFileSize = 256;
constexpr unsigned kLogTimeStampSize = 256;
constexpr unsigned kLogThirdTextSize = 2048;

// The part of a message shared by both message kinds. The source texts and
// line are kept with the message but no output prints them.
template <class Writer>
class LogFmtStrmBase
{
public:
    LogFmtStrmBase(BasicLog<Writer>* log, const char* sourceFile, const char* timeStamp, const char* third, int line)
        : mLog(log),
          mLine(line)
    {
        CopyText(mSourceFile, sizeof(mSourceFile), sourceFile);
        CopyText(mTimeStamp, sizeof(mTimeStamp), timeStamp);
        CopyText(mThird, sizeof(mThird), third);
    }

    // The first pair added is the outermost.
    void AddStartEndStrings(const std::wstring& start, const std::wstring& end)
    {
        mStartMarkup += start;
        mEndMarkup.insert(0, end);
    }

    const char* GetSourceFile() const { return mSourceFile; }
    const char* GetTimeStamp() const { return mTimeStamp; }
    const char* GetThirdText() const { return mThird; }
    int GetLine() const { return mLine; }

protected:
    static void CopyText(char* to, unsigned size, const char* from)
    {
        unsigned n = 0;
        if (from)
            for (; n + 1 < size && from[n] != '\0'; ++n)
                to[n] = from[n];
        to[n] = '\0';
    }

    BasicLog<Writer>* mLog;
    std::wstring mStartMarkup;
    std::wstring mEndMarkup;
    char mSourceFile[kLogSourceFileSize];
    char mTimeStamp[kLogTimeStampSize];
    char mThird[kLogThirdTextSize];
    int mLine;
};

// Markup manipulators, applied to HTML outputs only.
template <class Ch>
struct DIV
{
    explicit DIV(const std::basic_string<Ch>& className)
        : mStart(Widen("<div class=\"") + className + Widen("\">")),
          mEnd(Widen("</div>"))
    {
    }
    static std::basic_string<Ch> Widen(const char* text)
    {
        return std::basic_string<Ch>(text, text + std::char_traits<char>::length(text));
    }

    std::basic_string<Ch> mStart;
    std::basic_string<Ch> mEnd;
};

template <class Ch>
struct BR
{
    BR() : mStart(DIV<Ch>::Widen("<div class=\"block\">")), mEnd(DIV<Ch>::Widen("</div>")) {}

    std::basic_string<Ch> mStart;
    std::basic_string<Ch> mEnd;
};

// One message being formatted for one output.
template <class Writer>
class LogFormat : private detail::format_output<wchar_t>,
                  public detail::basic_format<wchar_t, std::back_insert_iterator<std::wstring>, LogFormat<Writer>>,
                  public LogFmtStrmBase<Writer>,
                  private NoCopy
{
    typedef detail::basic_format<wchar_t, std::back_insert_iterator<std::wstring>, LogFormat<Writer>> scanner;

public:
    LogFormat(BasicLog<Writer>* log, const std::wstring& format, const char* sourceFile, const char* timeStamp,
              const char* third, int line)
        : scanner(std::back_inserter(this->m_output), format),
          LogFmtStrmBase<Writer>(log, sourceFile, timeStamp, third, line)
    {
        this->start();
    }

    // The rest of the format goes out as written; then markup and text.
    ~LogFormat()
    {
        this->print_end();
        if (this->mLog)
            this->mLog->PrintString(this->mStartMarkup + this->m_output + this->mEndMarkup);
    }

    template <class T>
    LogFormat& operator%(const T& argument)
    {
        this->feed(argument);
        return *this;
    }

    template <class Manipulator>
    void LogFormatMult(const Manipulator& manipulator)
    {
        this->AddStartEndStrings(manipulator.mStart, manipulator.mEnd);
    }
};

// One message for every output of a log.
class LogMultiFormat : private NoCopy
{
public:
    LogMultiFormat(Log& log, const wchar_t* format, const char* sourceFile, const char* timeStamp, const char* third,
                   int line);
    LogMultiFormat(Log& log, const std::wstring& format, const char* sourceFile, const char* timeStamp,
                   const char* third, int line);
    // Prints every HTML format, then every text format.
    ~LogMultiFormat();

    template <class T>
    LogMultiFormat& operator%(const T& argument)
    {
        for (LogFormat<HTMLWriter>* f : mHtmlFormats)
            *f % argument;
        for (LogFormat<PlainTextWriter>* f : mTextFormats)
            *f % argument;
        return *this;
    }
    LogMultiFormat& operator%(const DIV<wchar_t>& div);
    LogMultiFormat& operator%(const BR<wchar_t>& br);

private:
    void Init(Log& log, const std::wstring& format, const char* sourceFile, const char* timeStamp, const char* third,
              int line);

    std::vector<LogFormat<HTMLWriter>*> mHtmlFormats;
    std::vector<LogFormat<PlainTextWriter>*> mTextFormats;
};

} // namespace base

// One message to the process log with the caller's file and line.
#define LOG_LINE(format) base::LogMultiFormat(base::ProcessLog(), format, __FILE__, "", nullptr, __LINE__)
// The same at the debug level: what only a developer reads. When debug lines
// are off, neither the message nor its arguments are formatted.
#define LOG_DEBUG(format)                                                                                              \
    if (!base::DebugLogOn()) {                                                                                         \
    } else                                                                                                             \
        LOG_LINE(format)
