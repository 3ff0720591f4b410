/*
 * Checks how exportreport::of turns a failed export's text into a report: a path keeps only its
 * file name, and a long log keeps only its last lines. The path cases are rows of input and
 * expected line, compared in the form output_log_json gives them. A plain message therefore has to
 * come out in the same form as a log of one line.
 */
#include "server/export/exportreport.h"
#include "server/export/exporttext.h"

#include <QTest>

// A failed export's crash report: the end of ffmpeg's log, with no folder of the user in it.
class TestExportReport : public QObject {
    Q_OBJECT
private slots:
    void pathsAreReducedToNames_data();
    void pathsAreReducedToNames();
    void onlyTheEndOfALongLogGoes();
};

void TestExportReport::pathsAreReducedToNames_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("reported");
    QTest::newRow("quoted input") << "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from '/home/ann/我的 视频/片 1.mp4':"
                                  << "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from '片 1.mp4':";
    QTest::newRow("quoted output") << "Output #0, mp4, to '/data/out/.out.mp4.Ab12Cd.vesk-part':"
                                   << "Output #0, mp4, to '.out.mp4.Ab12Cd.vesk-part':";
    QTest::newRow("bare path with its cause")
        << "/mnt/usb/exports/out.mp4: No space left on device" << "out.mp4: No space left on device";
    QTest::newRow("filter argument") << "[Parsed_subtitles_0 @ 0x55d] Unable to open /home/ann/.local/share/VeskAI/draft/a_styled.ass"
                                     << "[Parsed_subtitles_0 @ 0x55d] Unable to open a_styled.ass";
    QTest::newRow("no path") << "Error while opening encoder for output stream #0:0" << "Error while opening encoder for output stream #0:0";
    // The slash in 16/9 has no folder before it, so a rule that cut at each slash would wrongly
    // leave just the 9.
    QTest::newRow("a ratio is no path") << "Stream #0:0: Video: h264, 1920x1080 [SAR 1:1 DAR 16/9], 25 fps"
                                        << "Stream #0:0: Video: h264, 1920x1080 [SAR 1:1 DAR 16/9], 25 fps";
}

void TestExportReport::pathsAreReducedToNames()
{
    QFETCH(QString, line);
    QFETCH(QString, reported);
    // As the failure text carries the log, and as a plain message.
    QCOMPARE(videoexport::exportreport::of(videoexport::output_log_json({line})), videoexport::output_log_json({reported}));
    QCOMPARE(videoexport::exportreport::of(line), videoexport::output_log_json({reported}));
}

void TestExportReport::onlyTheEndOfALongLogGoes()
{
    QStringList log;
    for (int i = 0; i < 500; ++i)
        log << QStringLiteral("frame=%1 fps=25 time=00:00:%2.00").arg(i).arg(i % 60);
    // The line that matters comes near the end with an empty one after it, and the cut has to keep
    // it.
    log << QStringLiteral("Error writing trailer of /srv/x/out.mp4: No space left on device") << QString();
    const QString reported = videoexport::exportreport::of(videoexport::output_log_json(log));
    // 500 lines of about 33 characters come to over 16,000, so a size under 2000 means that most
    // of the log was dropped.
    QVERIFY(reported.size() < 2000);
    QVERIFY(reported.contains(QStringLiteral("Error writing trailer of out.mp4: No space left on device")));
    QVERIFY(reported.contains(QStringLiteral("frame=499 ")));
    QVERIFY(!reported.contains(QStringLiteral("frame=400 ")));
}

QTEST_GUILESS_MAIN(TestExportReport)
#include "tst_exportreport.moc"
