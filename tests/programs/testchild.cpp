// Child program the tests start: a fake launcher or main program, a holder of the single-instance lock,
// a host of the job object whose registered child, with the child's whole process group, must end
// with it (among them the media helpers' ffmpeg runs and the local language-model server), also
// after its watchdog was killed, a process that ignores SIGTERM,
// and a writer of settings beside another one.
#include "childsites.h"
#include "config/jobrunner.h"
#include "platform/singleinstance.h"
#include "platform/startupenv.h"
#include "utils/settings/regsettings.h"
#include "utils/web/llamaclientthread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

// Writes its working folder and arguments, and with VESK_FAKE_PARENT_OUT the id of its parent.
int recordArguments(const QStringList &arguments)
{
    if (qEnvironmentVariableIsSet("VESK_FAKE_PARENT_OUT")) {
        QFile parent(qEnvironmentVariable("VESK_FAKE_PARENT_OUT"));
        if (!parent.open(QIODevice::WriteOnly))
            return 2;
        parent.write(QByteArray::number(platform::parentProcessId()));
    }
    QFile out(qEnvironmentVariable("VESK_FAKE_LAUNCHER_OUT"));
    if (!out.open(QIODevice::WriteOnly))
        return 2;
    out.write((QStringList{QDir::currentPath()} + arguments).join(QLatin1Char('\n')).toUtf8());
    return 0;
}

int holdLock(const QString &name, const QString &folder)
{
    platform::SingleInstanceLock lock(name, folder);
    std::printf("%d\n", static_cast<int>(lock.state()));
    std::fflush(stdout);
    for (;;)
        QThread::sleep(1);
}

// Lets the test look at the running host before it ends: the end of standard input is the sign.
void awaitGo()
{
    while (std::getchar() != EOF) {
    }
}

int hostJob(const QString &how)
{
    // Left undeleted on purpose: only the job object may end the child.
    auto *sleeper = new QProcess;
    if (how != QLatin1String("unregistered"))
        global_job_manager.prepare(sleeper);
    sleeper->start(QStringLiteral("sleep"), {QStringLiteral("300")});
    if (!sleeper->waitForStarted())
        return 2;
    if (how != QLatin1String("unregistered"))
        global_job_manager.registerProcess(sleeper);
    std::printf("%lld %lld\n", static_cast<long long>(sleeper->processId()),
                static_cast<long long>(global_job_manager.watchdogProcessId()));
    std::fflush(stdout);
    if (how != QLatin1String("wait"))
        awaitGo();
    if (how == QLatin1String("abort"))
        std::abort();
    if (how == QLatin1String("segv"))
        std::raise(SIGSEGV);
    if (how == QLatin1String("wait")) {
        for (;;)
            QThread::sleep(1);
    }
    return 0;
}

// Starts and registers a child that starts a member of its own process group (which then waits or
// exits, as `then` says); the member's process id, empty when something failed.
QByteArray startGroupLeader(const QString &then)
{
    // Left undeleted on purpose: only the job object may end the child.
    auto *leader = new QProcess;
    global_job_manager.prepare(leader);
    leader->start(QCoreApplication::applicationFilePath(), {QStringLiteral("group-member"), then});
    if (!leader->waitForStarted())
        return {};
    global_job_manager.registerProcess(leader);
    if (!leader->canReadLine() && !leader->waitForReadyRead(10000))
        return {};
    const QByteArray member = leader->readLine().trimmed();
    if (then == QLatin1String("exit") && !leader->waitForFinished(10000))
        return {};
    return member;
}

// A registered child that starts a member of its own process group, as yt-dlp starts ffmpeg.
// With "leader-exits" the child ends first and is reaped, leaving the member in the group.
int hostJobGroup(const QString &how)
{
    const QByteArray member =
        startGroupLeader(how == QLatin1String("leader-exits") ? QStringLiteral("exit") : QStringLiteral("wait"));
    if (member.isEmpty())
        return 2;
    std::printf("%s %lld\n", member.constData(), static_cast<long long>(global_job_manager.watchdogProcessId()));
    std::fflush(stdout);
    if (how == QLatin1String("exit")) {
        awaitGo();
        return 0;
    }
    for (;;)
        QThread::sleep(1);
}

// Announces its watchdog; once the test has killed it (a line on standard input), registers a
// child that starts a member of its own group, waits for the new watchdog and announces the member
// and that watchdog, then waits to be killed.
int hostAfterWatchdogKilled()
{
    const qint64 first = global_job_manager.watchdogProcessId();
    std::printf("%lld\n", static_cast<long long>(first));
    std::fflush(stdout);
    for (int c = 0; (c = std::getchar()) != '\n';) {
        if (c == EOF)
            return 2;
    }
    const QByteArray member = startGroupLeader(QStringLiteral("wait"));
    if (member.isEmpty())
        return 2;
    QDeadlineTimer deadline(10000);
    qint64 now = 0;
    while ((now = global_job_manager.watchdogProcessId()) == first || now == 0) {
        if (deadline.hasExpired())
            return 2;
        QThread::msleep(10);
    }
    std::printf("%s %lld\n", member.constData(), static_cast<long long>(now));
    std::fflush(stdout);
    for (;;)
        QThread::sleep(1);
}

// Starts a sleeper in this process's group, unknown to any job object, then waits or exits.
int startGroupMember(const QString &then)
{
    // Left undeleted on purpose: it must outlive this process.
    auto *member = new QProcess;
    member->start(QStringLiteral("sleep"), {QStringLiteral("300")});
    if (!member->waitForStarted())
        return 2;
    std::printf("%lld\n", static_cast<long long>(member->processId()));
    std::fflush(stdout);
    if (then == QLatin1String("exit"))
        return 0;
    for (;;)
        QThread::sleep(1);
}

int ignoreTerm()
{
    std::signal(SIGTERM, SIG_IGN);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;)
        QThread::sleep(1);
}

int writeSettings(const QString &prefix, int count)
{
    for (int i = 0; i < count; ++i) {
        QString error;
        if (!RegWindowSettings.setValue(prefix + QString::number(i), i, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 2;
        }
    }
    return 0;
}

// Runs one media place on a source that delivers nothing, until it is killed from outside.
int hostSite(const QString &name, const QString &source, const QString &out_dir)
{
    childsites::run(name, source, out_dir, nullptr);
    return 3;
}

// Runs the local language-model job on a server still loading its model, until killed from outside.
int hostLlama(const QString &server, const QString &model)
{
    llamaClientThread job;
    job.server_path = server;
    job.model_path = model;
    job.ready_timeout = 300;
    job.start();
    job.wait();
    return 3;
}

}  // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    const QString mode = arguments.value(0);
    if (mode == QLatin1String("hold-lock"))
        return holdLock(arguments.value(1), arguments.value(2));
    if (mode == QLatin1String("job"))
        return hostJob(arguments.value(1));
    if (mode == QLatin1String("job-group"))
        return hostJobGroup(arguments.value(1));
    if (mode == QLatin1String("job-watchdog-killed"))
        return hostAfterWatchdogKilled();
    if (mode == QLatin1String("group-member"))
        return startGroupMember(arguments.value(1));
    if (mode == QLatin1String("ignore-term"))
        return ignoreTerm();
    if (mode == QLatin1String("write-settings"))
        return writeSettings(arguments.value(1), arguments.value(2).toInt());
    if (mode == QLatin1String("site"))
        return hostSite(arguments.value(1), arguments.value(2), arguments.value(3));
    if (mode == QLatin1String("llama"))
        return hostLlama(arguments.value(1), arguments.value(2));
    return recordArguments(arguments);
}
