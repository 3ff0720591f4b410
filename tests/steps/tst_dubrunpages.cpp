// The dubbing run and the reference uploads over every page that has them: the subtitle and text
// dubbing editors and the video dubbing page.
#include "support/envguard.h"
#include "component/panels/dubpanel.h"
#include "component/steps/dubrunpresenter.h"
#include "support/formpart.h"
#include "component/dubviewfixture.h"
#include "component/tables/dubtablewidget.h"
#include "component/videoviewfixture.h"
#include "bus/dubsbus.h"
#include "bus/videosbus.h"
#include "config/appglobal.h"
#include "multimedia/simplemediaplaybar.h"
#include "server/engine/ttsthread.h"
#include "support/seamfakes.h"
#include "utils/messages/filedialogs.h"
#include "utils/records/emojson.h"
#include "utils/records/ttstype.h"
#include "views/dubs/view/srt_to_dub.h"
#include "views/dubs/view/text_to_dub.h"
#include "views/videos/view/dubvideoview.h"

#include "kit/infobar.h"
#include "kit/label.h"
#include "kit/mediaplayerbase.h"
#include "kit/plaintextedit.h"
#include "kit/pushbutton.h"

#include <QAbstractButton>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <functional>
#include <type_traits>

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
    // The run's rows as the page holds them, its finished track, and a row's listen button.
    std::function<QList<srtrow::srt_row>()> rows;
    std::function<QString()> track;
    std::function<void(int row)> listen;
    // "跳过已配音", where the page has it, and the table of rows.
    QAbstractButton *skip_done = nullptr;
    DubTableWidget *table = nullptr;
    // Hands the page the player of its finished track.
    std::function<void(SimpleMediaPlayBar &bar, kit::BodyLabel &caption)> use_bar;
};

template <class Editor>
void fillDubView(DubPage &page, Editor *view, const QString &voice)
{
    view->dub_panel()->choose_voice(ojson::Value::object({{"title", "my voice"}, {"wavpath16k", voice}}));
    view->dub_panel()->_select_voice_type("voice", "固定音色");
    page.run = view->dub_panel()->dub_run();
    auto *start = view->template findChild<QAbstractButton *>(QStringLiteral("PrimaryPushButton_dub"));
    page.start = [start] { start->click(); };
    page.busy = [view] { return view->dub_panel()->run_thread(); };
    if constexpr (std::is_base_of_v<DubView, Editor>)
        page.rows = [view] { return view->segments(); };
    else
        page.rows = [view] { return view->dub_rows(); };
    page.track = [view] { return view->dub_panel()->dub_wav_path(); };
    page.listen = [view](int row) { view->dub_panel()->on_playfile(row); };
    auto *skip = view->template findChild<QAbstractButton *>(QStringLiteral("CheckBox_dub_1"));
    if (skip && !skip->isHidden())
        page.skip_done = skip;
    page.table = view->dub_table();
    page.use_bar = [view](SimpleMediaPlayBar &bar, kit::BodyLabel &caption) { view->_init_audiobar(&bar, &caption); };
}

// The workbench's record names `audio` as the draft's audio track, as its owner hands the record
// over once it has read it back.
void nameAudioTrack(VideoView &view, const QString &audio)
{
    QVariantMap record = view.record();
    record.insert(QStringLiteral("audio_path"), audio);
    view.set_record(record);
}

// Dubs every row of the page against the stand-in server and waits for the run's end.
void dubAll(DubPage &page)
{
    page.start();
    QVERIFY(page.busy());
    QTRY_VERIFY_WITH_TIMEOUT(!page.busy(), 120000);
}

