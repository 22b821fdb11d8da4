/*
 * Runs test code or a program in a forked child, usually on an X server started just for it, and
 * collects what it prints. RunOnDisplay shows the usual path: a PrivateDisplay starts Xvfb,
 * Child::Start forks the body, Wait polls until it ends or time runs out, and the output is read
 * from temporary files that the Child deletes when it is destroyed. XClient looks at windows from
 * outside the application through libX11, loaded at run time. StandInUrlOpener puts a recording
 * script in front of the real opener on PATH.
 */
#include "ShellHarness.h"

#include "TempDir.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace shell_test {

namespace {

constexpr int kDisplayStartTimeoutMs = 10000;
constexpr int kPollStepMs = 20;

// Together with the process id this keeps temporary names apart: the counter separates names
// within one process, and the id separates a forked child that inherited the same count.
int g_childCounter = 0;

std::string TempPath(const std::string& name)
{
    char cwd[4096];
    const std::string base = ::getcwd(cwd, sizeof cwd) != nullptr ? std::string(cwd) : std::string("/tmp");
    return base + "/" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(++g_childCounter);
}

} // namespace

// Starts Xvfb and waits until it reports its display number. With -displayfd the server picks a
// free number itself and writes it to the pipe once it is ready, so servers of parallel tests do
// not collide. On failure mName stays empty.
PrivateDisplay::PrivateDisplay(int width, int height)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return;
    }
    if (pid == 0) {
        ::close(fds[0]);
        const int devnull = ::open("/dev/null", O_RDWR);
        ::dup2(devnull, 0);
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
        // The write end stays open across exec, so the server can be told its descriptor number as
        // an argument.
        const std::string fd = std::to_string(fds[1]);
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        // Without -noreset the server resets each time its last client
        // leaves and drops a client that connects meanwhile.
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                 "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    // Stored before the wait, so that Stop also ends a server that never reported a number.
    mPid = pid;
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDisplayStartTimeoutMs);
    // The number comes as digits and a line break, so "99" followed by one gives ":99". The parent
    // has closed its copy of the write end; if the server dies early, read returns 0 and the loop
    // ends at once instead of running to the deadline.
    while (std::chrono::steady_clock::now() < deadline) {
        if (::poll(&p, 1, kPollStepMs) <= 0)
            continue;
        char c = 0;
        if (::read(fds[0], &c, 1) != 1)
            break;
        if (c == '\n')
            break;
        number += c;
    }
    ::close(fds[0]);
    if (!number.empty())
        mName = ":" + number;
}

PrivateDisplay::~PrivateDisplay()
{
    Stop();
}

void PrivateDisplay::Stop()
{
    // waitpid collects the ended server so that no zombie stays behind. Setting mPid to -1 turns a
    // later call, such as the destructor's, into a no-op.
    if (mPid > 0) {
        ::kill(mPid, SIGTERM);
        int status = 0;
        ::waitpid(mPid, &status, 0);
        mPid = -1;
    }
}

void Child::Signal(int signal)
{
    // The check matters: kill takes 0 as the caller's whole process group and -1 as every process
    // it may signal.
    if (mPid > 0)
        ::kill(mPid, signal);
}

// Ends a child that is still running and deletes its output files, so Out and Err have to be read
// before this point.
Child::~Child()
{
    if (mPid > 0) {
        ::kill(mPid, SIGKILL);
        int status = 0;
        ::waitpid(mPid, &status, 0);
    }
    if (!mOutPath.empty())
        std::remove(mOutPath.c_str());
    if (!mErrPath.empty())
        std::remove(mErrPath.c_str());
}

// Forks and calls run in the child with its output sent to files. Files, unlike pipes, cannot fill
// up and block the child, and they can be read while it runs. The environment changes touch the
// child alone. run is expected to leave the process itself; should it return, the child ends with
// 126 and does not carry on with the parent's code.
bool Child::Launch(const std::string& display, const std::function<void()>& run)
{
    mOutPath = TempPath("child-out");
    mErrPath = TempPath("child-err");
    // Text still buffered here would be copied by fork and written a second time by the child.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        if (display.empty()) {
            // No display at all, and no video driver asked for by name.
            for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
                ::unsetenv(name);
        } else {
            ::setenv("DISPLAY", display.c_str(), 1);
        }
        const int out = ::open(mOutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(mErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(err, 2);
        run();
        ::_exit(126);
    }
    mPid = pid;
    return true;
}

bool Child::Start(const std::string& display, const std::function<int()>& body)
{
    return Launch(display, [&body] {
        const int rc = body();
        // _exit skips the flushing of stdio buffers, so without this the last output would be
        // lost. It also skips exit handlers and static destructors inherited from the parent.
        std::fflush(nullptr);
        ::_exit(rc);
    });
}

