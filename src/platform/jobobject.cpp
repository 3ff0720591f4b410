#include "platform/jobobject.h"

#include <QProcess>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

// Fixed slots so the signal handler can read them without locks or allocation.
constexpr int kSlots = 512;
std::array<std::atomic<pid_t>, kSlots> g_children{};
std::atomic<bool> g_handlersInstalled{false};

constexpr std::array kFatalSignals = {SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGABRT, SIGBUS,
                                      SIGFPE, SIGSEGV, SIGPIPE, SIGTERM, SIGXCPU, SIGXFSZ};
struct sigaction g_previous[NSIG];

// What the program tells its watchdog: one fixed-size record per send, so that records from
// several threads never interleave.
struct Note {
    std::int32_t kind;
    std::int32_t pid;
};
constexpr std::int32_t kAdd = 1;
constexpr std::int32_t kForget = 2;
// The watchdog's parent-death signal; it only wakes the watchdog to look at its parent.
constexpr int kParentGone = SIGHUP;

std::atomic<bool> g_watchdogStarted{false};
std::atomic<int> g_watchdogFd{-1};
std::atomic<pid_t> g_watchdogPid{0};
// Orders a watchdog's replacement with the registrations and the forgetting of children, so the
// new watchdog learns every live child and none that was reaped meanwhile.
std::mutex g_watchdogLock;
// The thread that notices the watchdog's end and starts a new one; woken through the eventfd to
// stop. Never destroyed while it runs: a program that ends without the job object's destructor
// just takes it along.
std::thread *g_supervisor = nullptr;
int g_supervisorWake = -1;

// Async-signal-safe; never blocks the program on its watchdog, and a gone watchdog raises no SIGPIPE.
void tellWatchdog(std::int32_t kind, pid_t pid)
{
    const int fd = g_watchdogFd.load();
    if (fd < 0 || pid <= 0)
        return;
    const int savedErrno = errno;
    const Note note{kind, static_cast<std::int32_t>(pid)};
    while (::send(fd, &note, sizeof note, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno == EINTR) {
    }
    errno = savedErrno;
}

void endChild(pid_t pid)
{
    // A prepared child leads its own group; an unprepared one is ended alone.
    if (::kill(-pid, SIGKILL) != 0)
        ::kill(pid, SIGKILL);
}

void endAllChildren()
{
    for (auto &slot : g_children) {
        const pid_t pid = slot.exchange(0);
        if (pid > 0) {
            endChild(pid);
            // Ended here: once reaped the id may belong to another program, so the watchdog drops it.
            tellWatchdog(kForget, pid);
        }
    }
}

void onFatalSignal(int sig, siginfo_t *info, void *context)
{
    endAllChildren();
    const struct sigaction &previous = g_previous[sig];
    if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
        previous.sa_sigaction(sig, info, context);
        return;
    }
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN && previous.sa_handler) {
        previous.sa_handler(sig);
        return;
    }
    if (previous.sa_handler == SIG_IGN)
        return;
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

bool installHandlers()
{
    bool expected = false;
    if (!g_handlersInstalled.compare_exchange_strong(expected, true))
        return true;
    bool ok = true;
    for (int sig : kFatalSignals) {
        struct sigaction action {};
        action.sa_sigaction = onFatalSignal;
        action.sa_flags = SA_SIGINFO | SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        ok = ::sigaction(sig, &action, &g_previous[sig]) == 0 && ok;
        // An ignored broken pipe stays ignored; it is no reason to end the program.
        if (sig == SIGPIPE && g_previous[sig].sa_handler == SIG_IGN)
            ::sigaction(sig, &g_previous[sig], nullptr);
    }
    return ok;
}

void forget(pid_t pid)
{
    const std::lock_guard lock(g_watchdogLock);
    // The watchdog hears of every reaped child, also of one endAll already dropped here.
    tellWatchdog(kForget, pid);
    for (auto &slot : g_children) {
        pid_t expected = pid;
        if (slot.compare_exchange_strong(expected, 0))
            return;
    }
}

