// The dubbing section's two editors: the subtitle editor's loading and choice of rows, and the
// text editor's run against the stand-in speech server.
#include "bus/dubsbus.h"
#include "component/panels/dubpanel.h"
#include "component/steps/dubrunpresenter.h"
#include "support/formpart.h"
#include "component/dubviewfixture.h"
#include "config/appglobal.h"
#include "multimedia/simplemediaplaybar.h"
#include "server/engine/ttsthread.h"
#include "support/screenshot.h"
#include "views/dubs/view/srt_to_dub.h"
#include "views/dubs/view/text_to_dub.h"
#include "widgets/emptyview.h"

#include "kit/checkbox.h"
#include "kit/dropdownbutton.h"
#include "kit/label.h"
#include "kit/mediaplayerbase.h"
#include "kit/plaintextedit.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace asrviewfixture;
using namespace dubviewfixture;

namespace {

// The stored record of a subtitle draft whose folder is `draft`. `original` goes in as a plain
// path and need not exist, which the tests for a moved file rely on.
QVariantMap srtRecord(const QString &draft, const QString &original)
{
    QVariantMap record = dubRecord(draft);
    record.insert(QStringLiteral("file_path"), original);
    return record;
}

// The record of a text draft: the subtitle path is taken out, and inputtext holds the text the
// draft was created with. That text stays the same in the record even after the user types
// something else, so it can be told apart from what the draft folder keeps.
QVariantMap textRecord(const QString &draft, const QString &text)
{
    QVariantMap record = dubRecord(draft);
    record.remove(QStringLiteral("flow_srt_path"));
    record.insert(QStringLiteral("inputtext"), text);
    record.insert(QStringLiteral("file_name"), QString());
    return record;
}

}  // namespace

// The engine is set up once for all tests, while each test builds its own Session and works on
// files below that session's temporary folder.
class TestDubEditors : public QObject {
    Q_OBJECT
    dubviewfixture::EngineRun engine;

private slots:
    void initTestCase()
    {
        engine.setUp();
    }

    // The original subtitle moved: the draft's own copy, then its stored rows, stand in.
    void subtitleEditorFallsBackWhenTheOriginalMoved()
    {
        Session s;
        const QString draft = s.tmp.filePath("d");
        const QString original = s.tmp.filePath("talk.srt");
        writeFile(original, srtOf({"one", "two"}));
        QDir().mkpath(draft);
        QVERIFY(QFile::copy(original, draft + "/up_srt_path.srt"));
        // From here on file_path names a file that is gone, and the copy made just before is the
        // next source.
        QFile::remove(original);
        {
            SrtDubView view(&s.main.window, srtRecord(draft, original));
            QCOMPARE(view.objectName(), QStringLiteral("SrtDubView"));
            QVERIFY(view.add_iteminfo(srtRecord(draft, original)));
            // The table card stays hidden until there are rows to show, and the check is repeated
            // because they may arrive after a turn of the event loop. isHidden() also answers for
            // a view that was never shown.
            QTRY_VERIFY(!testsupport::formPart<kit::CardWidget>(view, "CardWidget_tables")->isHidden());
            QCOMPARE(view.segments().size(), 2);
            testsupport::saveThemedScreenshots(view, QStringLiteral("srtdubview-loaded"));
        }
        // Now the rows can come only from srt_dub_data.json. The test never writes that file
        // itself: the first view left it in the draft, so these blocks depend on their order. The
        // braces end each view before the next source is removed.
        QFile::remove(draft + "/up_srt_path.srt");
        {
            SrtDubView view(&s.main.window, srtRecord(draft, original));
            QVERIFY(view.add_iteminfo(srtRecord(draft, original)));
            QCOMPARE(view.segments().size(), 2);
        }
        QFile::remove(draft + "/srt_dub_data.json");
        SrtDubView view(&s.main.window, srtRecord(draft, original));
        // With the original, the copy and the stored rows all gone, add_iteminfo returns false,
        // the notice is shown and the view stays without rows.
        QVERIFY(!view.add_iteminfo(srtRecord(draft, original)));
        QCOMPARE(s.sink.content, QStringLiteral("字幕文件不存在，请检查是否已删除。"));
        QVERIFY(view.segments().isEmpty());
    }

