#pragma once
// Opening "play.url" when the last window closes. The file is an internet
// shortcut; only the address on its "URL=" line is used, only when it is a
// plain http or https address, and it is handed to the desktop's opener as
// one argument (no shell in between), without waiting for it. Every failure
// is logged and otherwise ignored.
#include <string>

namespace app {

class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    // 0 when the opener was started.
    virtual int OpenUrl(const std::string& url) = 0;
};

// Starts xdg-open with the address.
class XdgUrlOpener : public UrlOpener
{
public:
    int OpenUrl(const std::string& url) override;
};

// The shortcut file named when the last window closes, relative to the
// current folder (the resources folder by then).
constexpr char kPlayUrlFile[] = "play.url";
// Larger shortcut files are not read.
constexpr unsigned kMaxShortcutFileSize = 64 * 1024;
// Longer addresses are refused.
constexpr unsigned kMaxUrlLength = 2048;

// The value of the first "URL=" line (blanks and a carriage return trimmed);
// empty when there is none.
std::string ReadShortcutUrl(const std::string& text);
// An http or https address of printable ASCII without blanks, with a host.
bool IsWebUrl(const std::string& url);
// Reads the file and opens its address; 0 when the opener was started.
int OpenShortcutFile(const std::string& path, UrlOpener& opener);

} // namespace app