// Keeps a descriptor off standard input, output and error, which the watchdog points at /dev/null.
int aboveStdio(int fd)
{
    if (fd > STDERR_FILENO)
        return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    return moved;
}

void onParentGone(int) {}

// What /proc/<pid>/cmdline shows: the program's argument strings, found through argv[0].
struct ArgumentArea {
    char *start = nullptr;
    std::size_t length = 0;
};

// Empty unless argv[0] still starts the area the kernel reports.
ArgumentArea argumentArea()
{
    char *start = program_invocation_name;
    const int fd = start ? ::open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC) : -1;
    if (fd < 0)
        return {};
    std::size_t length = 0;
    bool same = true;
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        // Byte by byte, so nothing past the first difference is read.
        for (ssize_t i = 0; i < got && same; ++i)
            same = start[length + static_cast<std::size_t>(i)] == chunk[i];
        if (!same)
            break;
        length += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return same && length > 1 ? ArgumentArea{start, length} : ArgumentArea{};
}

// A name of its own in the process list, so that ending processes by the program's name (and
// counting them) never takes the watchdog for another copy of the program.
void renameWatchdog(const ArgumentArea &area)
{
    static constexpr char kName[] = "vesk-watchdog";
    ::prctl(PR_SET_NAME, kName);
    if (!area.start)
        return;
    for (std::size_t i = 0; i < area.length; ++i)
        area.start[i] = '\0';
    // The area's last byte stays NUL, which the kernel takes as plain arguments.
    for (std::size_t i = 0; i + 1 < area.length && i + 1 < sizeof kName; ++i)
        area.start[i] = kName[i];
}

// The watchdog: a fork of the program that never execs, so only async-signal-safe calls from here.
[[noreturn]] void watchdogMain(int fd, pid_t parent, const ArgumentArea &arguments)
{
    renameWatchdog(arguments);
    // Renamed: the program may go on (ending processes by its name must never meet the watchdog).
    const char ready = 1;
    ::send(fd, &ready, 1, MSG_NOSIGNAL);
    // Its own group: a signal to the program's group (a terminal's Ctrl-C, kill -9 -<group>)
    // leaves it to clean up after the program.
    ::setpgid(0, 0);
    // Holds no stream or descriptor of the program open: a reader waiting for the end of the
    // program's output is not kept waiting by the watchdog.
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
    }
    const bool belowClosed = fd == STDERR_FILENO + 1 || ::close_range(STDERR_FILENO + 1, fd - 1, 0) == 0;
    if (!belowClosed || ::close_range(fd + 1, ~0U, 0) != 0) {
        for (int other = STDERR_FILENO + 1; other < 65536; ++other) {
            if (other != fd)
                ::close(other);
        }
    }
    // The program's handlers belong to the program.
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction current {};
        if (::sigaction(sig, nullptr, &current) != 0)
            continue;
        const bool handled = (current.sa_flags & SA_SIGINFO) ? current.sa_sigaction != nullptr
                                                             : (current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN);
        if (handled) {
            struct sigaction reset {};
            reset.sa_handler = SIG_DFL;
            ::sigaction(sig, &reset, nullptr);
        }
    }
    struct sigaction wake {};
    wake.sa_handler = onParentGone;
    sigemptyset(&wake.sa_mask);
    ::sigaction(kParentGone, &wake, nullptr);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, kParentGone);
    ::sigprocmask(SIG_SETMASK, &blocked, nullptr);
    sigset_t waiting;
    sigemptyset(&waiting);
    // The end of the socket is the sign that counts; the parent-death signal is a second one
    // for a socket end that a forked but not yet exec'd process still holds.
    ::prctl(PR_SET_PDEATHSIG, kParentGone);

    pid_t groups[kSlots] = {};
    Note note{};
    std::size_t have = 0;
    // The parent id stays while any thread of the program lives, so a check is exact.
    while (::getppid() == parent) {
        struct pollfd readable {fd, POLLIN, 0};
        if (::ppoll(&readable, 1, nullptr, &waiting) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        const ssize_t got = ::recv(fd, reinterpret_cast<char *>(&note) + have, sizeof note - have, MSG_DONTWAIT);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            break;
        }
        have += static_cast<std::size_t>(got);
        if (have < sizeof note)
            continue;
        have = 0;
        const pid_t pid = note.pid;
        if (pid <= 1)
            continue;
        pid_t *freeSlot = nullptr;
        bool known = false;
        for (pid_t &slot : groups) {
            if (slot == pid) {
                if (note.kind == kForget)
                    slot = 0;
                known = true;
                break;
            }
            if (slot == 0 && !freeSlot)
                freeSlot = &slot;
        }
        if (note.kind == kAdd && !known && freeSlot)
            *freeSlot = pid;
    }
    // The program is gone or done: what it still had registered is still its own, because
    // the program had not reaped it (each reaped child was forgotten above).
    for (const pid_t pid : groups) {
        if (pid > 1)
            endChild(pid);
    }
    ::_exit(0);
}