    // The draft's copy keeps a WebVTT upload as it came, under the .srt name: its cues, with
    // and without hours, are read as WebVTT.
    void subtitleEditorReadsAWebvttCopy()
    {
        Session s;
        const QString draft = s.tmp.filePath("d");
        QDir().mkpath(draft);
        // The first cue leaves out the hours and both use a dot before the milliseconds, which is
        // WebVTT and not SubRip notation.
        writeFile(draft + "/up_srt_path.srt", "WEBVTT\n\n00:01.000 --> 00:02.500\nfirst\n\n"
                                               "00:00:03.000 --> 00:00:04.000\nsecond\n");
        // The path names a file that does not exist, so the copy has to be read, and its .srt name
        // gives no hint of the format inside.
        const QVariantMap record = srtRecord(draft, s.tmp.filePath("moved.vtt"));
        SrtDubView view(&s.main.window, record);
        QVERIFY(view.add_iteminfo(record));
        QTRY_COMPARE(view.segments().size(), 2);
        QCOMPARE(view.segments()[0].text, QStringLiteral("first"));
        // Times are kept in SubRip form whatever the source was: 00:01.000 gains its hours and a
        // comma and becomes 00:00:01,000.
        QCOMPARE(view.segments()[0].start.value_or(QString()), QStringLiteral("00:00:01,000"));
        QCOMPARE(view.segments()[0].end.value_or(QString()), QStringLiteral("00:00:02,500"));
        QCOMPARE(view.segments()[1].text, QStringLiteral("second"));
    }

    void subtitleEditorChoosesItsRows()
    {
        Session s;
        const QString draft = s.tmp.filePath("d");
        const QString original = s.tmp.filePath("talk.srt");
        writeFile(original, srtOf({"a", "b", "c"}));
        SrtDubView view(&s.main.window, srtRecord(draft, original));
        QVERIFY(view.add_iteminfo(srtRecord(draft, original)));
        QTRY_COMPARE(view.segments().size(), 3);
        markDubbed(view, 1, makeClip(draft + "/c1.wav", 0.1));
        // Row "c" is marked as dubbed too, but no file was ever made at this path, while row "b"
        // above has a real clip of 0.1 seconds.
        markDubbed(view, 2, draft + "/deleted.wav");
        const auto texts = [](const QList<srtrow::srt_row> &rows) {
            QStringList out;
            for (const srtrow::srt_row &row : rows)
                out << row.text;
            return out;
        };
        // Asked without a row, the view picks what still needs dubbing: "a" has no clip and the
        // clip of "c" is missing on disk, so just "b" is left out.
        QCOMPARE(texts(view._rows_to_dub(std::nullopt)), QStringList({"a", "c"}));
        testsupport::formPart<kit::CheckBox>(view, "CheckBox_dub_1")->setChecked(false);
        // With the box unticked an existing clip no longer spares its row, so "b" is back and all
        // three are chosen, in their order in the table.
        QCOMPARE(texts(view._rows_to_dub(std::nullopt)), QStringList({"a", "b", "c"}));
        // A row passed in is the whole answer: "a" and "c" stay out although they have no clip
        // either.
        QCOMPARE(texts(view._rows_to_dub(view.segments()[1])), QStringList({"b"}));
    }

    // With nothing left to dub the start ends before the finished track is asked about.
    void nothingLeftToDubTouchesNothing()
    {
        Session s;
        const QString draft = s.tmp.filePath("d");
        const QString original = s.tmp.filePath("talk.srt");
        writeFile(original, srtOf({"a"}));
        SrtDubView view(&s.main.window, srtRecord(draft, original));
        SimpleMediaPlayBar bar;
        kit::BodyLabel label;
        view._init_audiobar(&bar, &label);
        QVERIFY(view.add_iteminfo(srtRecord(draft, original)));
        QTRY_COMPARE(view.segments().size(), 1);
        markDubbed(view, 0, makeClip(draft + "/c0.wav", 0.1));
        // Gives the panel a finished track, so that there is something a new start might ask about
        // or remove.
        view.dub_panel()->restore_track(makeClip(draft + "/merged.wav", 0.1));
        view.dub_panel()->_init_success_wav(true);
        view.dub_panel()->_select_voice_type("roles", "分角色配音");
        // Taken right before the click, so that an equal count afterwards means the click put no
        // question to the user.
        const int asked = s.sink.runs;
        testsupport::formPart<kit::PrimaryPushButton>(view, "PrimaryPushButton_dub")->click();
        QVERIFY(s.main.toasts().contains(QStringLiteral("所有配音都已全部完成")));
        QCOMPARE(s.sink.runs, asked);
        // The earlier result is untouched: its player is still there, its file is on disk and no
        // run was started.
        QVERIFY(!bar.isHidden());
        QVERIFY(QFileInfo::exists(view.dub_panel()->dub_wav_path()));
        QVERIFY(!view.run_thread());
    }

