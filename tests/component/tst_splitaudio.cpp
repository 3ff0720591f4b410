// The split dialog as each subtitle grid opens it, through its real modal run (the media to text
// page shows a text, no grid): a page whose draft has the recording hands it over, so the strip shows the line's own stretch with its pause and the
// preview can play it; a draft of subtitles alone says it has no audio.
#include "component/asrviewfixture.h"
#include "component/split/subsplit.h"
#include "component/split/waveformwidget.h"
#include "component/subtitletablefixture.h"
#include "component/tables/actiongroupwidget.h"
#include "support/mediafixtures.h"
#include "support/modalrun.h"
#include "views/subtitles/mediaalignview.h"
#include "views/subtitles/mediaasrview.h"

#include "kit/pushbutton.h"
#include "kit/toolbutton.h"

#include <QTest>

using namespace asrviewfixture;

namespace {

// What the open dialog showed.
struct Seen {
    QList<double> levels;
    QString placeholder;
    bool playable = false;
    QString playTip;
};

// Opens the split dialog on the grid's first row, reads it and cancels it.
Seen splitFirstRow(SubTableWidget &grid)
{
    Seen seen;
    testsupport::WhenModal<SubtitleSplitBox> run([&seen](SubtitleSplitBox &box) {
        seen.levels = box.waveform_widget->waveform_data;
        seen.placeholder = box.waveform_widget->placeholder_text;
        seen.playable = box.findChild<QPushButton *>(QStringLiteral("play_audio_btn"))->isEnabled();
        seen.playTip = box.findChild<QPushButton *>(QStringLiteral("play_audio_btn"))->toolTip();
        QTest::mouseClick(box.cancelButton, Qt::LeftButton);
    });
    grid.selectRow(0);
    grid.hover_widget->btn_cut->click();
    if (!run.worked || run.forced)
        seen.placeholder = QStringLiteral("<the dialog did not run>");
    return seen;
}

// One line from 0 to 3 s over a recording of a tone, a second of silence, and the tone again.
const QByteArray kLine = "1\n00:00:00,000 --> 00:00:03,000\nhello there again\n\n";

}  // namespace

class TestSplitAudio : public QObject {
    Q_OBJECT
private slots:
    void recordingOfThePage_data();
    void recordingOfThePage();
    void subtitlesAloneHaveNoAudio();
};

void TestSplitAudio::recordingOfThePage_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("recording");
    // WAV is read directly; a copied stream of a video (AAC) and FLAC go through ffmpeg.
    QTest::newRow("media to subtitles, WAV") << "media to subtitles" << "pause.wav";
    QTest::newRow("transcription editor, AAC") << "transcription editor" << "pause.m4a";
    QTest::newRow("alignment, FLAC") << "alignment" << "pause.flac";
}

void TestSplitAudio::recordingOfThePage()
{
    QFETCH(QString, page);
    QFETCH(QString, recording);
    Session s;
    s.main.window.show();
    const QString folder = draftFolder(s.tmp, page);
    const QString audio = QDir(folder).filePath(recording);
    QVERIFY(mediafixtures::ffmpeg({"-f", "lavfi", "-i", "aevalsrc='if(between(t,1,2),0,0.6*sin(2*PI*440*t))':s=16000:d=3",
                                   audio}));
    QVariantMap record = draftRecord(folder);
    record.insert(QStringLiteral("audio_path"), audio);

    std::unique_ptr<AsrView> view;
    if (page == QLatin1String("media to subtitles"))
        view = std::make_unique<MediaAsrView>(&s.main.window, record);
    else if (page == QLatin1String("alignment"))
        view = std::make_unique<MediaAlignView>(&s.main.window, record);
    else
        view = makeView(s.main, record);
    view->resize(1235, 620);
    view->show();
    writeFile(view->transcription_file(), kLine);
    load(*view, view->transcription_file());

    const Seen seen = splitFirstRow(*view->subtitle_table());
    QCOMPARE(seen.placeholder, QString());
    QCOMPARE(seen.levels.size(), 80);
    // Bars 27..53 lie over the silent second; a few at its edges, and at the ends of a coded
    // stream, may hold a fade.
    QStringList wrong;
    for (int i = 0; i < 80; ++i) {
        const double level = seen.levels.at(i);
        if (i >= 29 && i <= 51 && level > 0.05)
            wrong << QStringLiteral("bar %1 over the pause: %2").arg(i).arg(level);
        if (((i >= 2 && i <= 24) || (i >= 56 && i <= 77)) && level < 0.5)
            wrong << QStringLiteral("bar %1 over the tone: %2").arg(i).arg(level);
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    QVERIFY(seen.playable);
}

void TestSplitAudio::subtitlesAloneHaveNoAudio()
{
    tablefixture::Table t;
    t.window.show();
    t.load(tablefixture::srtText(2));
    QTRY_COMPARE(t.grid().rowCount(), 2);
    const Seen seen = splitFirstRow(t.grid());
    QCOMPARE(seen.placeholder, QStringLiteral("无音频"));
    QVERIFY(seen.levels.isEmpty());
    QVERIFY(!seen.playable);
    QCOMPARE(seen.playTip, QStringLiteral("此草稿没有音频，无法试听"));
}

QTEST_MAIN(TestSplitAudio)
#include "tst_splitaudio.moc"
