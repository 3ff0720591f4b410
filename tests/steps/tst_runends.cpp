// How the dubbing and transcription steps end a run whose worker reported success: the result
// must be on disk (and, for subtitles, kept in the page's file) before the run counts as done.
#include "component/asrviewfixture.h"
#include "server/engine/asrthread.h"
#include "server/engine/ttsthread.h"
#include "server/steps/dubrunstep.h"
#include "server/steps/transcribestep.h"
#include "utils/records/payload.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using asrviewfixture::HeldRun;

namespace {

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

StepController::End endOf(const QSignalSpy &ends) { return ends.first().at(0).value<StepController::End>(); }

}  // namespace

class TestRunEnds : public QObject {
    Q_OBJECT

private slots:
    void dubbingRunNeedsItsTrack_data()
    {
        QTest::addColumn<bool>("merge");
        QTest::addColumn<QString>("reported");  // relative to the draft; empty: nothing reported
        QTest::addColumn<bool>("done");
        QTest::newRow("merged track on disk") << true << "dubbed.wav" << true;
        QTest::newRow("merged track missing") << true << "gone.wav" << false;
        QTest::newRow("no track named") << true << "" << false;
        QTest::newRow("track is a folder") << true << "success_cut" << false;
        QTest::newRow("unmerged run, last clip on disk") << false << "dubbed.wav" << true;
        QTest::newRow("unmerged run, last clip missing") << false << "gone.wav" << false;
    }

    // The worker says the run went well; only a track on disk makes it Done, else it fails with
    // the text the pages show, whichever way the run ends (merged track or its last row's clip).
    void dubbingRunNeedsItsTrack()
    {
        QFETCH(bool, merge);
        QFETCH(QString, reported);
        QFETCH(bool, done);
        QTemporaryDir draft;
        write(draft.filePath("dubbed.wav"), "RIFF");
        QVERIFY(QDir(draft.path()).mkpath("success_cut"));
        const QString track = reported.isEmpty() ? QString() : draft.filePath(reported);

        DubRunStep step(nullptr, draft.path());
        const HeldRun held(step.tts());
        QSignalSpy ends(&step, &StepController::ended);
        srtrow::srt_row row;
        row.text = QStringLiteral("one line");
        step.start(DubRunInputs::of({}, {}, {}, draft.filePath("success_cut"), {row}, {row}, merge));
        QTRY_VERIFY(step.reporting());
        if (merge)
            emit step.tts().run_success(track);
        else
            emit step.tts().run_item_success(0, track);
        QTRY_COMPARE(ends.size(), 1);
        QCOMPARE(endOf(ends), done ? StepController::End::Done : StepController::End::Failed);
        QCOMPARE(ends.first().at(1).toString(), done ? track : DubRunStep::kTrackNotWrittenText);
    }

    void transcriptionKeepsItsResult_data()
    {
        QTest::addColumn<QString>("written");   // the payload's out_srt_path (a .txt: output_txt_path), in the draft
        QTest::addColumn<QString>("reported");  // what the worker reports
        QTest::addColumn<QString>("keep");      // the page's file; empty: the result is the page's
        QTest::addColumn<bool>("resultThere");
        QTest::addColumn<bool>("done");
        QTest::addColumn<bool>("letGo");        // the page was asked to let go of its file
        QTest::addColumn<QByteArray>("kept");   // the page's file afterwards; empty: not read
        QTest::addColumn<QString>("failure");   // the page's failure text; empty: the subtitle pages'
        QTest::newRow("aside result replaces the file")
            << "new.srt" << "new.srt" << "asr.srt" << true << true << true << QByteArray("new") << QString();
        QTest::newRow("no path reported") << "new.srt" << "" << "asr.srt" << true << false << false << QByteArray("old") << QString();
        QTest::newRow("result missing") << "new.srt" << "new.srt" << "asr.srt" << false << false << false << QByteArray("old") << QString();
        QTest::newRow("page file cannot be replaced")
            << "new.srt" << "new.srt" << "busy" << true << false << true << QByteArray() << QString();
        QTest::newRow("written in place") << "asr.srt" << "asr.srt" << "asr.srt" << true << true << true << QByteArray("new") << QString();
        QTest::newRow("in place but missing") << "asr.srt" << "asr.srt" << "asr.srt" << false << false << false << QByteArray() << QString();
        QTest::newRow("text run is the page's") << "" << "text.txt" << "" << false << true << false << QByteArray() << QString();
        // The text page keeps its transcript the same way, and fails with its own text.
        QTest::newRow("text result replaces the transcript")
            << "new.txt" << "new.txt" << "asr.srt" << true << true << true << QByteArray("new") << QStringLiteral("文本转录失败。");
        QTest::newRow("text result missing")
            << "new.txt" << "new.txt" << "asr.srt" << false << false << false << QByteArray("old") << QStringLiteral("文本转录失败。");
    }

