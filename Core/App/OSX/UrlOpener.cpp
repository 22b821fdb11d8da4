/*
 * Turns a shortcut file into a started program. OpenShortcutFile drives the chain: a size-capped
 * read, ReadShortcutUrl to pick out the address, IsWebUrl to accept or refuse it, then the opener
 * passed in. OpenUrl does no checking of its own, so the address has to be tested before it gets
 * there.
 */
#include "App/OSX/UrlOpener.h"

#include "base/Log.h"
#include "base/StringConvert.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <spawn.h>

extern char** environ;

namespace app {

namespace {

constexpr char kUrlKey[] = "URL=";
constexpr char kOpenerProgram[] = "xdg-open";
// Result codes.
constexpr int kOpenFailed = 1;

std::wstring Wide(const std::string& text)
{
    return base::StringToWString(text, base::SE_UTF8);
}

std::string Trim(const std::string& s)
{
    size_t begin = 0;
    size_t end = s.size();
    while (begin < end && (s[begin] == ' ' || s[begin] == '\t'))
        ++begin;
    while (end > begin && (s[end - 1] == ' ' || s[end - 1] == '\t' || s[end - 1] == '\r'))
        --end;
    return s.substr(begin, end - begin);
}

// prefix must be lower case, since only the characters of s are folded.
bool StartsWithNoCase(const std::string& s, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    if (s.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i])
            return false;
    return true;
}

} // namespace

int XdgUrlOpener::OpenUrl(const std::string& url)
{
    // The address is one argument of its own; posix_spawnp runs no shell.
    std::string program = kOpenerProgram;
    // argv needs writable char pointers, so both strings are copied into locals that outlive the
    // call.
    std::string argument = url;
    char* argv[] = {&program[0], &argument[0], nullptr};
    pid_t pid = 0;
    // The error number is the return value, not errno, so rc is what strerror gets below.
    const int rc = posix_spawnp(&pid, kOpenerProgram, nullptr, nullptr, argv, environ);
    if (rc != 0) {
        LOG_LINE(L"play.url: %s could not be started: %s") % Wide(kOpenerProgram) % Wide(std::strerror(rc));
        return kOpenFailed;
    }
    return 0;
}

std::string ReadShortcutUrl(const std::string& text)
{
    size_t start = 0;
    // With start equal to the size, one last empty line is looked at; end + 1 then passes the size
    // and ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = Trim(text.substr(start, end - start));
        // The key is case-sensitive and must open the trimmed line: " URL=x" matches, "BASEURL=x"
        // does not. An empty value is returned at once, without trying later lines.
        if (line.compare(0, std::strlen(kUrlKey), kUrlKey) == 0)
            return Trim(line.substr(std::strlen(kUrlKey)));
        start = end + 1;
    }
    return std::string();
}

bool IsWebUrl(const std::string& url)
{
    if (url.empty() || url.size() > kMaxUrlLength)
        return false;
    for (const char c : url) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f)
            return false;
    }
    size_t hostStart = 0;
    if (StartsWithNoCase(url, "https://"))
        hostStart = 8;
    else if (StartsWithNoCase(url, "http://"))
        hostStart = 7;
    else
        return false;
    // A host must follow the scheme.
    return hostStart < url.size() && url[hostStart] != '/';
}

int OpenShortcutFile(const std::string& path, UrlOpener& opener)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        LOG_LINE(L"play.url: %s not opened: %s") % Wide(path) % Wide(std::strerror(errno));
        return kOpenFailed;
    }
    std::string text;
    char buffer[4096];
    size_t n = 0;
    bool tooLarge = false;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        text.append(buffer, n);
        // Tested after each append, so text never grows past the limit by more than one buffer; a
        // file of exactly 65536 bytes is still accepted.
        if (text.size() > kMaxShortcutFileSize) {
            tooLarge = true;
            break;
        }
    }
    std::fclose(f);
    if (tooLarge) {
        LOG_LINE(L"play.url: %s is larger than %d bytes") % Wide(path) % static_cast<int>(kMaxShortcutFileSize);
        return kOpenFailed;
    }
    const std::string url = ReadShortcutUrl(text);
    if (!IsWebUrl(url)) {
        LOG_LINE(L"play.url: no http or https address in %s") % Wide(path);
        return kOpenFailed;
    }
    return opener.OpenUrl(url);
}

} // namespace app
