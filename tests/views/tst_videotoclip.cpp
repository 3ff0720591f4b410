// The silence-clipping page end to end: a stored draft of a video with speech and pauses is
// opened, detected by the stand-in engine, stopped, detected again, exported without its silent
// stretches and opened again, over a real database in the test's data folder.
#include "bus/videosbus.h"
#include "support/formpart.h"
#include "component/videoview/savevideobox.h"
#include "component/videoview/savevideowidget.h"
#include "config/appglobal.h"
#include "engine/enginefixture.h"
#include "multimedia/standardmediaplaybar.h"
#include "support/exportfixture.h"
#include "support/fakemediaplayer.h"
#include "support/mediafixtures.h"
#include "support/processtree.h"
#include "support/screenshot.h"
#include "support/seamfakes.h"
#include "support/testsupport.h"
#include "utils/database/dbdatabase.h"
#include "utils/messages/dialogrunner.h"
#include "views/videos/view/clipvideoview.h"
#include "views/videos/view/videotoclip.h"

#include "kit/infobar.h"
#include "kit/videowidget.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using testsupport::formPart;

QStringList logLines(const QObject &page)
{
    QStringList lines = formPart<QPlainTextEdit>(page, "PlainTextEdit")->toPlainText().split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = line.section(QStringLiteral("] "), 1);  // without the time stamp
    return lines;
}

// Runs the export dialog as the user would: screenshots, then the export into `folder`, then
// closing it; keeps what went wrong and where the video went.
class ExportingRunner final : public DialogRunner {
public:
    int exec(QDialog &dialog) override
    {
        ++runs;
        auto *ui = dialog.findChild<savevideo::uiWidget *>();
        if (!ui) {
            problems << QStringLiteral("no export panel");
            return 0;
        }
        dialog.resize(dialog.parentWidget()->size());
        dialog.show();
        testsupport::saveThemedScreenshots(dialog, QStringLiteral("videotoclip-export"));
        ui->LineEdit->setText(folder);
        ui->PrimaryPushButton->click();
        if (!QTest::qWaitFor([ui] { return !ui->is_exporting(); }, 180000))
            problems << QStringLiteral("export did not end");
        status = ui->CaptionLabel_9->text();
        outpath = ui->outpath.value_or(QString());
        dialog.close();
        return 0;
    }
    QString folder;
    QString status;
    QString outpath;
    QStringList problems;
    int runs = 0;
};

}  // namespace

class TestVideoToClip : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void refusals_data();
    void refusals();
    void opensTheStoredRecordAndFillsItsViewLater();
    void backOnlyWhenIdle();
    void detectStopRerunExportAndReopen();

private:
    QVariantMap storeDraft(const QString &vid);
    QTemporaryDir m_dir{testsupport::testHome() + QStringLiteral("/clippageXXXXXX")};
    QString m_video;
    double m_seconds = 0;
    QWidget m_window;
    QMetaObject::Connection m_homePage;
};

void TestVideoToClip::initTestCase()
{
    enginefixture::useStandinEngine();
    appglobal.APPDATA = qEnvironmentVariable("VESKAI_APPDATA") + QStringLiteral("/VeskAI");
    QVERIFY(VeskAIDBDatabase::construct());
    QVERIFY(DbDatabse().db_path.startsWith(appglobal.APPDATA));
    DbDatabse().clear_all_videos();  // the data folder outlives a run
    kit::VideoWidget::setPlayBarFactory([](QWidget *parent) { return new StandardMediaPlayBar(parent); });
    kit::setMediaPlayerFactory([](QObject *parent) { return new testsupport::FakeMediaPlayer(parent); });
    appglobal.outputs = m_dir.filePath(QStringLiteral("outputs"));
    appglobal.set_video_encoder(std::nullopt);
    m_video = m_dir.filePath(QStringLiteral("talk.mp4"));
    QVERIFY(mediafixtures::makeSpeechVideo(m_video, QStringLiteral("hello there, this is a test of the cut"), 2.0));
    m_seconds = exportfixture::duration_of(m_video);
    QVERIFY(m_seconds > 8);
    m_window.resize(1300, 900);
    m_window.show();
    appglobal.app_self = &m_window;
    // The video home page's part of the change triple: the editor's change goes into the table.
    m_homePage = connect(&videosBus, &VideosSignalBus::up_home_dbdata, this,
                         [](const QString &vid, const QString &field, const QVariant &value) {
                             DbDatabse().update_video(vid, {{field, value}});
                         });
}

