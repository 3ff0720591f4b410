#include "platform/jobobject.h"

#include <QProcess>

#include <array>
#include <atomic>
#include <csignal>
#include <sys/prctl.h>
#include <sys/types.h>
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
        if (pid > 0)
            endChild(pid);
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
    for (auto &slot : g_children) {
        pid_t expected = pid;
        if (slot.compare_exchange_strong(expected, 0))
            return;
    }
}

}  // namespace

JobObject::JobObject()
    : m_active(installHandlers())
{
}

JobObject::~JobObject()
{
    endAll();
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
    // Once reaped its id may be reused by an unrelated process: drop it first.
    QObject::connect(process, &QProcess::finished, process, [pid] { forget(pid); }, Qt::DirectConnection);
    QObject::connect(process, &QObject::destroyed, [pid] { forget(pid); });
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