// `fields`: what the dubbing editors' draft records hold besides the usual.
DubPage makePage(const QString &kind, Session &s, const QString &voice, const QVariantMap &fields = {})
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
        // Translated as the text itself in the table; the list follows it.
        DubTableWidget *table = view->table();
        for (int r = 0; r < table->rowCount(); ++r)
            table->item(r, 1)->setText(table->item(r, 0)->text());
        videoviewfixture::waitSaved(*view);
        fillDubView(page, view, voice);
        page.upload = [view] { testsupport::formPart<kit::PushButton>(*view, "PushButton_dub_9")->click(); };
        page.upload_button = view->findChild<kit::PushButton *>(QStringLiteral("PushButton_dub_9"));
        page.uploaded = [view] { return records::emo_json::audio(view->dub_panel()->emo_json()); };
        return page;
    }
    if (kind == QLatin1String("text_to_dub")) {
        QVariantMap record = dubviewfixture::dubRecord(draft);
        record.insert(fields);
        record.remove(QStringLiteral("flow_srt_path"));
        record.insert(QStringLiteral("inputtext"), QStringLiteral("good evening"));
        record.insert(QStringLiteral("file_name"), QString());
        auto *view = new TextDubView(&s.main.window, record);
        page.widget.reset(view);
        view->add_iteminfo(record);
        fillDubView(page, view, voice);
        return page;
    }
    QVariantMap record = dubviewfixture::dubRecord(draft);
    record.insert(fields);
    auto *view = new SrtDubView(&s.main.window, record);
    page.widget.reset(view);
    view->init_tables();
    writeFile(s.tmp.filePath(kind + QStringLiteral(".srt")), srtOf({"good morning", "see you"}));
    dubviewfixture::loadSegments(*view, s.tmp.filePath(kind + QStringLiteral(".srt")));
    fillDubView(page, view, voice);
    if (kind == QLatin1String("dub_clone")) {
        view->dub_panel()->_select_voice_type("clone", "原声克隆");
        page.upload = [view] { testsupport::formPart<kit::PushButton>(*view, "PushButton_dub_8")->click(); };
        page.upload_button = testsupport::formPart<kit::PushButton>(*view, "PushButton_dub_8");
        page.uploaded = [view] { return records::tts_type::clone_path(view->dub_panel()->_tts_type()); };
    } else {
        page.upload = [view] { testsupport::formPart<kit::PushButton>(*view, "PushButton_dub_9")->click(); };
        page.upload_button = testsupport::formPart<kit::PushButton>(*view, "PushButton_dub_9");
        page.uploaded = [view] { return records::emo_json::audio(view->dub_panel()->emo_json()); };
    }
    return page;
}

// A page of `kind` with every row dubbed against the stand-in server and its finished track in
// a player. The player outlives the page, which holds it.
struct DubbedPage {
    SimpleMediaPlayBar bar;
    kit::BodyLabel caption;
    DubPage page;
    QString track;
};

void dubWithBar(DubbedPage &dubbed, const QString &kind, Session &s, const QString &voice)
{
    dubbed.page = makePage(kind, s, voice);
    dubbed.page.use_bar(dubbed.bar, dubbed.caption);
    dubAll(dubbed.page);
    QCOMPARE(s.sink.content, QString());
    dubbed.track = dubbed.page.track();
    QVERIFY(QFileInfo(dubbed.track).isFile());
}

using testsupport::EnvGuard;

}  // namespace

class TestDubRunPages : public QObject {
    Q_OBJECT
    dubviewfixture::EngineRun engine;

private slots:
    void initTestCase()
    {
        videoviewfixture::useFakePlayer();
        engine.setUp();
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
        DubPage page = makePage(kind, s, engine.voice16k);
        TTSThread &worker = page.run->tts();
        worker.ready_timeout = 1;
        QSignalSpy serverStarts(&worker, &TTSThread::run_ing_message);

        srtrow::srt_row earlier;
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

    void failedRowEndsTheRunAsFailed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::newRow("subtitle dubbing") << "srt_to_dub" << 1 << "see you";
        QTest::newRow("text dubbing") << "text_to_dub" << 0 << "good evening";
        QTest::newRow("video dubbing") << "video_to_dub" << 1 << "good night";
    }