void TestVideoToClip::cleanup()
{
    qunsetenv("VESK_ENGINE_FAIL");
    qunsetenv("VESK_ENGINE_SLOW_MS");
    qDeleteAll(m_window.findChildren<kit::InfoBar *>());
}

// A new clipping draft as the home page stores it; gives the record the tool card hands over.
QVariantMap TestVideoToClip::storeDraft(const QString &vid)
{
    const QString folder = m_dir.filePath(vid);
    QDir().mkpath(folder);
    const QVariantMap info{{"file_path", m_video}, {"base_name", "talk.mp4"}, {"title", "talk"},
                           {"draftdir", folder}, {"fenbianlv", "320x240"}, {"duration", m_seconds},
                           {"strtime", "00:10"}};
    const QVariantMap flowdata{{"flow_name", "video_to_clip"}, {"flow_title", "视频静音剪辑"}};
    DraftRecord record;
    record.vid = vid;
    record.title = QStringLiteral("talk");
    record.info = info;
    record.flowdata = flowdata;
    if (DbDatabse().add_video(record) < 0)
        return {};
    QVariantMap handed = info;
    handed.insert(flowdata);
    handed.insert(QStringLiteral("vid"), vid);
    return handed;
}

void TestVideoToClip::refusals_data()
{
    QTest::addColumn<QString>("vid");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty vid") << QString() << "数据不存在，错误码：db-00001";
    QTest::newRow("not stored") << "0123456789abcdef0123456789abcdef" << "数据不存在，错误码：db-00002";
}

void TestVideoToClip::refusals()
{
    QFETCH(QString, vid);
    QFETCH(QString, message);
    const QVariantMap handed = storeDraft(QStringLiteral("refused"));
    seamfakes::AnsweringMessageSink sink;
    const ScopedMessageSink scope(sink);
    VideoToClip page(&m_window, handed);
    QVERIFY(!page.init_iteminfo(vid));
    QCOMPARE(sink.runs, 1);
    QCOMPARE(sink.content, message);
    QCOMPARE(page.item, handed);
    // No load follows.
    QTest::qWait(400);
    QCOMPARE(page._ClipVideoView->vid, QStringLiteral("0"));
    DbDatabse().delete_video(QStringLiteral("refused"));
}

void TestVideoToClip::opensTheStoredRecordAndFillsItsViewLater()
{
    const QVariantMap handed = storeDraft(QStringLiteral("stored"));
    QFile(m_dir.filePath(QStringLiteral("stored/video_clip_json.json"))).open(QIODevice::WriteOnly);
    VideoToClip page(&m_window, handed);
    QCOMPARE(page.objectName(), QStringLiteral("VideoToClip"));
    QCOMPARE(formPart<QLabel>(page, "header_title")->text(), QStringLiteral("视频静音剪辑"));
    QCOMPARE(formPart<QLabel>(page, "header_file_text")->text(), m_video);
    QVERIFY(page.init_iteminfo(QStringLiteral("stored")));
    // The stored record, with the task columns the handed one lacks, is on the page and its view.
    QVERIFY(page.item.contains(QStringLiteral("status")));
    QCOMPARE(page._ClipVideoView->item, page.item);
    auto *start = formPart<QPushButton>(page, "PrimaryPushButton_2");
    QCOMPARE(start->text(), QStringLiteral("识别检测"));
    QVERIFY(formPart<QWidget>(page, "PrimaryPushButton_3")->isHidden());
    QTRY_COMPARE(start->text(), QStringLiteral("重新识别"));
    QVERIFY(!formPart<QWidget>(page, "PrimaryPushButton_3")->isHidden());
    QCOMPARE(page._ClipVideoView->vid, QStringLiteral("stored"));
    DbDatabse().delete_video(QStringLiteral("stored"));
}

