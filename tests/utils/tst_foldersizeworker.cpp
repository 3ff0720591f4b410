/*
 * Runs the folder-size worker and the encoder choice against a shell script posing as ffmpeg, to
 * show that they end when a child hangs, a settings write is refused or a stop is asked for.
 * init() sends failure reports to a list and clears earlier results, so a test sees what its own
 * run published. The script writes its process id to a file, which tells the tests both that the
 * child has started and that it is gone.
 */
#include "config/appglobal.h"
#include "config/gui/failurehook.h"
#include "utils/media/cachetool.h"
#include "utils/settings/regsettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// The start-up's folder-size and encoder worker: its failures, its time limits and its stop.
class TestFolderSizeWorker : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void encoderChoiceEndsWithinItsTimeLimit_data();
    void encoderChoiceEndsWithinItsTimeLimit();
    void refusedSettingsWriteReachesFailureHook();
    void stoppedRunEndsAfterItsStepAndStoresNothing();

private:
    // A fake ffmpeg in an engine folder that appglobal points at; it writes its pid to `pidFile`.
    void installFakeFfmpeg(const QByteArray &script);
    QString pidFile() const { return m_dir.filePath(QStringLiteral("ffmpeg.pid")); }

    QTemporaryDir m_dir;
    QStringList m_reported;
};

namespace {

// The exec makes sleep take over the shell's process, so the id written is that of the sleeping
// program itself. Without it, killing the shell could leave sleep running.
const QByteArray kHang = "echo $$ > \"$VESK_FFMPEG_PID\"; exec sleep 600\n";

// A missing or empty pid file counts as not gone, so a script that never ran cannot pass for one
// that was ended. An ended child keeps its /proc entry until its parent collects it, so this also
// requires that it was waited for.
bool processGone(const QString &pidFile)
{
    QFile f(pidFile);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray pid = f.readAll().trimmed();
    return !pid.isEmpty() && !QFileInfo::exists(QStringLiteral("/proc/") + QString::fromLatin1(pid));
}

}  // namespace

void TestFolderSizeWorker::init()
{
    m_reported.clear();
    FailureHookDeps deps;
    deps.writeLog = [this](const QString &text) {
        m_reported << text;
        return std::optional<FailureLog>();
    };
    // These do nothing, so a reported failure opens no dialog or browser and does not end the test
    // process.
    deps.nativeMessage = [](const QString &, const QString &) {};
    deps.confirm = [](const QString &, const QString &) { return false; };
    deps.openUrl = [] {};
    deps.exitProcess = [](int) {};
    installFailureHook(deps);
    appglobal.UiReady = true;
    appglobal.set_chinese_fonts({});
    appglobal.set_video_encoder(std::nullopt);
    // A file left by an earlier run would look like a child that has already started.
    QFile::remove(pidFile());
    // The child process inherits the environment, which is how the script learns where to write
    // its id.
    qputenv("VESK_FFMPEG_PID", QFile::encodeName(pidFile()));
    RegWindowSettings.clearSettings();
}

void TestFolderSizeWorker::cleanup()
{
    appglobal.servicedir.clear();
    appglobal.UiReady = false;
    RegWindowSettings.clearSettings();
}

void TestFolderSizeWorker::installFakeFfmpeg(const QByteArray &script)
{
    const QString engine = m_dir.filePath(QStringLiteral("engine"));
    QDir().mkpath(engine + QStringLiteral("/ffmpeg"));
    QFile f(engine + QStringLiteral("/ffmpeg/ffmpeg"));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("#!/bin/sh\n" + script);
    // Closing flushes the script to disk, and Linux refuses to execute a file that is still open
    // for writing.
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    appglobal.servicedir = engine;
}

void TestFolderSizeWorker::encoderChoiceEndsWithinItsTimeLimit_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::newRow("encoder list hangs") << kHang;
    // Asked for -encoders first, the script lists one hardware encoder and exits without writing
    // an id. Any other call falls through to the hang, so here it is the trial that has to be cut
    // off.
    QTest::newRow("trial encode hangs")
        << QByteArray("case \"$1\" in -encoders) echo ' V....D h264_nvenc'; exit 0;; esac\n") + kHang;
}

void TestFolderSizeWorker::encoderChoiceEndsWithinItsTimeLimit()
{
    QFETCH(QByteArray, script);
    installFakeFfmpeg(script);
    QElapsedTimer timer;
    timer.start();
    const VideoEncoder chosen = utool::get_hw_video_encoder(300);
    // Far below the hung child's 600 s: the limit ended it.
    QVERIFY2(timer.elapsed() < 30000, qPrintable(QString::number(timer.elapsed())));
    // With no usable answer from ffmpeg the choice falls back to the software encoder.
    QCOMPARE(chosen.name, QStringLiteral("libx264"));
    QVERIFY(processGone(pidFile()));
}

void TestFolderSizeWorker::refusedSettingsWriteReachesFailureHook()
{
    // A store that refuses every write: the first size cannot be stored, and the run ends there.
    const QString store = RegWindowSettings.storeFile();
    QDir().mkpath(QFileInfo(store).absolutePath());
    QFile damaged(store);
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("{ not json");
    damaged.close();
    appglobal.servicedir = m_dir.path();

    getFolderSizeThread worker;
    worker.start();
    QVERIFY(worker.wait(30000));
    // wait() blocks this thread without running its event loop. QTRY_COMPARE runs the loop while
    // it polls, so a report queued to this thread can still arrive.
    QTRY_COMPARE(m_reported.size(), 1);
    QVERIFY2(m_reported.first().contains(store), qPrintable(m_reported.first()));
    // The size had already reached appglobal when storing it failed; the empty fonts and encoder
    // show that the later steps did not run.
    QVERIFY(appglobal.modelsize().endsWith(QStringLiteral(" B")) || appglobal.modelsize().endsWith(QStringLiteral("KB")));
    QVERIFY(appglobal.chinese_fonts().isEmpty());
    QVERIFY(!appglobal.video_encoder());
    QFile::remove(store);
}

void TestFolderSizeWorker::stoppedRunEndsAfterItsStepAndStoresNothing()
{
    installFakeFfmpeg(kHang);
    getFolderSizeThread worker(nullptr, 1000);
    worker.start();
    // A new QFileInfo is made for each poll, since an existing one may keep the size it read
    // first.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(pidFile()).size() > 0, 30000);  // in the encoder step
    QVERIFY(worker.stopAndWait(10000));
    QVERIFY(!appglobal.video_encoder());
    QVERIFY(processGone(pidFile()));
    // A requested stop is not a failure, so nothing may reach the hook.
    QVERIFY(m_reported.isEmpty());
}

QTEST_MAIN(TestFolderSizeWorker)
#include "tst_foldersizeworker.moc"