    // The speech server refuses one row: the run ends as failed with the row and its error, the
    // page is idle again, and the row keeps no clip but the error, shown when it is listened to.
    void failedRowEndsTheRunAsFailed()
    {
        QFETCH(QString, kind);
        QFETCH(int, row);
        QFETCH(QString, text);
        Session s;
        EnvGuard env;
        env.set("VESK_ENGINE_FAIL", "refuse");
        env.set("VESK_ENGINE_FAIL_TASK", "server");
        env.set("VESK_ENGINE_FAIL_INPUT", text.toUtf8());
        DubPage page = makePage(kind, s, engine.voice16k);
        QSignalSpy ends(page.run, &StepController::ended);
        dubAll(page);
        QCOMPARE(ends.size(), 1);
        QCOMPARE(ends.first().at(0).value<StepController::End>(), StepController::End::Failed);
        QCOMPARE(s.sink.title, QStringLiteral("配音失败"));
        QVERIFY2(s.sink.content.contains(QStringLiteral("第 %1 行配音失败：").arg(row + 1)), qPrintable(s.sink.content));
        // Said in Chinese, with the engine's own words as the detail.
        QVERIFY2(s.sink.content.contains(QStringLiteral("配音引擎无法为这一行生成语音（引擎提示：")), qPrintable(s.sink.content));
        QVERIFY2(s.sink.content.contains(QStringLiteral("this line cannot be spoken")), qPrintable(s.sink.content));
        const srtrow::srt_row failed = page.rows().at(row);
        QVERIFY(!failed.state);
        QCOMPARE(failed.successpath.value_or(QString()), QString());
        QVERIFY(failed.dub_error.value_or(QString()).startsWith(QStringLiteral("配音引擎无法为这一行生成语音")));
        QVERIFY(failed.dub_error.value_or(QString()).contains(QStringLiteral("this line cannot be spoken")));
        // Nothing claims the run went well.
        QVERIFY(!s.main.toasts().contains(QStringLiteral("配音已完成")));
        s.sink.content.clear();
        page.listen(row);
        QVERIFY2(s.sink.content.startsWith(QStringLiteral("当前字幕配音失败，原因：")), qPrintable(s.sink.content));
        if (!page.table)
            return;
        // The row looks failed and says why, as the run left it and as a reopened draft shows it;
        // a row not dubbed yet keeps its own mark, without a tooltip.
        constexpr int kStateColumn = 5;
        srtrow::srt_row fresh = failed;
        fresh.dub_error = QString();
        page.table->add_data(failed);
        page.table->add_data(fresh);
        const int restored = page.table->rowCount() - 2;
        const auto mark = [&page](int r) { return page.table->item(r, kStateColumn)->icon().cacheKey(); };
        for (const int r : {row, restored}) {
            QCOMPARE(page.table->item(r, kStateColumn)->toolTip(), *failed.dub_error);
            QVERIFY(mark(r) != mark(restored + 1));
        }
        QCOMPARE(mark(row), mark(restored));
        QCOMPARE(page.table->item(restored + 1, kStateColumn)->toolTip(), QString());

        // Its words edited, the failed row needs dubbing, as an edited dubbed row does: the red
        // mark and its reason go.
        s.main.clearToasts();
        page.table->item(row, kind == QLatin1String("video_to_dub") ? 1 : 0)->setText(QStringLiteral("other words"));
        QCOMPARE(mark(row), mark(restored + 1));
        QCOMPARE(page.table->item(row, kStateColumn)->toolTip(), QString());
        QCOMPARE(page.rows().at(row).dub_error.value_or(QString()), QString());
        QVERIFY2(s.main.toasts(kit::InfoBarIcon::WARNING).contains(QStringLiteral("已修改 1 条字幕，需要重新配音")),
                 qPrintable(s.main.toasts(kit::InfoBarIcon::WARNING).join(u'|')));
    }