void TestVideoToClip::backOnlyWhenIdle()
{
    const QVariantMap handed = storeDraft(QStringLiteral("back"));
    QSignalSpy home(&videosBus, &VideosSignalBus::opentohome);
    {
        // Back before the load: home, and the view is never filled.
        auto page = std::make_unique<VideoToClip>(&m_window, handed);
        QVERIFY(page->init_iteminfo(QStringLiteral("back")));
        formPart<QPushButton>(*page, "header_back_button")->click();
        QCOMPARE(home.size(), 1);
        page.reset();
        QTest::qWait(400);
    }
    VideoToClip page(&m_window, handed);
    QVERIFY(page.init_iteminfo(QStringLiteral("back")));
    page._ClipVideoView->_set_start();
    formPart<QPushButton>(page, "header_back_button")->click();
    QCOMPARE(home.size(), 1);
    const QList<kit::InfoBar *> bars = m_window.findChildren<kit::InfoBar *>();
    QCOMPARE(bars.size(), 1);
    QCOMPARE(bars.first()->content(), QStringLiteral("线程正在运行，请停止后再返回。"));
    page._ClipVideoView->_set_stop();
    formPart<QPushButton>(page, "header_back_button")->click();
    QCOMPARE(home.size(), 2);
    DbDatabse().delete_video(QStringLiteral("back"));
}

