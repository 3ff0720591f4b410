#pragma once

// What the transcription view's tests share: a main window for its notices, draft folders and
// records, a view built in both stages, subtitle files written and loaded.
#include "component/asrview/asrview.h"
#include "component/tables/subtablewidget.h"
#include "config/appglobal.h"
#include "server/engine/asrthread.h"
#include "server/steps/transcribestep.h"
#include "support/formpart.h"
#include "support/seamfakes.h"
#include "widgets/emptyview.h"

#include "kit/infobar.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QShortcut>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

namespace asrviewfixture {

// The main window the notices appear on, for the test's life.
struct MainWindow {
    MainWindow()
    {
        window.resize(1300, 820);
        appglobal.app_self = &window;
    }
    ~MainWindow() { appglobal.app_self = nullptr; }
    MainWindow(const MainWindow &) = delete;
    MainWindow &operator=(const MainWindow &) = delete;

    // The texts of the notice bars shown so far, oldest first.
    QStringList toasts(kit::InfoBarIcon severity = kit::InfoBarIcon::SUCCESS) const
    {
        QStringList texts;
        for (const kit::InfoBar *bar : window.findChildren<kit::InfoBar *>(Qt::FindDirectChildrenOnly)) {
            if (bar->severity() == severity)
                texts << bar->content();
        }
        return texts;
    }
    void clearToasts() { qDeleteAll(window.findChildren<kit::InfoBar *>(Qt::FindDirectChildrenOnly)); }

    QWidget window;
};

// What every view test starts from: a scratch folder, the main window and a message sink that
// confirms every question (a test changes its answer where it matters). Make one per test.
struct Session {
    QTemporaryDir tmp;
    MainWindow main;
    seamfakes::AnsweringMessageSink sink{1};
    ScopedMessageSink sinkScope{sink};
};

// A draft folder as the program makes one (32 hex digits inside the draft root, here `tmp`), so
// that the editors may delete the files their record names in it.
inline QString draftFolder(const QTemporaryDir &tmp, const QString &name)
{
    appglobal.draftdir = tmp.path();
    const QString folder =
        QDir(tmp.path()).filePath(QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5).toHex()));
    QDir().mkpath(folder);
    return folder;
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// SRT text of cues numbered from 1, one second each from second 1 on, with LF line ends.
inline QByteArray srtOf(const QStringList &texts)
{
    QByteArray out;
    for (int i = 0; i < texts.size(); ++i) {
        out += QByteArray::number(i + 1) + '\n';
        out += QStringLiteral("00:00:%1,000 --> 00:00:%1,900\n").arg(i + 1, 2, 10, QLatin1Char('0')).toUtf8();
        out += texts[i].toUtf8() + "\n\n";
    }
    return out;
}

// A draft record with its folder; the folder is made.
inline QVariantMap draftRecord(const QString &draftdir, const QString &vid = QStringLiteral("vid-1"))
{
    QDir().mkpath(draftdir);
    return {{QStringLiteral("vid"), vid},
            {QStringLiteral("draftdir"), draftdir},
            {QStringLiteral("audio_path"), QDir(draftdir).filePath(QStringLiteral("source.wav"))},
            {QStringLiteral("file_name"), QStringLiteral("会议录音")}};
}

// A view built as the pages build theirs: both stages, inside the main window.
inline std::unique_ptr<AsrView> makeView(MainWindow &main, const QVariantMap &record)
{
    auto view = std::make_unique<AsrView>(&main.window, record);
    view->_init_start();
    view->resize(1235, 620);
    return view;
}

// Loads a subtitle file the way the view does and waits for the grid to show it.
inline void load(AsrView &view, const QString &path)
{
    view._jiexi_srtfile(path);
    QTRY_VERIFY_WITH_TIMEOUT(!testsupport::formPart<kit::CardWidget>(view, "CardWidget_tables")->isHidden(), 3000);
}

// The view's shortcut for `keys`; null when it has none.
inline QShortcut *shortcut(const AsrView &view, const QString &keys)
{
    for (QShortcut *each : view.findChildren<QShortcut *>()) {
        if (each->key() == QKeySequence(keys))
            return each;
    }
    return nullptr;
}

inline QString cell(const AsrView &view, int row, int column = 2)
{
    const QTableWidgetItem *it = view.subtitle_table()->item(row, column);
    return it ? it->text() : QString();
}

// The texts the grid shows, top to bottom.
inline QStringList gridTexts(const AsrView &view)
{
    QStringList texts;
    for (int r = 0; r < view.subtitle_table()->rowCount(); ++r)
        texts << cell(view, r);
    return texts;
}

// Holds a step's worker thread before its next run begins, until release() or the
// end of the scope: the run is launched and its reports are the run's, so a test can speak for the
// worker or stop the run before it has begun. Declared after the page, so the hold ends first.
// The gate is shared with the worker: a released worker may still be waking inside acquire()
// when the hold (and the stack it stood on) is gone.
class HeldRun {
public:
    explicit HeldRun(TranscribeStep &step) : HeldRun(static_cast<QThread &>(step.asr())) {}
    explicit HeldRun(QThread &worker) : m_gate(std::make_shared<QSemaphore>())
    {
        m_hold = QObject::connect(
            &worker, &QThread::started, &worker,
            [gate = m_gate] {
                const std::shared_ptr<QSemaphore> held = gate;
                held->acquire();
            },
            Qt::DirectConnection);
    }
    ~HeldRun() { release(); }
    HeldRun(const HeldRun &) = delete;
    HeldRun &operator=(const HeldRun &) = delete;
    void release()
    {
        if (!m_hold)
            return;
        QObject::disconnect(m_hold);
        m_gate->release();
    }

private:
    std::shared_ptr<QSemaphore> m_gate;
    QMetaObject::Connection m_hold;
};

}  // namespace asrviewfixture