bool Child::Exec(const std::string& display, const std::vector<std::string>& argv)
{
    // argv starts with the program's path, as execv does not search PATH. If the program cannot be
    // started, the child ends with 127.
    return Launch(display, [&argv] {
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    });
}

std::string Child::Out() const
{
    return testing_support::ReadFile(mOutPath);
}

std::string Child::Err() const
{
    return testing_support::ReadFile(mErrPath);
}

bool Child::Running()
{
    if (mPid <= 0)
        return false;
    int status = 0;
    // WNOHANG makes this a poll: 0 means still running. Once the child has ended, this call
    // collects it and the status can be read just this once, so it is stored here. A child ended
    // by a signal gets exit code -1. mPid is then cleared, because the system may give the number
    // to another process.
    const pid_t r = ::waitpid(mPid, &status, WNOHANG);
    if (r == 0)
        return true;
    if (r == mPid) {
        mSignalled = WIFSIGNALED(status);
        mExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    mPid = -1;
    return false;
}

bool Child::WaitForOutput(const std::string& text, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (Out().find(text) != std::string::npos)
            return true;
        // The child may write the text and exit between the look above and this check, so the
        // output is read once more before giving up.
        if (!Running())
            return Out().find(text) != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollStepMs));
    }
    return false;
}

// Returns true when the child ended by itself, also if that was noticed earlier. At the deadline
// it is killed and collected, and the result is false; the status of that kill is not stored.
bool Child::Wait(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Running()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(mPid, SIGKILL);
            int status = 0;
            ::waitpid(mPid, &status, 0);
            mPid = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollStepMs));
    }
    return true;
}

ChildResult RunOnDisplay(int screenWidth, int screenHeight, const std::function<int()>& body, int timeoutMs)
{
    ChildResult result;
    // Declared before the child and therefore destroyed after it, so the server outlives its
    // client on every return path.
    PrivateDisplay display(screenWidth, screenHeight);
    if (!display.IsRunning()) {
        result.err = "no X server";
        return result;
    }
    Child child;
    if (!child.Start(display.Name(), body))
        return result;
    // After a timeout the output is still gathered, which shows how far the child came.
    result.finished = child.Wait(timeoutMs);
    result.exitCode = child.ExitCode();
    result.out = child.Out();
    result.err = child.Err();
    return result;
}

