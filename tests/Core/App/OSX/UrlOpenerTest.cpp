/*
 * Tests the way from an Internet shortcut to the desktop's browser: the URL line is read from the
 * text, the address is checked to be a plain web address, and only then is it handed to an opener.
 * The file tests use a recording opener, so no browser starts. The desktop opener is tested by
 * changing PATH, which is shared by the whole process, so each of those tests restores it before
 * it asserts anything.
 */
#include "App/OSX/UrlOpener.h"

#include <gtest/gtest.h>

#include "TempDir.h"

#include <chrono>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

// Answers 0, the success code, so a nonzero result from OpenShortcutFile must come from the checks
// made before the opener is called.
class RecordingOpener : public app::UrlOpener
{
public:
    int OpenUrl(const std::string& url) override
    {
        urls.push_back(url);
        return 0;
    }
    std::vector<std::string> urls;
};

} // namespace

TEST(UrlOpener, ReadsTheUrlLineOfAnInternetShortcut)
{
    EXPECT_EQ("https://example.org/play",
              app::ReadShortcutUrl("[InternetShortcut]\r\nURL=https://example.org/play\r\nIconIndex=0\r\n"));
    EXPECT_EQ("http://a.b/", app::ReadShortcutUrl("  URL= http://a.b/  \n"));
    // With several URL lines the first one counts. The key is matched with its case, so the
    // lowercase line below yields nothing.
    EXPECT_EQ("http://first/", app::ReadShortcutUrl("URL=http://first/\nURL=http://second/\n"));
    EXPECT_EQ("", app::ReadShortcutUrl("[InternetShortcut]\nurl=http://lower/\n"));
    EXPECT_EQ("", app::ReadShortcutUrl(""));
}

TEST(UrlOpener, OnlyPlainWebAddressesAreOpened)
{
    struct Case
    {
        const char* url;
        bool web;
    } cases[] = {
        {"https://example.org/", true},
        {"http://example.org/a?b=c#d", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/", false},
        {"https://", false},
        {"http:///path", false},
        {"https://exa mple.org/", false},
        {"https://example.org/\x01", false},
        {"https://example.org/\xc3\xa9", false},
        {"-https://example.org/", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.web, app::IsWebUrl(c.url)) << c.url;
    // The prefix adds ten characters to kMaxUrlLength, so only the length can be the reason for
    // refusal.
    EXPECT_FALSE(app::IsWebUrl("https://x/" + std::string(app::kMaxUrlLength, 'a')));
}

TEST(UrlOpener, ShortcutFileGoesToTheOpenerOnlyWithAWebAddress)
{
    testing_support::TempDir dir;
    RecordingOpener opener;
    ASSERT_TRUE(testing_support::WriteFile(dir / "good.url", "[InternetShortcut]\r\nURL=https://example.org/\r\n"));
    ASSERT_TRUE(testing_support::WriteFile(dir / "local.url", "[InternetShortcut]\nURL=file:///bin/sh\n"));
    // The valid URL line comes first and the filler follows it, so the file is refused for its
    // size and not for its content.
    ASSERT_TRUE(testing_support::WriteFile(dir / "huge.url",
                                           "URL=https://example.org/\n" + std::string(app::kMaxShortcutFileSize, '#')));

    EXPECT_EQ(0, app::OpenShortcutFile(dir / "good.url", opener));
    EXPECT_NE(0, app::OpenShortcutFile(dir / "local.url", opener));
    EXPECT_NE(0, app::OpenShortcutFile(dir / "missing.url", opener));
    EXPECT_NE(0, app::OpenShortcutFile(dir / "huge.url", opener));
    EXPECT_EQ(std::vector<std::string>{"https://example.org/"}, opener.urls);
}

TEST(UrlOpener, TheDesktopOpenerGetsTheAddressAsOneArgumentWithoutAShell)
{
    // A stand-in xdg-open first on the path writes its arguments, one a line.
    testing_support::TempDir dir;
    const std::string out = dir / "args.txt";
    // The script writes to a .part file and renames it at the end, so the polling loop below can't
    // read half of the output. The first line is the argument count.
    ASSERT_TRUE(testing_support::WriteFile(dir / "bin/xdg-open",
                                           "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + out + ".part'\nmv '" +
                                               out + ".part' '" + out + "'\n"));
    ASSERT_EQ(0, ::chmod((dir / "bin/xdg-open").c_str(), 0755));
    const char* oldPath = std::getenv("PATH");
    // Copied into a string because setenv may invalidate the pointer that getenv returned.
    const std::string savedPath = oldPath != nullptr ? oldPath : "";
    setenv("PATH", (dir / "bin:" + savedPath).c_str(), 1);

    // A shell would expand these characters and run touch and id. Passed as one plain argument,
    // they must arrive unchanged.
    const std::string url = "https://example.org/$(touch${IFS}pwned);`id`&x=1";
    app::XdgUrlOpener opener;
    const int rc = opener.OpenUrl(url);
    setenv("PATH", savedPath.c_str(), 1);
    ASSERT_EQ(0, rc);

    // The opener is not waited for.
    std::string args;
    // Polls for at most 200 * 25 ms, about five seconds, and stops as soon as the file has
    // content.
    for (int i = 0; i < 200 && args.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        args = testing_support::ReadFile(out);
    }
    EXPECT_EQ("1\n" + url + "\n", args);
    EXPECT_TRUE(testing_support::ReadFile(dir / "pwned").empty());
}

TEST(UrlOpener, AMissingDesktopOpenerIsReported)
{
    testing_support::TempDir dir;
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath != nullptr ? oldPath : "";
    // PATH holds a single folder that does not exist, so no xdg-open can be found, not even one
    // installed on the machine.
    setenv("PATH", (dir / "nothing-here").c_str(), 1);
    app::XdgUrlOpener opener;
    const int rc = opener.OpenUrl("https://example.org/");
    setenv("PATH", savedPath.c_str(), 1);
    EXPECT_NE(0, rc);
}
