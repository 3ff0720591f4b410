// The dubbing editor's job against the stand-in speech server, and its export through ffmpeg.
#include "bus/dubsbus.h"
#include "component/panels/dubpanel.h"
#include "component/steps/dubrunpresenter.h"
#include "support/formpart.h"
#include "component/dubviewfixture.h"
#include "config/appglobal.h"
#include "multimedia/simplemediaplaybar.h"
#include "server/engine/ttsthread.h"
#include "support/screenshot.h"
#include "utils/messages/filedialogs.h"
#include "views/dubs/view/srt_to_dub.h"

#include "kit/label.h"
#include "kit/mediaplayerbase.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace asrviewfixture;
using namespace dubviewfixture;

namespace {

// format_name and duration in seconds as ffprobe reads the file.
std::pair<QString, double> probe(const QString &path)
{
    // With nw=1 ffprobe drops its section wrappers and prints one key=value line per entry, so a
    // one-second WAV gives format_name=wav and duration=1.000000. If ffprobe can't be started the
    // loop below finds nothing, and the caller gets an empty name and -1.
    QProcess p;
    p.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                        QStringLiteral("format=format_name,duration"), QStringLiteral("-of"),
                                        QStringLiteral("default=nw=1"), path});
    p.waitForFinished(30000);
    QString name;
    double duration = -1;
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        // The offsets are the lengths of the keys with their equals sign: 12 characters for the
        // format name, 9 for the duration.
        if (line.startsWith(QStringLiteral("format_name=")))
            name = line.mid(12);
        else if (line.startsWith(QStringLiteral("duration=")))
            duration = line.mid(9).toDouble();
    }
    return {name, duration};
}

}  // namespace

// The engine is a member, so one set-up in initTestCase serves the whole class, while each test
// makes its own Session and draft folder.
class TestDubViewJob : public QObject {
    Q_OBJECT
    dubviewfixture::EngineRun engine;

private slots:
    void initTestCase()
    {
        engine.setUp();
    }

    // Three segments become three clips and one merged track, shown in the page's bar, with the
    // worker's stage texts and percentages on the way; then the editor is pictured.
    void runOfThreeSegments()
    {
        Session s;
        const QString draft = s.tmp.filePath("d");
        HostPage page(QSize(1212, 700));
        auto *view = page.host(new SrtDubView(&page.window, dubRecord(draft)));
        SimpleMediaPlayBar *bar = page.bar;
        kit::BodyLabel *label = page.label;

        // Three cues fix the numbers checked below: three progress steps, three clip files and
        // three states in the saved draft.
        writeFile(s.tmp.filePath("talk.srt"), srtOf({"good morning", "how are you", "see you later"}));
        loadSegments(*view, s.tmp.filePath("talk.srt"));
        view->dub_panel()->choose_voice(ojson::Value::object({{"title", "my voice"}, {"wavpath16k", engine.voice16k}}));
        view->dub_panel()->_select_voice_type("voice", "固定音色");

        // The label is read at each signal, so this list holds what the user would have seen, in
        // order, repeats included.
        QStringList texts;
        // Connected after the editor's own slots, so each lambda reads what the slot showed.
        connect(&view->dub_panel()->dub_run()->tts(), &TTSThread::run_ing_message, view,
                [&texts, view] { texts << testsupport::formPart<kit::BodyLabel>(*view, "runload_text_dub")->text(); });
        connect(&view->dub_panel()->dub_run()->tts(), &TTSThread::run_progress, view,
                [&texts, view] { texts << testsupport::formPart<kit::BodyLabel>(*view, "runload_text_dub")->text(); });
        // The spy has to exist before the click to catch every record the run sends.
        QSignalSpy records(&dubsBus, &SectionSignalBus::up_home_dbdata);

        testsupport::formPart<kit::PrimaryPushButton>(*view, "PrimaryPushButton_dub")->click();
        // The run must already be under way when click() returns; otherwise the wait below would
        // pass at once with nothing dubbed.
        QVERIFY(view->run_thread());
        // The wait spins the event loop, which lets the job's signals reach the editor while it
        // runs.
        QTRY_VERIFY_WITH_TIMEOUT(!view->run_thread(), 180000);
        QCOMPARE(s.sink.content, QString());  // no failure notice

        // The percentages are cut off, not rounded: two clips of three are 66.67 and show as 66%.
        // Merging is announced after the last clip.
        QCOMPARE(texts, QStringList({"正在加载配音模型··", "正在启动配音模型··", "正在配音··", "正在配音··", "配音进度: 33%", "配音进度: 66%", "配音进度: 100%", "正在合并配音音频··"}));
        for (const srtrow::srt_row &row : view->segments()) {
            // An unset path becomes an empty string, which is not a file, so the test stops there
            // and the dereference after it always has a value.
            QVERIFY(row.state);
            QVERIFY(QFileInfo(row.successpath.value_or(QString())).isFile());
            QVERIFY(row.successpath->startsWith(draft + "/success_cut/"));
        }
        QVERIFY(QFileInfo(view->dub_panel()->dub_wav_path()).isFile());
        QCOMPARE(bar->player->source(), QUrl::fromLocalFile(view->dub_panel()->dub_wav_path()));
        QVERIFY(!bar->isHidden() && !label->isHidden());
        // The draft file is polled because its save may land after the run has ended.
        QTRY_COMPARE(readFile(draft + "/srt_dub_data.json").count("\"state\": true"), 3);
        // takeLast removes what it returns, so the second call yields the record before the last:
        // the status comes first, then the path of the merged track.
        const QList<QVariant> last = records.takeLast();
        const QList<QVariant> before = records.takeLast();
        QCOMPARE(before.at(1).toString(), QStringLiteral("status"));
        QCOMPARE(last.at(1).toString(), QStringLiteral("value5"));
        QCOMPARE(last.at(2).toString(), view->dub_panel()->dub_wav_path());
        QVERIFY(s.main.toasts().contains(QStringLiteral("配音已完成")));

        // The track lasts as long as its clips together.
        double clips = 0;
        // A failed probe counts as -1, so three unreadable clips against an unreadable track would
        // give -3 against -1 and still fail.
        for (const srtrow::srt_row &row : view->segments())
            clips += probe(*row.successpath).second;
        QVERIFY(qAbs(probe(view->dub_panel()->dub_wav_path()).second - clips) < 0.05);

        view->dub_table()->selectRow(1);
        testsupport::saveThemedScreenshots(page.window, QStringLiteral("dubview-after-run"));
        QVERIFY(view->_close_stop_thread());
    }