    // A finished subtitle run is Done only with its result kept in the page's file, which the
    // page lets go of first; otherwise it fails with the page's save failure and the file stays.
    void transcriptionKeepsItsResult()
    {
        QFETCH(QString, written);
        QFETCH(QString, reported);
        QFETCH(QString, keep);
        QFETCH(bool, resultThere);
        QFETCH(bool, done);
        QFETCH(bool, letGo);
        QFETCH(QByteArray, kept);
        QFETCH(QString, failure);
        QTemporaryDir draft;
        const auto in_draft = [&draft](const QString &name) { return name.isEmpty() ? QString() : draft.filePath(name); };
        if (written != keep)
            write(draft.filePath("asr.srt"), "old");
        QVERIFY(QDir(draft.path()).mkpath("busy/inside"));  // a folder with content: no file replaces it
        if (resultThere)
            write(in_draft(written), "new");

        TranscribeStep step(nullptr, {{QStringLiteral("draftdir"), draft.path()}});
        const HeldRun held(step);
        QSignalSpy ends(&step, &StepController::ended);
        int let_go = 0;
        QVariantMap payload;
        const bool text_run = written.endsWith(QStringLiteral(".txt"));
        if (!written.isEmpty())
            payload.insert(text_run ? records::payload::keys::output_txt_path : records::payload::keys::out_srt_path,
                           in_draft(written));
        QVERIFY(step.start(payload, {in_draft(keep), [&let_go] { ++let_go; }, failure}));
        QTRY_VERIFY(step.reporting());
        emit step.asr().run_success(in_draft(reported));
        QTRY_COMPARE(ends.size(), 1);
        QCOMPARE(endOf(ends), done ? StepController::End::Done : StepController::End::Failed);
        const QString not_kept = failure.isEmpty() ? TranscribeStep::kResultNotSavedText : failure;
        const QString shown = !done ? not_kept : in_draft(keep.isEmpty() ? reported : keep);
        QCOMPARE(ends.first().at(1).toString(), shown);
        if (!keep.isEmpty() && !kept.isEmpty())
            QCOMPARE(read(in_draft(keep)), kept);
        // The page lets go of its file only when a result is there to replace it.
        QCOMPARE(let_go, letGo ? 1 : 0);
        if (done && written != keep && !keep.isEmpty())
            QVERIFY(!QFileInfo::exists(in_draft(written)));

        // A late report after the run's end moves nothing and ends nothing.
        write(in_draft(written.isEmpty() ? QStringLiteral("late.srt") : written), "late");
        emit step.asr().run_success(in_draft(reported));
        QCOMPARE(ends.size(), 1);
        if (!keep.isEmpty() && !kept.isEmpty() && written != keep)
            QCOMPARE(read(in_draft(keep)), kept);
    }
};

QTEST_MAIN(TestRunEnds)
#include "tst_runends.moc"
