/*
 * Carries a log message from its format to the attached outputs. LogMultiFormat makes one
 * formatter per output and feeds each of them the arguments; deleting the formatters is what
 * prints the text. They hold plain pointers to the log's outputs, so the log must outlive the
 * message. With no outputs attached a message prints nothing.
 */
#include "base/Log.h"

#include "base/Owned.h"
#include "base/StringConvert.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace base {

LogOutput::~LogOutput() = default;

void LogCOut::PrintString(const std::wstring& text)
{
    const std::string bytes = WStringToString(text, SE_UTF8);
    // The byte count is passed along, so a zero character inside the text does not cut it short.
    std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void LogNSLog::PrintString(const std::wstring& text)
{
    std::FILE* stream = mUseNSLog ? stderr : stdout;
    const std::string bytes = WStringToString(text, SE_UTF8) + "\n";
    // Flushed per line: the log must survive a crash right after it.
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fflush(stream);
}

std::wstring PlainTextWriter::GetHeadString()
{
    return L"log initialized\n";
}
std::wstring PlainTextWriter::GetEndString()
{
    return L"log terminated\n";
}

std::wstring HTMLWriter::GetHeadString()
{
    return L"<html><head><meta http-equiv=Content-Type content=\"text/html; charset=windows-1251\">"
           L"<meta http-equiv=Content-Language content=ru><style>\n"
           L"body {font-family:verdana;}\n"
           L"hr { size:1px;color:000000 }\n"
           L"div.error { border-width:0 0 0 0px;border-style:solid;border-color:FF0000;color:AA0000;"
           L"background:#CCCCCC;font-weight:bold;padding-bottom:0px; }\n"
           L"span.info { color:000000; }\n"
           L"div.block { border-width:1px;border-style:solid;border-color:000000;padding:3px;margin-bottom:5px; }\n"
           L"div.blockhead { border-width:0px;padding:3px; font-weight:bold ;color:000000;background:#DDDDDD;}\n"
           L"</style></head>\n"
           L"<body>\n";
}

std::wstring HTMLWriter::GetEndString()
{
    return L"</body></html>";
}

Log::Log() = default;

Log::~Log()
{
    // Each deleted BasicLog prints its end string and then deletes its LogOutput, so the outputs
    // must still be usable here.
    base::DeleteAll(mHtmlOutputs);
    base::DeleteAll(mTextOutputs);
}

void Log::AddTextOutput(LogOutput* output)
{
    // An output added while a message is being built gets the head string but not that message,
    // whose formatters were made at its start.
    BasicLog<PlainTextWriter>* log = new BasicLog<PlainTextWriter>(output);
    log->PrintString(PlainTextWriter::GetHeadString());
    mTextOutputs.push_back(log);
}

void Log::AddHtmlOutput(LogOutput* output)
{
    BasicLog<HTMLWriter>* log = new BasicLog<HTMLWriter>(output);
    log->PrintString(HTMLWriter::GetHeadString());
    mHtmlOutputs.push_back(log);
}

BasicLog<PlainTextWriter>* Log::GetTextOutput(unsigned long index) const
{
    return index < mTextOutputs.size() ? mTextOutputs[index] : nullptr;
}

BasicLog<HTMLWriter>* Log::GetHtmlOutput(unsigned long index) const
{
    return index < mHtmlOutputs.size() ? mHtmlOutputs[index] : nullptr;
}

unsigned long Log::GetTextOutputCount() const
{
    return mTextOutputs.size();
}
unsigned long Log::GetHtmlOutputCount() const
{
    return mHtmlOutputs.size();
}

MainLog* MainLog::Create()
{
    return new MainLog;
}

Log& ProcessLog()
{
    // A reference to the static pointer itself, so the assignment below stores the new log for
    // later calls.
    MainLog*& log = Singletone<MainLog>::sm_pInstance;
    if (log == nullptr)
        log = MainLog::Create();
    return *log;
}

namespace {

bool& DebugLogFlag()
{
    // The lambda runs once, at the first call, and only the exact value 1 turns the flag on.
    // SetDebugLog comes through here too, so the environment is read before its value is stored
    // and cannot override it later.
    static bool on = [] {
        const char* value = std::getenv("TD_LOG_DEBUG");
        return value != nullptr && std::strcmp(value, "1") == 0;
    }();
    return on;
}

} // namespace

bool DebugLogOn()
{
    return DebugLogFlag();
}

void SetDebugLog(bool on)
{
    DebugLogFlag() = on;
}

LogMultiFormat::LogMultiFormat(Log& log, const wchar_t* format, const char* sourceFile, const char* timeStamp,
                               const char* third, int line)
{
    // A null format becomes an empty one, as a std::wstring must not be built from a null pointer.
    Init(log, format ? std::wstring(format) : std::wstring(), sourceFile, timeStamp, third, line);
}

LogMultiFormat::LogMultiFormat(Log& log, const std::wstring& format, const char* sourceFile, const char* timeStamp,
                               const char* third, int line)
{
    Init(log, format, sourceFile, timeStamp, third, line);
}

void LogMultiFormat::Init(Log& log, const std::wstring& format, const char* sourceFile, const char* timeStamp,
                          const char* third, int line)
{
    for (unsigned long i = 0; i < log.GetHtmlOutputCount(); ++i)
        mHtmlFormats.push_back(
            new LogFormat<HTMLWriter>(log.GetHtmlOutput(i), format, sourceFile, timeStamp, third, line));
    for (unsigned long i = 0; i < log.GetTextOutputCount(); ++i)
        mTextFormats.push_back(
            new LogFormat<PlainTextWriter>(log.GetTextOutput(i), format, sourceFile, timeStamp, third, line));
}

LogMultiFormat::~LogMultiFormat()
{
    // Deleting a formatter completes its text and prints it between its start and end markup.
    base::DeleteAll(mHtmlFormats);
    base::DeleteAll(mTextFormats);
}

LogMultiFormat& LogMultiFormat::operator%(const DIV<wchar_t>& div)
{
    // The markup wraps the whole message, wherever the manipulator stands among the arguments. A
    // DIV of class error followed by a BR puts the error div outside the block div. Without this
    // overload the template operator% would take the DIV as an argument to format.
    for (LogFormat<HTMLWriter>* f : mHtmlFormats)
        f->LogFormatMult(div);
    return *this;
}

LogMultiFormat& LogMultiFormat::operator%(const BR<wchar_t>& br)
{
    for (LogFormat<HTMLWriter>* f : mHtmlFormats)
        f->LogFormatMult(br);
    return *this;
}

} // namespace base
