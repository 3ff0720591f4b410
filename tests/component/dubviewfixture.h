#pragma once

// What the dubbing editor's tests share: the main window and message sink of the editors'
// tests, a draft with its folder, an editor built as the subtitle page builds its own, clips.
#include "component/asrviewfixture.h"
#include "component/steps/dubrunpresenter.h"
#include "component/tables/dubsubtablewidget.h"
#include "component/panels/dubpanel.h"
#include "component/dubview/dubview.h"
#include "config/appglobal.h"
#include "config/resourcesrc.h"
#include "engine/enginefixture.h"
#include "multimedia/simplemediaplaybar.h"
#include "support/formpart.h"
#include "server/steps/subtitlesavestep.h"
#include "utils/records/draftfiles.h"
#include "widgets/emptyview.h"

#include "kit/label.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace dubviewfixture {

using asrviewfixture::readFile;
using asrviewfixture::srtOf;
using asrviewfixture::writeFile;

inline QVariantMap dubRecord(const QString &draftdir, const QString &vid = QStringLiteral("dub-1"))
{
    QDir().mkpath(draftdir);
    return {{QStringLiteral("vid"), vid},
            {QStringLiteral("draftdir"), draftdir},
            {QStringLiteral("file_name"), QStringLiteral("talk")},
            {QStringLiteral("flow_srt_path"), QDir(draftdir).filePath(draftfiles::up_srt_path)}};
}

// The editor with its table, as the subtitle dubbing page builds it.
inline std::unique_ptr<DubView> makeEditor(asrviewfixture::MainWindow &main, const QVariantMap &record)
{
    auto view = std::make_unique<DubView>(&main.window, record);
    view->init_tables();
    view->resize(1212, 640);
    return view;
}

// The editor as makeEditor builds it, shown in the main window, which is shown too.
inline std::unique_ptr<DubView> makeShownEditor(asrviewfixture::MainWindow &main, const QVariantMap &record)
{
    auto view = makeEditor(main, record);
    main.window.show();
    view->show();
    return view;
}

// Parses the subtitle file into the editor and waits for the table to show it and for the
// segments read to be written (its save is told by a toast, which must not land in the test's own).
inline void loadSegments(DubView &view, const QString &srt)
{
    QVERIFY(view._load_segments(srt));
    QTRY_VERIFY_WITH_TIMEOUT(!testsupport::formPart<kit::CardWidget>(view, "CardWidget_tables")->isHidden(), 3000);
    QTRY_VERIFY(!view.save_queue()->pending() && !view.save_queue()->running());
}

// The row `row` dubbed into `clip`, as a run reports it.
inline void markDubbed(DubView &view, int row, const QString &clip)
{
    view.dub_panel()->dub_presenter().dub_row_dubbed(row, clip);
}

// The editor's parts the tests look at, found as the user sees them.
inline EmptyView *emptyView(const DubView &view) { return view.findChild<EmptyView *>(); }
inline QPlainTextEdit *typedText(const QWidget &page) { return page.findChild<QPlainTextEdit *>(QStringLiteral("PlainTextEdit")); }
inline QString draftList(const QVariantMap &record)
{
    return QDir(record.value(QStringLiteral("draftdir")).toString()).filePath(draftfiles::srt_dub_data);
}

// A tone of `seconds` as a WAV of the given rate.
inline QString makeClip(const QString &path, double seconds, int rate = 16000)
{
    const bool made = enginefixture::makeLavfi(
        path, QStringLiteral("sine=frequency=440:sample_rate=%1:duration=%2").arg(rate).arg(seconds), rate, 1);
    return made ? path : QString();
}

// What a job test prepares once: the program's icons, the stand-in engine, GPU inference (so no
// CPU notice) and a spoken 16 kHz voice sample in a folder of its own.
struct EngineRun {
    void setUp()
    {
        registerResources();
        enginefixture::useStandinEngine();
        appglobal.backend = QStringLiteral("cuda");
        const QString raw = dir.filePath(QStringLiteral("raw.wav"));
        voice16k = dir.filePath(QStringLiteral("voice16k.wav"));
        QVERIFY(enginefixture::makeSpeech(raw, QStringLiteral("this is my voice")));
        QVERIFY(enginefixture::to16k(raw, voice16k));
    }
    QTemporaryDir dir;
    QString voice16k;
};

// A plain window holding an editor above the finished-audio label and bar it was handed, as
// the dubbing pages hold theirs.
struct HostPage {
    explicit HostPage(QSize size) { window.resize(size); }
    template <typename Editor>
    Editor *host(Editor *editor)
    {
        auto *layout = new QVBoxLayout(&window);
        label = new kit::BodyLabel(QStringLiteral("配音音频"), &window);
        bar = new SimpleMediaPlayBar(&window);
        layout->addWidget(editor);
        layout->addWidget(label);
        layout->addWidget(bar);
        editor->_init_audiobar(bar, label);
        window.show();
        return editor;
    }
    QWidget window;
    kit::BodyLabel *label = nullptr;
    SimpleMediaPlayBar *bar = nullptr;
};

}  // namespace dubviewfixture
