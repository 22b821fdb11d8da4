#pragma once
// Running the application shell in tests: a private X server of a chosen
// screen size, a forked child process per scenario (the singletons live
// until the child ends) whose output is captured, and a small X client that
// finds, closes and reads back windows the way a window manager or a
// screenshot tool would.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace shell_test {

class PrivateDisplay
{
public:
    PrivateDisplay(int width, int height);
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    bool IsRunning() const { return !mName.empty(); }
    // ":N"
    const std::string& Name() const { return mName; }
    // Ends the server, as when a display goes away under its clients.
    void Stop();

private:
    int mPid = -1;
    std::string mName;
};

class Child
{
public:
    Child() = default;
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Forks; the child sets DISPLAY, sends its output to files and ends
    // with body's result without running the parent's exit handlers. An
    // empty display leaves the child without any (no DISPLAY,
    // WAYLAND_DISPLAY or SDL_VIDEODRIVER).
    bool Start(const std::string& display, const std::function<int()>& body);
    // Starts a program with arguments instead.
    bool Exec(const std::string& display, const std::vector<std::string>& argv);

    std::string Out() const;
    std::string Err() const;
    // Waits until the output holds the text; false on timeout or exit.
    bool WaitForOutput(const std::string& text, int timeoutMs);
    // Waits for the end; false on timeout (the child is then killed).
    bool Wait(int timeoutMs);
    bool Running();
    int ExitCode() const { return mExitCode; }
    bool Signalled() const { return mSignalled; }
    // Sends a signal to the running child.
    void Signal(int signal);

private:
    bool Launch(const std::string& display, const std::function<void()>& run);

    int mPid = -1;
    int mExitCode = -1;
    bool mSignalled = false;
    std::string mOutPath;
    std::string mErrPath;
};

// What a child run on a private display did.
struct ChildResult
{
    bool finished = false;
    int exitCode = -1;
    std::string out;
    std::string err;
};
// Runs body in a child on a private display and waits for it (two minutes by
// default: a sanitized child on a busy machine can take one).
ChildResult RunOnDisplay(int screenWidth, int screenHeight, const std::function<int()>& body, int timeoutMs = 120000);

// Runs xdotool with the arguments on a display; its standard output.
std::string Xdotool(const std::string& display, const std::string& arguments, int* exitCode = nullptr);

// An X client reached through the system's X library at run time.
class XClient
{
public:
    explicit XClient(const std::string& display);
    ~XClient();
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool IsOpen() const { return mDisplay != nullptr; }
    // Asks the window to close, as a window manager's close button does.
    bool SendDeleteWindow(unsigned long window);
    // The pixel at x, y of the window as 0xRRGGBB; -1 when it cannot be read.
    long ReadPixel(unsigned long window, int x, int y);
    // A rectangle of the window in one read, rows top first, each pixel as
    // ReadPixel gives it; empty when it cannot be read.
    std::vector<long> ReadRect(unsigned long window, int x, int y, int width, int height);
    // The window's _NET_WM_ICON: width, height, then 0xAARRGGBB pixels, rows
    // top first; empty without one.
    std::vector<unsigned long> ReadIcon(unsigned long window);

private:
    void* mLibrary = nullptr;
    void* mDisplay = nullptr;
};

// A stand-in for the desktop's URL opener first on the PATH while it lives:
// a program the game starts (as it starts xdg-open) writes its arguments
// there instead of opening a browser.
class StandInUrlOpener
{
public:
    StandInUrlOpener();
    ~StandInUrlOpener();
    StandInUrlOpener(const StandInUrlOpener&) = delete;
    StandInUrlOpener& operator=(const StandInUrlOpener&) = delete;

    // The arguments of every start so far, one a line.
    std::string Opened() const;

private:
    std::string mFolder;
    std::string mOldPath;
};

// Every line of a text that begins with prefix, without the prefix.
std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix);
// How often the part occurs in the text.
size_t Occurrences(const std::string& text, const std::string& part);

} // namespace shell_test