void TestVideoToClip::detectStopRerunExportAndReopen()
{
    const QString vid = QStringLiteral("8d777f385d3dfec8815d20f7496026dc");
    const QVariantMap handed = storeDraft(vid);
    const QString segments = m_dir.filePath(vid + QStringLiteral("/video_clip_json.json"));
    auto page = std::make_unique<VideoToClip>(&m_window, handed);
    page->resize(m_window.size());
    page->show();
    QVERIFY(page->init_iteminfo(vid));
    ClipVideoView &view = *page->_ClipVideoView;
    QTRY_COMPARE(view.vid, vid);
    auto *start = formPart<QPushButton>(*page, "PrimaryPushButton_2");
    auto *stop = formPart<QPushButton>(*page, "PushButton_17");
    auto *exportButton = formPart<QPushButton>(*page, "PrimaryPushButton_3");

    // Detection.
    start->click();
    QVERIFY(view.run_thread);
    QTRY_VERIFY_WITH_TIMEOUT(!view.run_thread, 60000);
    QCOMPARE(logLines(*page).mid(0, 3),
             (QStringList{"模型识别已完成，可导出。", "处理已结束", "模型正在识别中··"}));
    QVERIFY(!exportButton->isHidden());
    QVERIFY(exportButton->isEnabled());
    QVERIFY(stop->isHidden());
    QCOMPARE(DbDatabse().get_video(vid)->value(QStringLiteral("status")).toInt(), 1);
    QFile file(segments);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray found = QJsonDocument::fromJson(file.readAll()).object().value("segments").toArray();
    file.close();
    QVERIFY2(found.size() >= 2, qPrintable(QString::number(found.size())));
    testsupport::saveThemedScreenshots(*page, QStringLiteral("videotoclip-detected"));

    // A re-run that is stopped while the engine works: the engine ends, the stop is logged.
    seamfakes::AnsweringMessageSink yes(1);
    const ScopedMessageSink scope(yes);
    qputenv("VESK_ENGINE_FAIL", "silent");
    qputenv("VESK_ENGINE_SLOW_MS", "60000");
    start->click();
    QCOMPARE(yes.yes, QStringLiteral("重新识别"));
    QVERIFY(view.run_thread);
    qint64 engine = 0;
    QVERIFY(QTest::qWaitFor([&engine] {
        for (qint64 child : testsupport::childrenOf(QCoreApplication::applicationPid())) {
            const QList<QByteArray> args = testsupport::procEntries(child, "cmdline");
            if (!args.isEmpty() && args.first().endsWith("vesk_cli"))
                engine = child;
        }
        return engine != 0;
    }, 20000));
    stop->click();
    QCOMPARE(stop->text(), QStringLiteral("正在停止"));
    QVERIFY(!stop->isEnabled());
    QVERIFY(view.run_thread);
    QTRY_VERIFY_WITH_TIMEOUT(!view.run_thread, 10000);
    QVERIFY(testsupport::endsWithin(engine, 2000));
    QCOMPARE(logLines(*page).mid(0, 2), (QStringList{"任务已停止", "处理已结束"}));
    QCOMPARE(stop->text(), QStringLiteral("停止识别"));
    QVERIFY(stop->isEnabled());
    // The stopped re-run left the earlier segments as they were, so the draft's detection and
    // its export still hold.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QJsonDocument::fromJson(file.readAll()).object().value("segments").toArray(), found);
    file.close();
    QCOMPARE(DbDatabse().get_video(vid)->value(QStringLiteral("status")).toInt(), 1);
    QVERIFY(!exportButton->isHidden());
    QVERIFY(exportButton->isEnabled());

    // The next detection runs as usual.
    qunsetenv("VESK_ENGINE_FAIL");
    start->click();
    QTRY_VERIFY_WITH_TIMEOUT(!view.run_thread, 60000);
    QCOMPARE(logLines(*page).first(), QStringLiteral("模型识别已完成，可导出。"));
    QVERIFY(QFileInfo(segments).size() > 0);

    // Export with the form's options: a playable video without the pauses.
    ExportingRunner runner;
    runner.folder = m_dir.filePath(QStringLiteral("exported"));
    {
        const ScopedDialogRunner dialogs(runner);
        exportButton->click();
    }
    QCOMPARE(runner.runs, 1);
    QCOMPARE(runner.problems, QStringList());
    QCOMPARE(runner.status, QStringLiteral("导出完成"));
    QVERIFY(runner.outpath.startsWith(runner.folder));
    const QStringList streams = exportfixture::streams_of(runner.outpath);
    QVERIFY2(streams.contains(QStringLiteral("h264:video")) && streams.contains(QStringLiteral("aac:audio")),
             qPrintable(streams.join(',')));
    const double cut = exportfixture::duration_of(runner.outpath);
    // Three pauses of 2 s go, but for the smoothing kept on each side of the speech.
    QVERIFY2(cut > 3 && cut < m_seconds - 4.5, qPrintable(QString::number(cut)));
    QTRY_VERIFY(m_window.findChildren<SaveVideoBox *>().isEmpty());

    // Back home, then the draft opened again shows it as it was left.
    QSignalSpy home(&videosBus, &VideosSignalBus::opentohome);
    formPart<QPushButton>(*page, "header_back_button")->click();
    QCOMPARE(home.size(), 1);
    page.reset();
    VideoToClip again(&m_window, handed);
    QVERIFY(again.init_iteminfo(vid));
    QCOMPARE(again.item.value(QStringLiteral("status")).toInt(), 1);
    auto *againStart = formPart<QPushButton>(again, "PrimaryPushButton_2");
    QTRY_COMPARE(againStart->text(), QStringLiteral("重新识别"));
    QVERIFY(!formPart<QWidget>(again, "PrimaryPushButton_3")->isHidden());
    QCOMPARE(formPart<QPlainTextEdit>(again, "PlainTextEdit")->toPlainText(), QString());
}

QTEST_MAIN(TestVideoToClip)
#include "tst_videotoclip.moc"
