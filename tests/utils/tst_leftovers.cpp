#include "support/testsupport.h"
#include "utils/media/leftovers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// What a killed run left behind goes at the next start; nothing else does.
class TestLeftovers : public QObject {
    Q_OBJECT
private slots:
    void onlyOurPatternsInsideOurFoldersGo();
};

namespace {

void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write("x");
}

}  // namespace

void TestLeftovers::onlyOurPatternsInsideOurFoldersGo()
{
    QTemporaryDir scratch(testsupport::testHome() + QStringLiteral("/leftoversXXXXXX"));
    QVERIFY(scratch.isValid());
    const QDir dir(scratch.path());
    const QString hex = QStringLiteral("0123456789abcdef0123456789abcdef");
    const QString uuid = QStringLiteral("01234567-89ab-cdef-0123-456789abcdef");
    const QStringList gone{
        "outputs/.film.mp4.vesk-export.part",
        "outputs/.clip.mkv.vesk-export.part",
        "outputs/.out.mp4.vesk-export.part.Ab12Cd",
        "drafts/subtitle/" + hex + "/.audio_16k.wav.0123456789abcdef0123456789abcdef.part",
        "drafts/subtitle/" + hex + "/up_subtitle.srt.part",
        "drafts/videos/" + hex + "/trans_subtitle_file_styled.ass",
        // saves killed before their rename
        "drafts/subtitle/" + hex + "/trans_srt.srt.a1B2c3",
        "drafts/audio/" + hex + "/srt_dub_data.json.Zx9Qw2",
        "temp/job_" + uuid + "/a.wav",
        "temp/clip_export_1700000000.5/list.txt",
        "temp/clip_export_1700000000/list.txt",
        // partial files, wherever the program writes
        "outputs/.film.mp4.Ab12Cd.vesk-part",
        "outputs/..film.mp4.Ab12Cd.vesk-part.Zz9yX8.vesk-part",  // a copy into an export's partial
        "temp/.a.wav.000000.vesk-part",
        "drafts/subtitle/" + hex + "/.trans_srt.json.q1W2e3.vesk-part",
        "drafts/audio/" + hex + "/success_cut/.3.wav.q1W2e3.vesk-part",
        "data/.settings.json.aaaaaa.vesk-part",
        "engine/models/deep/.model.bin.Q9Q9Q9.vesk-part",
        // a deletion cut short: the draft's folder, moved aside
        "drafts/subtitle/." + hex + ".x1Y2z3.vesk-part/trans_srt.srt",
        "outputs/.track.mp3.k9J8h7.vesk-part/joined.wav",
    };
    const QStringList kept{
        "outputs/film.mp4",
        "outputs/film.mp4.part",          // not hidden: not ours
        "outputs/.out.mp4.vesk-export.part.Ab12C",
        "outputs/.film.mp4.part",         // a user's own hidden partial file
        "outputs/.vesk-export.part",      // no output name before the mark
        "outputs/sub/.inner.mp4.vesk-export.part",  // below the folder
        "drafts/videos/" + hex + "/trans_subtitle_file.srt",
        "drafts/videos/notes/x_styled.ass",  // not a draft folder
        "drafts/videos/notes/trans_srt.srt.a1B2c3",
        "drafts/subtitle/" + hex + "/trans_srt.srt.bak",
        "drafts/subtitle/" + hex + "/trans_srt.srt.a1B2c3d",
        "drafts/subtitle/" + hex + "/voice.abcdef",  // one extension: a name, not a save's
        "drafts/x_styled.ass",
        "temp/job_nothex/a.wav",
        "temp/clip_export_x/list.txt",
        "temp/keep.txt",
        "elsewhere/.film.mp4.vesk-export.part",
        "elsewhere/job_" + uuid + "/a.wav",
        "elsewhere/.film.mp4.Ab12Cd.vesk-part",
        "outputs/film.mp4.Ab12Cd.vesk-part",      // not hidden
        "outputs/.film.mp4.Ab12C.vesk-part",      // five letters
        "outputs/.film.mp4.Ab12Cd.vesk-part.bak",
        "outputs/.Ab12Cd.vesk-part",              // no name before the mark
        "data/sub/.settings.json.aaaaaa.vesk-part",  // below a flat folder
        "drafts/subtitle/" + hex + "/success_cut/deeper/.3.wav.q1W2e3.vesk-part",
    };
    for (const QString &path : gone + kept)
        touch(dir.filePath(path));
    // Links are never followed, nor removed.
    QVERIFY(QFile::link(dir.filePath("elsewhere/job_" + uuid), dir.filePath("temp/job_" + QString(uuid).replace('0', '1'))));
    QVERIFY(QFile::link(dir.filePath("elsewhere/.film.mp4.vesk-export.part"),
                        dir.filePath("outputs/.linked.mp4.vesk-export.part")));

    const int removed = leftovers::clean({dir.filePath("outputs"), dir.filePath("drafts"), dir.filePath("temp"),
                                          {dir.filePath("data")}, {dir.filePath("engine")}});
    // A job folder or a partial folder counts once, whatever it holds.
    QCOMPARE(removed, gone.size());
    for (const QString &path : gone) {
        QVERIFY2(!QFileInfo::exists(dir.filePath(path)), qPrintable(path));
        if (path.contains(".vesk-part/"))
            QVERIFY2(!QFileInfo::exists(QFileInfo(dir.filePath(path)).absolutePath()), qPrintable(path));
    }
    QVERIFY(!QFileInfo::exists(dir.filePath("temp/job_" + uuid)));
    for (const QString &path : kept)
        QVERIFY2(QFileInfo::exists(dir.filePath(path)), qPrintable(path));
    QVERIFY(QFileInfo(dir.filePath("outputs/.linked.mp4.vesk-export.part")).isSymLink());
    QVERIFY(QFileInfo(dir.filePath("temp/job_" + QString(uuid).replace('0', '1'))).isSymLink());
    // Nothing to do when a folder is not known.
    QCOMPARE(leftovers::clean({}), 0);
}

QTEST_GUILESS_MAIN(TestLeftovers)
#include "tst_leftovers.moc"