    // The typed text is dubbed, kept in the draft and shown again on reopening; the clip is the
    // finished audio, recorded status first.
    void textEditorRunAndReopen()
    {
        Session s;
        const QString draft = s.tmp.filePath("t");
        HostPage page(QSize(1000, 600));
        auto *view = page.host(new TextDubView(&page.window, textRecord(draft, "created with this")));
        SimpleMediaPlayBar *bar = page.bar;

        // Set up before the record is loaded, so that signals sent during loading are caught too.
        QSignalSpy records(&dubsBus, &SectionSignalBus::up_home_dbdata);
        QVERIFY(view->add_iteminfo(textRecord(draft, "created with this")));
        QCOMPARE(typedText(*view)->toPlainText(), QStringLiteral("created with this"));
        QVERIFY(testsupport::formPart<kit::DropDownPushButton>(*view, "DropDownPushButton_dub_2")->menu() == nullptr);
        QCOMPARE(testsupport::formPart<kit::DropDownPushButton>(*view, "DropDownPushButton_dub_2")->text(), QStringLiteral("固定音色"));
        QVERIFY(testsupport::formPart<QFrame>(*view, "frame_dub_5")->isHidden() && emptyView(*view)->isHidden());
        // The second argument names the field being stored. Loading a draft may store some fields,
        // but value3 must not be among them.
        for (const QList<QVariant> &call : records)
            QVERIFY(call.at(1).toString() != QLatin1String("value3"));
        testsupport::saveThemedScreenshots(page.window, QStringLiteral("textdubview-loaded"));

        view->dub_panel()->choose_voice(ojson::Value::object({{"title", "my voice"}, {"wavpath16k", engine.voice16k}}));
        view->dub_panel()->_select_voice_type({}, {});
        // Differs from the text in the record, so that the reopened view at the end shows which of
        // the two was kept.
        typedText(*view)->setPlainText(QStringLiteral("good evening everyone"));
        // Drops what loading and the choice of voice have sent, so that the count of two below
        // covers the run alone.
        records.clear();
        testsupport::formPart<kit::PrimaryPushButton>(*view, "PrimaryPushButton_dub")->click();
        QVERIFY(view->run_thread());
        QTRY_VERIFY_WITH_TIMEOUT(!view->run_thread(), 180000);
        QCOMPARE(s.sink.content, QString());
        QVERIFY(QFileInfo(view->dub_panel()->dub_wav_path()).isFile());
        QVERIFY(view->dub_panel()->dub_wav_path().startsWith(draft + "/success_cut/"));
        // One signal for the status and one for the audio, in this order. The second argument is
        // the field and the third its new value, here the path of the finished file.
        QCOMPARE(records.size(), 2);
        QCOMPARE(records[0].at(1).toString(), QStringLiteral("status"));
        QCOMPARE(records[1].at(2).toString(), view->dub_panel()->dub_wav_path());
        QCOMPARE(bar->player->source(), QUrl::fromLocalFile(view->dub_panel()->dub_wav_path()));
        // run_thread() already reports no run, but the thread may still be winding down; this
        // waits for its end before a second view opens the same draft.
        view->dub_panel()->dub_run()->tts().wait();

        // The record still carries the text of creation, so "good evening everyone" can come only
        // from what the first view saved in the draft folder.
        TextDubView reopened(&s.main.window, textRecord(draft, "created with this"));
        QVERIFY(reopened.add_iteminfo(textRecord(draft, "created with this")));
        QCOMPARE(typedText(reopened)->toPlainText(), QStringLiteral("good evening everyone"));
    }
};

QTEST_MAIN(TestDubEditors)
#include "tst_dubeditors.moc"
