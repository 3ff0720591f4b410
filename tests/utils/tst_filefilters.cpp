#include "utils/messages/filefilters.h"
#include "utils/subtitle/subtitlefiles.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QTest>

// The open-file choosers' name filters, read by Qt's own file dialog as a user meets it: the
// patterns it filters the folder by are the filter's patterns, not its words.
class TestFileFilters : public QObject {
    Q_OBJECT

private slots:
    void dialogFiltersByThePatterns_data();
    void dialogFiltersByThePatterns();
};

void TestFileFilters::dialogFiltersByThePatterns_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("patterns");
    QTest::newRow("subtitle upload") << subtitlefiles::upload_filter << QStringList{"*.srt", "*.vtt"};
    QTest::newRow("reference audio") << filefilters::reference_audio << QStringList{"*.wav", "*.mp3"};
    QTest::newRow("voice sample") << filefilters::voice_sample
                                  << QStringList{"*.mp3", "*.wav", "*.flac", "*.m4a", "*.aac"};
    QTest::newRow("video audio track") << filefilters::video_audio_track << QStringList{"*.wav", "*.m4a", "*.mp3"};
}

void TestFileFilters::dialogFiltersByThePatterns()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, patterns);
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(filter);
    QCOMPARE(dialog.nameFilters(), QStringList{filter});
    const QFileSystemModel *model = dialog.findChild<QFileSystemModel *>();
    QVERIFY(model);
    QCOMPARE(model->nameFilters(), patterns);
}

QTEST_MAIN(TestFileFilters)
#include "tst_filefilters.moc"
