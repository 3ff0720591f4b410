// The dubbing run and the reference uploads over every page that has them: the subtitle and text
// dubbing editors and the video dubbing page.
#include "support/envguard.h"
#include "component/dubviewfixture.h"
#include "component/videoviewfixture.h"
#include "config/appglobal.h"
#include "server/engine/ttsthread.h"
#include "support/seamfakes.h"
#include "utils/messages/filedialogs.h"
#include "utils/records/emojson.h"
#include "utils/records/ttstype.h"
#include "views/dubs/view/srt_to_dub.h"
#include "views/dubs/view/text_to_dub.h"
#include "views/videos/view/dubvideoview.h"

#include "kit/pushbutton.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace asrviewfixture;

namespace {

// One page with a dubbing step, reached through what every such page has.
struct DubPage {
    std::unique_ptr<QWidget> widget;
    DubRunStep *run = nullptr;
    std::function<void()> start;
    std::function<bool()> busy;
    // The reference uploads: the hook, the button showing it, the path the page's record names.
    std::function<void()> upload;
    kit::PushButton *upload_button = nullptr;
    std::function<QString()> uploaded;
};

template <class Editor>
void fillDubView(DubPage &page, Editor *view, const QString &voice)
{
    view->select_voice = ojson::Value::object({{"title", "my voice"}, {"wavpath16k", voice}});
    view->_select_voice_type("voice", "固定音色");
    page.run = view->dub_run;
    auto *start = view->template findChild<QAbstractButton *>(QStringLiteral("PrimaryPushButton_dub"));
    page.start = [start] { start->click(); };
    page.busy = [view] { return view->run_thread; };
}

DubPage makePage(const QString &kind, Session &s, const QString &voice)
{
    DubPage page;
    const QString draft = s.tmp.filePath(kind);
    if (kind == QLatin1String("video_emotion") || kind == QLatin1String("video_to_dub")) {
        const QVariantMap record = videoviewfixture::videoRecord(draft);
        writeFile(QDir(draft).filePath(QStringLiteral("asr_subtitle.srt")), srtOf({"hello there", "good night"}));
        auto *view = new DubVideoView(&s.main.window, record);
        page.widget.reset(view);
        view->resize(1235, 760);
        view->show();
        videoviewfixture::open(*view, record);
        for (srt_row &row : view->srt_data_list)
            row.translation = row.text;
        fillDubView(page, view, voice);
        page.upload = [view] { view->_on_up_emo_audio_path(); };
        page.upload_button = view->findChild<kit::PushButton *>(QStringLiteral("PushButton_dub_9"));
        page.uploaded = [view] { return records::emo_json::audio(view->emo_json); };
        return page;
    }
    if (kind == QLatin1String("text_to_dub")) {
        QVariantMap record = dubviewfixture::dubRecord(draft);
        record.remove(QStringLiteral("flow_srt_path"));
        record.insert(QStringLiteral("inputtext"), QStringLiteral("good evening"));
        record.insert(QStringLiteral("file_name"), QString());
        auto *view = new TextDubView(&s.main.window, record);
        page.widget.reset(view);
        view->add_iteminfo(record);
        fillDubView(page, view, voice);
        return page;
    }
    auto *view = new SrtDubView(&s.main.window, dubviewfixture::dubRecord(draft));
    page.widget.reset(view);
    view->init_tables();
    writeFile(s.tmp.filePath(kind + QStringLiteral(".srt")), srtOf({"good morning", "see you"}));
    dubviewfixture::loadSegments(*view, s.tmp.filePath(kind + QStringLiteral(".srt")));
    fillDubView(page, view, voice);
    if (kind == QLatin1String("dub_clone")) {
        view->_select_voice_type("clone", "原声克隆");
        page.upload = [view] { view->_on_up_clone_path(); };
        page.upload_button = view->PushButton_dub_8;
        page.uploaded = [view] { return records::tts_type::clone_path(view->_tts_type); };
    } else {
        page.upload = [view] { view->_on_up_emo_audio_path(); };
        page.upload_button = view->PushButton_dub_9;
        page.uploaded = [view] { return records::emo_json::audio(view->emo_json); };
    }
    return page;
}

using testsupport::EnvGuard;

}  // namespace