struct Watchdog {
    pid_t pid = 0;
    int fd = -1;  // the program's end of the socket
};

// Forks a watchdog; {0, -1} when it could not.
Watchdog forkWatchdog()
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return {};
    const int programEnd = aboveStdio(ends[0]);
    const int watchdogEnd = aboveStdio(ends[1]);
    if (programEnd < 0 || watchdogEnd < 0) {
        ::close(programEnd);
        ::close(watchdogEnd);
        return {};
    }
    const ArgumentArea arguments = argumentArea();
    const pid_t parent = ::getpid();
    // No signal reaches the fork before it has put the program's handlers aside.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(programEnd);
        watchdogMain(watchdogEnd, parent, arguments);
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::close(watchdogEnd);
    if (pid < 0) {
        ::close(programEnd);
        return {};
    }
    // Bounded: a watchdog that cannot report still runs and still guards.
    struct pollfd renamed {programEnd, POLLIN, 0};
    if (::poll(&renamed, 1, 1000) == 1) {
        char ready = 0;
        ::recv(programEnd, &ready, 1, MSG_DONTWAIT);
    }
    return {pid, programEnd};
}

void startWatchdog()
{
    bool expected = false;
    if (!g_watchdogStarted.compare_exchange_strong(expected, true))
        return;
    const Watchdog started = forkWatchdog();
    g_watchdogPid = started.pid;
    g_watchdogFd = started.fd;
}

// The watchdog has gone (killed from outside): it is reaped, a new one takes its place under the
// same descriptor number, and it learns every child still registered. False when none could be
// started.
bool replaceWatchdog()
{
    const std::lock_guard lock(g_watchdogLock);
    if (const pid_t gone = g_watchdogPid.exchange(0); gone > 0) {
        // Its socket closed as it ended; bounded, in case it closed it and lingers.
        for (int waited = 0; waited < 2000; waited += 10) {
            const pid_t reaped = ::waitpid(gone, nullptr, WNOHANG);
            if (reaped == gone || (reaped < 0 && errno != EINTR))
                break;
            const timespec slice{0, 10 * 1000 * 1000};
            ::nanosleep(&slice, nullptr);
        }
    }
    const Watchdog started = forkWatchdog();
    if (started.pid <= 0)
        return false;
    const int fd = g_watchdogFd.load();
    // Senders that read the old number reach the new watchdog, never another file.
    if (fd >= 0 && ::dup3(started.fd, fd, O_CLOEXEC) == fd)
        ::close(started.fd);
    else
        g_watchdogFd = started.fd;
    for (const auto &slot : g_children) {
        if (const pid_t pid = slot.load(); pid > 0)
            tellWatchdog(kAdd, pid);
    }
    // Known from now on, with every child it guards.
    g_watchdogPid = started.pid;
    return true;
}

