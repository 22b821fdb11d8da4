/*
 * Log messages are sent to recording outputs, to standard output and to a child process, and the
 * exact text is compared. A message is a temporary that takes its arguments through % and is
 * printed when its statement ends. HTML outputs get markup and a page frame, text outputs get
 * plain text with a start and an end line. The main log writes its end line only at process exit,
 * so those tests run the same program again as a child and read its output from a pipe.
 */
#include "base/Log.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Records every text it gets, tagged with the output's name.
class RecordingOutput : public base::LogOutput
{
public:
    // The records are held by reference and must outlive the log, which still writes end strings
    // while it is being destroyed.
    RecordingOutput(std::vector<std::wstring>& records, const std::wstring& name) : mRecords(records), mName(name) {}
    void PrintString(const std::wstring& text) override { mRecords.push_back(mName + L":" + text); }

private:
    std::vector<std::wstring>& mRecords;
    std::wstring mName;
};

#define LOG_MESSAGE(log, format) base::LogMultiFormat(log, format, __FILE__, "", nullptr, __LINE__)

TEST(Log, OutputsGetHeadMessagesAndEndStringsInOrder)
{
    std::vector<std::wstring> records;
    const std::wstring head = base::HTMLWriter::GetHeadString();
    {
        // The inner block ends the log's life before the comparison, so the end strings are part
        // of the records.
        base::Log log;
        log.AddHtmlOutput(new RecordingOutput(records, L"h1"));
        log.AddTextOutput(new RecordingOutput(records, L"t1"));
        log.AddHtmlOutput(new RecordingOutput(records, L"h2"));
        ASSERT_EQ(log.GetHtmlOutputCount(), 2u);
        ASSERT_EQ(log.GetTextOutputCount(), 1u);
        // An index equal to the count gives null.
        EXPECT_EQ(log.GetTextOutput(1), nullptr);
        EXPECT_EQ(log.GetHtmlOutput(2), nullptr);
        LOG_MESSAGE(log, L"MouseMove(%d : %d)\n") % 10 % 20;
    }
    // Start strings come as each output is added, so t1 stands between h1 and h2. Messages and end
    // strings go to the HTML outputs first, then to the text outputs.
    const std::vector<std::wstring> expected = {
        L"h1:" + head,
        L"t1:log initialized\n",
        L"h2:" + head,
        L"h1:MouseMove(10 : 20)\n",
        L"h2:MouseMove(10 : 20)\n",
        L"t1:MouseMove(10 : 20)\n",
        L"h1:</body></html>",
        L"h2:</body></html>",
        L"t1:log terminated\n",
    };
    EXPECT_EQ(records, expected);
}

TEST(Log, HtmlOutputsGetMarkupAndTextOutputsDoNot)
{
    std::vector<std::wstring> records;
    {
        base::Log log;
        log.AddHtmlOutput(new RecordingOutput(records, L"h"));
        log.AddTextOutput(new RecordingOutput(records, L"t"));
        // Drops the start strings, so the list begins with the first message.
        records.clear();
        LOG_MESSAGE(log, L"text") % base::DIV<wchar_t>(L"error") % base::BR<wchar_t>();
        // A markup argument takes no placeholder: the 3 still fills %d although it comes second.
        LOG_MESSAGE(log, L"n=%d") % base::DIV<wchar_t>(L"") % 3;
    }
    const std::vector<std::wstring> expected = {
        L"h:<div class=\"error\"><div class=\"block\">text</div></div>",
        L"t:text",
        L"h:<div class=\"\">n=3</div>",
        L"t:n=3",
        L"h:</body></html>",
        L"t:log terminated\n",
    };
    EXPECT_EQ(records, expected);
}

TEST(Log, MessagesFormatLikeTheFormatter)
{
    std::vector<std::wstring> records;
    base::Log log;
    log.AddTextOutput(new RecordingOutput(records, L""));
    records.clear();
    LOG_MESSAGE(log, L"a%db%dc") % 7;
    LOG_MESSAGE(log, L"a%db%dc");
    LOG_MESSAGE(log, L"%d") % 1 % 2;
    LOG_MESSAGE(log, L"Data path: %s") % std::wstring(L"/d/");
    LOG_MESSAGE(log, L"new td point (%g, %g)#%d!") % 0.5f % -12.25 % static_cast<short>(-3);
    LOG_MESSAGE(log, L"[%3c|%-4s|%u]") % L'x' % L"ab" % 7u;
    // The format may also be a string object. The bad %q prints as "q" and uses up no argument, so
    // the 1 goes to %d.
    LOG_MESSAGE(log, std::wstring(L"%q%d")) % 1;
    const std::vector<std::wstring> expected = {
        L":a7bc", L":ab%dc", L":1", L":Data path: /d/", L":new td point (0.5, -12.25)#-3!", L":[x|ab  |7]", L":q1",
    };
    EXPECT_EQ(records, expected);
}

