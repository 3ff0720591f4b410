// Starts a program and reports how long its first top-level window took to be mapped, counted
// from just before the program was started, and its resident memory after it has idled.
// Usage: vesk_startwatch <idle seconds> [NAME=VALUE ...] <program> [arguments...]
// The assignments are added to the program's environment, as env(1) does.
// Prints "mapped_ms=<ms> rss_kib=<KiB>" on success; exit status 1 when no window appeared.
// Needs an X display without a window manager (Xvfb), so top-level windows are children of the root.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

extern char **environ;

namespace {

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

long windowPid(Display *display, Window window)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None)
        return -1;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && count == 1 && format == 32)
        pid = long(*reinterpret_cast<unsigned long *>(data));
    if (data)
        XFree(data);
    return pid;
}

long rssKib(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

bool exited(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

void endChild(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        if (exited(pid))
            return;
        usleep(100 * 1000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Waits for the next event up to `ms`; false on time-out.
bool nextEvent(Display *display, XEvent &event, int ms)
{
    if (XPending(display) == 0) {
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        if (poll(&fd, 1, ms) <= 0)
            return false;
    }
    XNextEvent(display, &event);
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <idle seconds> [NAME=VALUE ...] <program> [arguments...]\n", argv[0]);
        return 2;
    }
    const double idleSeconds = std::atof(argv[1]);
    std::vector<char *> environment;
    int first = 2;
    for (; first < argc && std::strchr(argv[first], '=') && argv[first][0] != '/'; ++first)
        environment.push_back(argv[first]);
    if (first == argc) {
        std::fprintf(stderr, "startwatch: no program\n");
        return 2;
    }
    for (char **entry = environ; *entry; ++entry)
        environment.push_back(*entry);
    environment.push_back(nullptr);
    char *const program = argv[first];
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "startwatch: no X display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    const double started = nowMs();
    pid_t pid = 0;
    if (posix_spawn(&pid, program, nullptr, nullptr, argv + first, environment.data()) != 0) {
        std::fprintf(stderr, "startwatch: cannot start %s\n", program);
        return 2;
    }
    double mapped = -1;
    constexpr double kGiveUpMs = 30000;
    while (mapped < 0 && nowMs() - started < kGiveUpMs) {
        XEvent event;
        if (!nextEvent(display, event, 20)) {
            if (exited(pid))
                break;
            continue;
        }
        if (event.type != MapNotify || event.xmap.override_redirect)
            continue;
        const double at = nowMs();
        if (windowPid(display, event.xmap.window) == long(pid))
            mapped = at - started;
    }
    if (mapped < 0) {
        std::fprintf(stderr, "startwatch: no window of %s was mapped\n", program);
        endChild(pid);
        return 1;
    }
    const double idleUntil = nowMs() + idleSeconds * 1000.0;
    while (nowMs() < idleUntil) {
        XEvent event;
        nextEvent(display, event, 50);
    }
    const long rss = rssKib(pid);
    endChild(pid);
    XCloseDisplay(display);
    std::printf("mapped_ms=%.1f rss_kib=%ld\n", mapped, rss);
    return 0;
}