std::string Xdotool(const std::string& display, const std::string& arguments, int* exitCode)
{
    // The shell splits arguments into words, so one string can hold a command with its options.
    // Error output is dropped.
    const std::string command = "DISPLAY=" + display + " xdotool " + arguments + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return std::string();
    std::string out;
    char buffer[256];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    const int status = ::pclose(pipe);
    if (exitCode != nullptr)
        *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

namespace {

// Returns null for a name the library does not have, so callers test the result before using it. F
// has to match the C signature, as nothing checks the cast.
template <typename F>
F Symbol(void* library, const char* name)
{
    return reinterpret_cast<F>(::dlsym(library, name));
}

} // namespace

// If the library or the display cannot be opened, mDisplay stays null and the methods return their
// failure value.
XClient::XClient(const std::string& display)
{
    mLibrary = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (mLibrary == nullptr)
        return;
    auto open = Symbol<Display* (*)(const char*)>(mLibrary, "XOpenDisplay");
    if (open != nullptr)
        mDisplay = open(display.c_str());
}

XClient::~XClient()
{
    // The connection is closed first, since the closing function belongs to the library that is
    // unloaded next.
    if (mDisplay != nullptr) {
        auto close = Symbol<int (*)(Display*)>(mLibrary, "XCloseDisplay");
        if (close != nullptr)
            close(static_cast<Display*>(mDisplay));
    }
    if (mLibrary != nullptr)
        ::dlclose(mLibrary);
}

// Sends the message a window manager sends when the user clicks the close button. A true result
// says that the event was sent, not that the application acted on it.
bool XClient::SendDeleteWindow(unsigned long window)
{
    if (mDisplay == nullptr)
        return false;
    Display* d = static_cast<Display*>(mDisplay);
    auto internAtom = Symbol<Atom (*)(Display*, const char*, Bool)>(mLibrary, "XInternAtom");
    auto sendEvent = Symbol<Status (*)(Display*, Window, Bool, long, XEvent*)>(mLibrary, "XSendEvent");
    auto flush = Symbol<int (*)(Display*)>(mLibrary, "XFlush");
    if (internAtom == nullptr || sendEvent == nullptr || flush == nullptr)
        return false;
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = internAtom(d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(internAtom(d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status ok = sendEvent(d, window, False, NoEventMask, &event);
    // Xlib buffers requests, so without the flush the event could stay in this process.
    flush(d);
    return ok != 0;
}

long XClient::ReadPixel(unsigned long window, int x, int y)
{
    if (mDisplay == nullptr)
        return -1;
    Display* d = static_cast<Display*>(mDisplay);
    auto getImage = Symbol<XImage* (*)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int)>(
        mLibrary, "XGetImage");
    if (getImage == nullptr)
        return -1;
    // The pixel has to lie inside a viewable window. Otherwise the server answers with an error,
    // and Xlib's default handler ends the process.
    XImage* image = getImage(d, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return -1;
    const unsigned long pixel = image->f.get_pixel(image, 0, 0);
    image->f.destroy_image(image);
    // The mask keeps the 24 colour bits, so a real pixel can never equal the -1 of a failed read.
    return static_cast<long>(pixel & 0xffffff);
}

std::vector<long> XClient::ReadRect(unsigned long window, int x, int y, int width, int height)
{
    std::vector<long> pixels;
    if (mDisplay == nullptr || width <= 0 || height <= 0)
        return pixels;
    Display* d = static_cast<Display*>(mDisplay);
    auto getImage = Symbol<XImage* (*)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int)>(
        mLibrary, "XGetImage");
    if (getImage == nullptr)
        return pixels;
    XImage* image = getImage(d, window, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return pixels;
    // Row by row from the top: with width 4, the pixel at column 1 of row 2 has index 2 x 4 + 1 =
    // 9. One request fetches the whole area, so the pixels belong to the same moment.
    pixels.reserve(size_t(width) * size_t(height));
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            pixels.push_back(static_cast<long>(image->f.get_pixel(image, column, row) & 0xffffff));
    image->f.destroy_image(image);
    return pixels;
}

// Children inherit the changed PATH, so this object has to exist before the child is launched. The
// script appends each of its arguments to a file as a line of its own.
StandInUrlOpener::StandInUrlOpener()
{
    mFolder = TempPath("opener");
    const char* path = std::getenv("PATH");
    // Copied, because the pointer from getenv may no longer be valid after setenv.
    mOldPath = path != nullptr ? path : "";
    testing_support::WriteFile(mFolder + "/xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" +
                                                          mFolder + "/opened\"; done\n");
    ::chmod((mFolder + "/xdg-open").c_str(), 0755);
    ::setenv("PATH", (mFolder + ":" + mOldPath).c_str(), 1);
}

StandInUrlOpener::~StandInUrlOpener()
{
    ::setenv("PATH", mOldPath.c_str(), 1);
    // The files go first, as rmdir removes only an empty folder.
    std::remove((mFolder + "/xdg-open").c_str());
    std::remove((mFolder + "/opened").c_str());
    ::rmdir(mFolder.c_str());
}

std::string StandInUrlOpener::Opened() const
{
    return testing_support::ReadFile(mFolder + "/opened");
}

// Returns the window's icon property as width, height and then the pixels, or an empty list if it
// cannot be read.
std::vector<unsigned long> XClient::ReadIcon(unsigned long window)
{
    std::vector<unsigned long> icon;
    if (mDisplay == nullptr)
        return icon;
    Display* d = static_cast<Display*>(mDisplay);
    auto internAtom = Symbol<Atom (*)(Display*, const char*, Bool)>(mLibrary, "XInternAtom");
    auto getProperty = Symbol<int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                                      unsigned long*, unsigned char**)>(mLibrary, "XGetWindowProperty");
    auto release = Symbol<int (*)(void*)>(mLibrary, "XFree");
    if (internAtom == nullptr || getProperty == nullptr || release == nullptr)
        return icon;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Long enough for a 256 x 256 icon and its two size values.
    const long kMaxLongs = 2 + 256 * 256;
    if (getProperty(d, window, internAtom(d, "_NET_WM_ICON", False), 0, kMaxLongs, False, AnyPropertyType, &type,
                    &format, &count, &after, &data) == Success &&
        data != nullptr) {
        // Format 32 properties come as longs, whatever their size.
        if (format == 32) {
            const unsigned long* values = reinterpret_cast<const unsigned long*>(data);
            // Copied before the release below, since the memory belongs to Xlib.
            icon.assign(values, values + count);
        }
        release(data);
    }
    return icon;
}

// Returns the matching lines without the prefix: "a: 1", "b", "a: 2" with prefix "a: " give "1"
// and "2". A last line without a line break counts too.
std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.compare(0, prefix.size(), prefix) == 0)
            lines.push_back(line.substr(prefix.size()));
        start = end + 1;
    }
    return lines;
}

// The search goes on one character after each match, so overlapping matches count: "aa" occurs
// twice in "aaa".
size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace shell_test