class TestDubRunPages : public QObject {
    Q_OBJECT
    QTemporaryDir fixtures;
    QString voice16k;

private slots:
    void initTestCase()
    {
        videoviewfixture::useFakePlayer();
        voice16k = dubviewfixture::prepareEngineRun(fixtures);
        QVERIFY(!voice16k.isEmpty());
        appglobal.gpusize = 8;
    }

    void startWhileThePreviousRunEnds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("subtitle dubbing") << "srt_to_dub";
        QTest::newRow("text dubbing") << "text_to_dub";
        QTest::newRow("video dubbing") << "video_to_dub";
    }

    // The speech worker of the previous run is still busy (its server stopping) when the user
    // starts again: the page must neither do nothing nor hand the worker new inputs under the
    // running job; the new run starts once the old one has ended, and ends.
    void startWhileThePreviousRunEnds()
    {
        QFETCH(QString, kind);
        Session s;
        EnvGuard env;
        // A server that never answers: each run fails after two short waits for it.
        env.set("VESK_ENGINE_FAIL", "noout");
        env.set("VESK_ENGINE_FAIL_TASK", "server");
        DubPage page = makePage(kind, s, voice16k);
        TTSThread &worker = page.run->tts();
        worker.ready_timeout = 1;
        QSignalSpy serverStarts(&worker, &TTSThread::run_ing_message);

        srt_row earlier;
        earlier.row = 0;
        earlier.start = QStringLiteral("00:00:00,000");
        earlier.end = QStringLiteral("00:00:01,000");
        earlier.text = QStringLiteral("the earlier run");
        earlier.translation = earlier.text;
        worker.get_tts_data_list = {earlier};
        worker.srt_data_list = {earlier};
        worker.start();
        QVERIFY(worker.isRunning());

        page.start();
        QVERIFY(page.busy());
        // The earlier run's inputs are left alone while it runs.
        QCOMPARE(worker.get_tts_data_list.size(), 1);
        QCOMPARE(worker.get_tts_data_list.first().text, QStringLiteral("the earlier run"));

        QTRY_VERIFY_WITH_TIMEOUT(!page.busy(), 30000);
        QVERIFY(worker.wait(10000));
        // Both runs tried the server twice: the new one did run.
        QCOMPARE(serverStarts.count(QVariantList{QStringLiteral("正在启动配音模型··")}), 4);
        QVERIFY2(s.sink.content.contains(QStringLiteral("启动配音服务失败")), qPrintable(s.sink.content));
    }

    void failedUploadKeepsTheEarlierReference_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("shown");
        QTest::newRow("clone sample") << "dub_clone" << "使用克隆音频";
        QTest::newRow("emotion reference") << "dub_emotion" << "使用情感参考音频";
        QTest::newRow("video emotion reference") << "video_emotion" << "使用情感参考音频";
    }

    // A chosen file that cannot be read costs nothing: the earlier copy, the record naming it and
    // the button saying it is in use all stay.
    void failedUploadKeepsTheEarlierReference()
    {
        QFETCH(QString, kind);
        QFETCH(QString, shown);
        Session s;
        DubPage page = makePage(kind, s, voice16k);
        seamfakes::AnsweringFileDialogs dialogs;
        const ScopedFileDialogs scope(dialogs);
        dialogs.answer = {voice16k};
        page.upload();
        const QString copy = page.uploaded();
        QVERIFY(!copy.isEmpty());
        QVERIFY(QFileInfo(copy).isFile());
        const QByteArray bytes = readFile(copy);
        QCOMPARE(page.upload_button->text(), shown);

        dialogs.answer = {s.tmp.filePath(QStringLiteral("gone.wav"))};
        page.upload();
        QVERIFY(s.main.toasts(kit::InfoBarIcon::ERROR).last().startsWith(QStringLiteral("复制参考音频失败")));
        QCOMPARE(page.uploaded(), copy);
        QCOMPARE(readFile(copy), bytes);
        QCOMPARE(page.upload_button->text(), shown);
    }
};

QTEST_MAIN(TestDubRunPages)
#include "tst_dubrunpages.moc"