TEST(Log, LogWithoutOutputsPrintsNowhere)
{
    base::Log log;
    LOG_MESSAGE(log, L"nothing %d") % 1;
    EXPECT_EQ(log.GetTextOutputCount(), 0u);
}

TEST(Log, HtmlHeadIsNineLines)
{
    const std::wstring head = base::HTMLWriter::GetHeadString();
    EXPECT_EQ(head.size(), 589u);
    size_t lines = 0;
    for (wchar_t c : head)
        lines += c == L'\n';
    EXPECT_EQ(lines, 9u);
    // The searched text is 23 characters long, so finding it at the size minus 23 means that the
    // head ends with it.
    EXPECT_EQ(head.rfind(L"</style></head>\n<body>\n"), head.size() - 23);
    EXPECT_EQ(head.find(L"<html><head><meta http-equiv=Content-Type content=\"text/html; charset=windows-1251\">"), 0u);
}

TEST(Log, SourceTextsAreCutToFit)
{
    std::vector<std::wstring> records;
    base::BasicLog<base::PlainTextWriter> output(new RecordingOutput(records, L""));
    const std::string longName(1000, 'f');
    const std::string longThird(5000, 't');
    // Built directly rather than through the macro, so that its stored texts can be read back. A
    // null time stamp reads as empty, and the long texts are cut to their buffer size minus one
    // for the closing zero.
    base::LogFormat<base::PlainTextWriter> message(&output, L"x", longName.c_str(), nullptr, longThird.c_str(), 42);
    EXPECT_EQ(std::string(message.GetSourceFile()), std::string(base::kLogSourceFileSize - 1, 'f'));
    EXPECT_EQ(std::string(message.GetTimeStamp()), "");
    EXPECT_EQ(std::string(message.GetThirdText()), std::string(base::kLogThirdTextSize - 1, 't'));
    EXPECT_EQ(message.GetLine(), 42);
}

TEST(Log, CoutOutputAddsNoLineFeed)
{
    std::ostringstream captured;
    // The old buffer must be put back before the captured stream goes out of scope, or std::cout
    // would keep a dangling pointer.
    std::streambuf* saved = std::cout.rdbuf(captured.rdbuf());
    {
        base::Log log;
        log.AddTextOutput(new base::LogCOut);
        LOG_MESSAGE(log, L"a");
        LOG_MESSAGE(log, L"caf\u00e9");
    }
    std::cout.rdbuf(saved);
    // The two messages run together as "acaf", because only the start and end lines bring a line
    // feed. The accented letter comes out as two UTF-8 bytes.
    EXPECT_EQ(captured.str(), "log initialized\nacaf\xC3\xA9log terminated\n");
}

// The main log in a process of its own, so that its deletion at exit is real.
const char* const kChildEnv = "TD_LOG_CHILD_FD";

struct ChildResult
{
    // This is the raw value from waitpid, to be read with WIFEXITED and WEXITSTATUS, or -1 when no
    // pipe could be made.
    int status;
    std::string out;
};

// The child runs the named test of LogChild; debugEnv, when given, is its
// TD_LOG_DEBUG.
ChildResult RunLogChild(const char* scenario, const char* debugEnv = nullptr)
{
    int pipefd[2];
    if (pipe(pipefd) != 0)
        return {-1, ""};
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipefd[0]);
        const int devnull = open("/dev/null", O_WRONLY);
        // The test runner's own start-up text goes to /dev/null; BecomeChild later points standard
        // output at the pipe.
        dup2(devnull, STDOUT_FILENO);
        // The descriptor stays open across execv, so passing its number is enough.
        setenv(kChildEnv, std::to_string(pipefd[1]).c_str(), 1);
        // GoogleTest creates the file named here and removes it at a normal end, so a child that
        // inherited the name would remove its parent's file.
        unsetenv("TEST_PREMATURE_EXIT_FILE");
        // An unset variable and an empty one are different cases, so null removes it instead of
        // setting it to nothing.
        if (debugEnv != nullptr)
            setenv("TD_LOG_DEBUG", debugEnv, 1);
        else
            unsetenv("TD_LOG_DEBUG");
        std::string filter = std::string("--gtest_filter=LogChild.") + scenario;
        char* argv[] = {const_cast<char*>("/proc/self/exe"), filter.data(), nullptr};
        execv("/proc/self/exe", argv);
        // Reached only if execv failed. _exit skips the exit handlers and buffered output copied
        // from the parent.
        _exit(127);
    }
    // While the parent held its own copy of the write end, the read loop below would not see the
    // end of the data.
    close(pipefd[1]);
    std::string out;
    char buf[4096];
    ssize_t n;
    // The pipe is drained before waiting: a child blocked on a full pipe could not exit, and both
    // would hang.
    while ((n = read(pipefd[0], buf, sizeof(buf))) > 0)
        out.append(buf, static_cast<size_t>(n));
    close(pipefd[0]);
    int status = -1;
    waitpid(pid, &status, 0);
    return {status, out};
}