    void exportFormats_data()
    {
        // The second column is ffprobe's name for the container. It reports the whole MP4 family
        // under one joined name, hence the long value for m4a.
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("format");
        QTest::newRow("mp3") << "mp3" << "mp3";
        QTest::newRow("m4a") << "m4a" << "mov,mp4,m4a,3gp,3g2,mj2";
        QTest::newRow("wav") << "wav" << "wav";
        QTest::newRow("ogg") << "ogg" << "ogg";
    }

    // The clips are joined back to back whatever their rates; a segment without a clip is
    // skipped and named.
    void exportFormats()
    {
        QFETCH(QString, ext);
        QFETCH(QString, format);
        Session s;
        const QString draft = s.tmp.filePath("d");
        const auto view = makeEditor(s.main, dubRecord(draft));
        writeFile(s.tmp.filePath("talk.srt"), srtOf({"a", "b", "c"}));
        loadSegments(*view, s.tmp.filePath("talk.srt"));
        // Row 1 stays without a clip. The two others differ in sample rate and last 0.5 + 0.7 =
        // 1.2 seconds, the length expected of the export.
        markDubbed(*view, 0, makeClip(draft + "/c0.wav", 0.5, 16000));
        markDubbed(*view, 2, makeClip(draft + "/c2.wav", 0.7, 24000));
        view->dub_panel()->restore_track(makeClip(draft + "/merged.wav", 1.2));
        // The save dialog is expected to open in this folder, with the subtitle file's base name
        // and the chosen extension.
        appglobal.last_path = s.tmp.path();

        seamfakes::AnsweringFileDialogs dialogs;
        // The space and the Chinese characters check that such a path survives the trip through
        // the export.
        const QString target = s.tmp.filePath(QStringLiteral("out dir/导出.") + ext);
        QDir().mkpath(QFileInfo(target).path());
        dialogs.answer = {target};
        // The scope is declared after the dialogs it installs, so it is destroyed first and never
        // points at a dead object.
        const ScopedFileDialogs scope(dialogs);
        view->dub_panel()->_save_audio_file(ext);

        QCOMPARE(dialogs.asked.size(), 1);
        QCOMPARE(dialogs.asked[0].caption, QStringLiteral("导出配音文件"));
        QCOMPARE(dialogs.asked[0].start, QDir(s.tmp.path()).filePath("talk." + ext));
        QCOMPARE(dialogs.asked[0].filter, ext.toUpper() + " Files (*." + ext + ");;All Files (*)");
        QCOMPARE(s.sink.content, QString());
        QVERIFY(s.main.toasts().contains(QStringLiteral("文件已导出至：\n") + target));
        // Segments are numbered from 1 for the user, so row 1 is named as number 2.
        QCOMPARE(s.main.toasts(kit::InfoBarIcon::WARNING), QStringList{"以下片段没有配音音频，已跳过：第 2 条"});
        QCOMPARE(appglobal.last_path.value_or(QString()), QFileInfo(target).path());
        const auto [name, seconds] = probe(target);
        QCOMPARE(name, format);
        // The tolerance is wider than for the merged track, as lossy encoders work in whole frames
        // and may add a little padding.
        QVERIFY2(qAbs(seconds - 1.2) < 0.1, qPrintable(QString::number(seconds)));
        // Hidden entries are listed too, so a temporary file left beside the export would fail the
        // test.
        QCOMPARE(QDir(QFileInfo(target).path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QFileInfo(target).fileName()});
    }
};

QTEST_MAIN(TestDubViewJob)
#include "tst_dubviewjob.moc"