// Waits for the end of the watchdog's socket, which comes with the watchdog's own end, and
// replaces it; until `wake` is written.
void superviseWatchdog(int wake)
{
    // Without a watchdog (none could be started) a new try comes after a pause.
    constexpr int kRetryMs = 1000;
    bool retry = false;
    for (;;) {
        const int fd = g_watchdogFd.load();
        const bool watching = fd >= 0 && !retry;
        struct pollfd watched[2] = {{wake, POLLIN, 0}, {fd, POLLRDHUP, 0}};
        const int ready = ::poll(watched, watching ? 2 : 1, watching ? -1 : kRetryMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (watched[0].revents != 0)
            return;
        if (!watching || (watched[1].revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0)
            retry = !replaceWatchdog();
    }
}

void startSupervisor()
{
    g_supervisorWake = ::eventfd(0, EFD_CLOEXEC);
    if (g_supervisorWake < 0)
        return;
    g_supervisor = new std::thread(superviseWatchdog, g_supervisorWake);
}

void stopSupervisor()
{
    if (!g_supervisor)
        return;
    const std::uint64_t one = 1;
    while (::write(g_supervisorWake, &one, sizeof one) < 0 && errno == EINTR) {
    }
    g_supervisor->join();
    delete g_supervisor;
    g_supervisor = nullptr;
    ::close(g_supervisorWake);
    g_supervisorWake = -1;
}

void stopWatchdog()
{
    const int fd = g_watchdogFd.exchange(-1);
    const pid_t pid = g_watchdogPid.exchange(0);
    if (fd < 0 || pid <= 0)
        return;
    // Only shut down, not closed: a sender that read the descriptor just before can never reach
    // another file that got its number.
    ::shutdown(fd, SHUT_WR);
    // The watchdog ends its groups and exits at once; bounded, in case it was stopped from outside.
    constexpr int kSliceMs = 10;
    constexpr int kWaitMs = 2000;
    for (int waited = 0; waited < kWaitMs; waited += kSliceMs) {
        const pid_t reaped = ::waitpid(pid, nullptr, WNOHANG);
        if (reaped == pid || (reaped < 0 && errno != EINTR))
            return;
        const timespec slice{0, kSliceMs * 1000 * 1000};
        ::nanosleep(&slice, nullptr);
    }
}

}  // namespace

JobObject::JobObject()
{
    // Forked before the handlers are installed, so the watchdog never runs them.
    startWatchdog();
    m_active = installHandlers();
    startSupervisor();
}

JobObject::~JobObject()
{
    // The watchdog's end that follows is no reason for a new one.
    stopSupervisor();
    endAll();
    stopWatchdog();
}

qint64 JobObject::watchdogProcessId() const
{
    return g_watchdogPid.load();
}

void JobObject::prepare(QProcess *process) const
{
    if (!process)
        return;
    const pid_t parent = ::getpid();
    process->setChildProcessModifier([parent] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have died before the death signal was armed.
        if (::getppid() != parent)
            ::_exit(127);
    });
}

void JobObject::registerProcess(QProcess *process)
{
    if (!process)
        return;
    const pid_t pid = static_cast<pid_t>(process->processId());
    if (pid <= 0 || process->state() == QProcess::NotRunning)
        return;
    {
        const std::lock_guard lock(g_watchdogLock);
        for (auto &slot : g_children) {
            if (slot.load() == pid)
                return;
        }
        bool stored = false;
        for (auto &slot : g_children) {
            pid_t expected = 0;
            if (slot.compare_exchange_strong(expected, pid)) {
                stored = true;
                break;
            }
        }
        if (!stored)
            return;
        tellWatchdog(kAdd, pid);
    }
    // Once reaped its id may be reused by an unrelated process: drop it first.
    QObject::connect(process, &QProcess::finished, process, [pid] { forget(pid); }, Qt::DirectConnection);
    QObject::connect(process, &QObject::destroyed, [pid] { forget(pid); });
    // Registered from another thread, it may have been reaped before the connections were made.
    if (process->state() == QProcess::NotRunning)
        forget(pid);
}

void JobObject::endProcess(QProcess *process)
{
    if (!process || process->state() == QProcess::NotRunning)
        return;
    const pid_t pid = static_cast<pid_t>(process->processId());
    if (pid > 0)
        endChild(pid);
}

void JobObject::endAll()
{
    endAllChildren();
}

}  // namespace platform