TEST(LogExit, MainLogFramesStandardOutputUntilProcessExit)
{
    const ChildResult r = RunLogChild("MainLogScenario");
    ASSERT_TRUE(WIFEXITED(r.status));
    EXPECT_EQ(WEXITSTATUS(r.status), 0);
    // This output adds a line feed to each text, so those that already end in one are followed by
    // an empty line.
    EXPECT_EQ(r.out, "log initialized\n\n"
                     "Data path: /d/\n"
                     "MouseMove(10 : 20)\n\n"
                     "caf\xC3\xA9\n"
                     "log terminated\n\n");
}

TEST(LogExit, DebugLinesShowOnlyWhenTheEnvironmentAsksForThem)
{
    const struct
    {
        const char* env;
        // Only the exact value "1" switches debug lines on; "yes" and the empty string count as
        // off.
        bool shown;
    } cases[] = {{nullptr, false}, {"1", true}, {"0", false}, {"", false}, {"yes", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.env != nullptr ? c.env : "unset");
        const ChildResult r = RunLogChild("DebugScenario", c.env);
        ASSERT_TRUE(WIFEXITED(r.status));
        EXPECT_EQ(WEXITSTATUS(r.status), 0);
        EXPECT_EQ(r.out, std::string("log initialized\n\nlevel loaded\n") + (c.shown ? "new point #3\n" : "") +
                             "log terminated\n\n");
    }
}

// Standard output becomes the pipe of the parent test, and the test runner
// prints nothing more to it; false when not run as a child.
bool BecomeChild()
{
    const char* fd = std::getenv(kChildEnv);
    if (!fd)
        return false;
    testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
    // Release gives the printer back to the caller, who has to delete it.
    delete listeners.Release(listeners.default_result_printer());
    // Buffered runner text must leave while standard output is still /dev/null; after dup2 it
    // would end up in the pipe.
    std::fflush(stdout);
    dup2(std::atoi(fd), STDOUT_FILENO);
    return true;
}

// Runs only as the child of the tests above.
TEST(LogChild, MainLogScenario)
{
    if (!BecomeChild())
        return;

    // The process log is made by its first use.
    ASSERT_EQ(base::Singletone<base::MainLog>::sm_pInstance, nullptr);
    // This first call creates the main log, which the null check before it and the address check
    // after it confirm.
    base::ProcessLog().AddTextOutput(new base::LogNSLog);
    ASSERT_EQ(&base::ProcessLog(), base::Singletone<base::MainLog>::sm_pInstance);
    LOG_LINE(L"Data path: %s") % base::DIV<wchar_t>(L"") % std::wstring(L"/d/");
    LOG_LINE(L"MouseMove(%d : %d)\n") % 10 % 20;
    LOG_LINE(L"caf%c") % L'\u00e9';
}

TEST(LogChild, DebugScenario)
{
    if (!BecomeChild())
        return;
    base::ProcessLog().AddTextOutput(new base::LogNSLog);
    LOG_LINE(L"level loaded");
    LOG_DEBUG(L"new point #%d") % 3;
}

TEST(Log, DebugLinesSwitchedOffAreNeitherPrintedNorFormatted)
{
    std::vector<std::wstring>& lines = testing_support::LoggedLines();
    // The list is shared by the whole test program, so lines from earlier tests have to go first.
    lines.clear();
    // The switch is global too, so its old value is kept and restored for the tests that follow.
    const bool was = base::DebugLogOn();
    int formatted = 0;
    // Counts how often the argument is evaluated. A total of 1 shows that a switched-off debug
    // line does not even compute its arguments.
    const auto count = [&formatted] { return ++formatted; };
    base::SetDebugLog(false);
    LOG_DEBUG(L"off %d") % count();
    base::SetDebugLog(true);
    LOG_DEBUG(L"on %d") % count();
    base::SetDebugLog(was);
    EXPECT_EQ(formatted, 1);
    EXPECT_EQ(lines, std::vector<std::wstring>{L"on 1"});
}

} // namespace