    void changedWordsNeedDubbingAgain_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("row");
        QTest::newRow("subtitle dubbing, edited text") << "srt_to_dub" << "cell 0" << 1;
        QTest::newRow("text dubbing, edited text") << "text_to_dub" << "text" << 0;
        QTest::newRow("video dubbing, edited translation") << "video_to_dub" << "cell 1" << 1;
        QTest::newRow("video dubbing, batch translation") << "video_to_dub" << "batch" << 1;
    }

    // Whatever changes a dubbed row's words marks it undubbed and says so; the next run with
    // "跳过已配音" dubs it anew, so the track holds its new audio.
    void changedWordsNeedDubbingAgain()
    {
        QFETCH(QString, kind);
        QFETCH(QString, how);
        QFETCH(int, row);
        Session s;
        DubPage page = makePage(kind, s, engine.voice16k);
        dubAll(page);
        QCOMPARE(s.sink.content, QString());
        const QString clip = page.rows().at(row).successpath.value_or(QString());
        QVERIFY(QFileInfo(clip).isFile());
        const QByteArray track = readFile(page.track());
        QVERIFY(!track.isEmpty());
        const QString other = row > 0 ? page.rows().at(0).successpath.value_or(QString()) : QString();

        const QString words = QStringLiteral("something else entirely");
        if (how == QLatin1String("text")) {
            dubviewfixture::typedText(*page.widget)->setPlainText(words);
        } else if (how == QLatin1String("batch")) {
            static_cast<VideoView *>(page.widget.get())->_trans_row_batch(0, {{row, words}});
        } else {
            QVERIFY(page.table && page.table->item(row, how.mid(5).toInt()));
            page.table->item(row, how.mid(5).toInt())->setText(words);
        }
        QVERIFY2(s.main.toasts(kit::InfoBarIcon::WARNING).contains(QStringLiteral("已修改 1 条字幕，需要重新配音")),
                 qPrintable(s.main.toasts(kit::InfoBarIcon::WARNING).join(u'|')));
        QVERIFY(!page.rows().at(row).state);
        QCOMPARE(page.rows().at(row).successpath.value_or(QString()), QString());

        if (page.skip_done)
            page.skip_done->setChecked(true);
        dubAll(page);
        QCOMPARE(s.sink.content, QStringLiteral("已有配音成功的音频，是否重新配音？"));
        const QString redone = page.rows().at(row).successpath.value_or(QString());
        QVERIFY(page.rows().at(row).state);
        QVERIFY(QFileInfo(redone).isFile());
        QVERIFY(redone != clip);
        if (row > 0)
            QCOMPARE(page.rows().at(0).successpath.value_or(QString()), other);
        QVERIFY(readFile(page.track()) != track);
    }

    void redubbedRowsKeepOneClipEach_data() { startWhileThePreviousRunEnds_data(); }

    // Every row's words change and every row is dubbed again: each row gets a new clip, and the
    // clips it replaced are gone, so the draft holds one clip per row.
    void redubbedRowsKeepOneClipEach()
    {
        QFETCH(QString, kind);
        Session s;
        DubPage page = makePage(kind, s, engine.voice16k);
        dubAll(page);
        QCOMPARE(s.sink.content, QString());
        const QString folder = QFileInfo(page.rows().first().successpath.value_or(QString())).absolutePath();
        const auto clips = [&folder] {
            QStringList out;
            for (const QFileInfo &file : QDir(folder).entryInfoList({QStringLiteral("*.wav")}, QDir::Files))
                out << file.absoluteFilePath();
            return out;
        };
        const QStringList before = clips();
        QCOMPARE(before.size(), page.rows().size());

        for (int r = 0; r < page.rows().size(); ++r) {
            const QString words = QStringLiteral("quite different words %1").arg(r);
            if (kind == QLatin1String("text_to_dub"))
                dubviewfixture::typedText(*page.widget)->setPlainText(words);
            else
                page.table->item(r, kind == QLatin1String("video_to_dub") ? 1 : 0)->setText(words);
        }
        dubAll(page);
        QStringList named;
        for (const srtrow::srt_row &row : page.rows()) {
            QVERIFY(row.state);
            named << row.successpath.value_or(QString());
        }
        named.sort();
        QStringList left = clips();
        left.sort();
        QCOMPARE(left, named);
        for (const QString &replaced : before)
            QVERIFY2(!named.contains(replaced), qPrintable(replaced));
        QVERIFY(QFileInfo(page.track()).isFile());
    }

    void failedRunLetsGoOfTheOldTrack_data() { startWhileThePreviousRunEnds_data(); }

    // The last row's words change and the server refuses the new ones: the run fails, and the
    // earlier track, which speaks the old words, goes: no "配音完成:" over it, no player holding it,
    // no record naming it, no file left; the clip the row had is gone too.
    void failedRunLetsGoOfTheOldTrack()
    {
        QFETCH(QString, kind);
        Session s;
        DubbedPage dubbedPage;
        dubWithBar(dubbedPage, kind, s, engine.voice16k);
        if (QTest::currentTestFailed())
            return;
        DubPage &page = dubbedPage.page;
        const SimpleMediaPlayBar &bar = dubbedPage.bar;
        const QString track = dubbedPage.track;
        QVERIFY(!bar.isHidden() && !dubbedPage.caption.isHidden());
        const int row = int(page.rows().size()) - 1;
        const QString replaced = page.rows().at(row).successpath.value_or(QString());
        QVERIFY(QFileInfo(replaced).isFile());

        const QString words = QStringLiteral("words the server refuses");
        if (kind == QLatin1String("text_to_dub"))
            dubviewfixture::typedText(*page.widget)->setPlainText(words);
        else
            page.table->item(row, kind == QLatin1String("video_to_dub") ? 1 : 0)->setText(words);
        EnvGuard env;
        env.set("VESK_ENGINE_FAIL", "refuse");
        env.set("VESK_ENGINE_FAIL_TASK", "server");
        env.set("VESK_ENGINE_FAIL_INPUT", words.toUtf8());
        QSignalSpy stored(kind == QLatin1String("video_to_dub") ? static_cast<QObject *>(&videosBus)
                                                                : static_cast<QObject *>(&dubsBus),
                          SIGNAL(up_home_dbdata(QString, QString, QVariant)));
        dubAll(page);
        QCOMPARE(s.sink.title, QStringLiteral("配音失败"));
        QVERIFY2(s.sink.content.contains(QStringLiteral("第 %1 行配音失败：").arg(row + 1)), qPrintable(s.sink.content));
        QCOMPARE(page.track(), QString());
        QVERIFY(bar.isHidden());
        QVERIFY(dubbedPage.caption.isHidden());
        QCOMPARE(bar.player->source(), QUrl());
        const QString column = kind == QLatin1String("video_to_dub") ? QStringLiteral("value6") : QStringLiteral("value5");
        QList<QVariant> named;
        for (const QList<QVariant> &args : stored)
            if (args.at(1).toString() == column)
                named << args.at(2);
        QCOMPARE(named, QList<QVariant>{QString()});
        QVERIFY2(!QFileInfo::exists(track), qPrintable(track));
        QVERIFY2(!QFileInfo::exists(replaced), qPrintable(replaced));
    }

    void leftoverTracksGo_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("subtitle dubbing") << "srt_to_dub";
        QTest::newRow("video dubbing") << "video_to_dub";
    }

    // Merged tracks of earlier runs that nothing names any more go when a run ends, as replaced
    // clips do; a file of the same form that the draft's record names (the video's own audio
    // track, taken out as a WAV) stays.
    void leftoverTracksGo()
    {
        QFETCH(QString, kind);
        Session s;
        const QString draft = s.tmp.filePath(kind);
        const QString leftover = QDir(draft).filePath(QStringLiteral("0123456789abcdef0123456789abcdef.wav"));
        const QString named = QDir(draft).filePath(QStringLiteral("fedcba9876543210fedcba9876543210.wav"));
        const bool video = kind == QLatin1String("video_to_dub");
        // The dubbing editor's record names the file when the draft opens.
        DubPage page = makePage(kind, s, engine.voice16k, video ? QVariantMap() : QVariantMap{{QStringLiteral("audio_path"), named}});
        writeFile(leftover, "RIFF");
        writeFile(named, "RIFF");
        if (video)
            nameAudioTrack(*static_cast<VideoView *>(page.widget.get()), named);
        dubAll(page);
        QCOMPARE(s.sink.content, QString());
        QVERIFY(QFileInfo(page.track()).isFile());
        QVERIFY(!QFileInfo::exists(leftover));
        QVERIFY(QFileInfo::exists(named));
        // A second run replaces the first run's track, which goes.
        const QString first = page.track();
        if (page.skip_done)
            page.skip_done->setChecked(false);
        dubAll(page);
        QVERIFY(QFileInfo(page.track()).isFile());
        QVERIFY(page.track() != first);
        QVERIFY(!QFileInfo::exists(first));
        QVERIFY(QFileInfo::exists(named));
    }

    void refusedStartKeepsTheTrack_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("subtitle dubbing") << "srt_to_dub" << "所有配音都已全部完成";
        QTest::newRow("video dubbing") << "video_to_dub" << "没有需要待配音的字幕内容";
    }

    // Every row dubbed and "跳过已配音" ticked: a new start is refused, and the finished track stays
    // in the player, as the draft's record still names it.
    void refusedStartKeepsTheTrack()
    {
        QFETCH(QString, kind);
        QFETCH(QString, refusal);
        Session s;
        DubbedPage dubbedPage;
        dubWithBar(dubbedPage, kind, s, engine.voice16k);
        if (QTest::currentTestFailed())
            return;
        DubPage &page = dubbedPage.page;
        const SimpleMediaPlayBar &bar = dubbedPage.bar;
        const QString track = dubbedPage.track;
        QVERIFY(!bar.isHidden());
        QVERIFY(page.skip_done);
        page.skip_done->setChecked(true);
        s.main.clearToasts();
        page.start();
        QVERIFY(!page.busy());
        QStringList shown = s.main.toasts(kit::InfoBarIcon::WARNING) + s.main.toasts(kit::InfoBarIcon::SUCCESS);
        QVERIFY2(shown.contains(refusal), qPrintable(shown.join(u'|')));
        QVERIFY(!bar.isHidden());
        QCOMPARE(bar.player->source(), QUrl::fromLocalFile(track));
        QCOMPARE(page.track(), track);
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
        DubPage page = makePage(kind, s, engine.voice16k);
        seamfakes::AnsweringFileDialogs dialogs;
        const ScopedFileDialogs scope(dialogs);
        dialogs.answer = {engine.voice16k};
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
