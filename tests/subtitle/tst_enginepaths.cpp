/*
 * Checks how engine paths are derived from a folder on disk and how work-file names are built. The
 * path tests fill a local AppUtils record, so the global utils_app stays empty, which the first
 * test relies on. Temporary folders hold the model files, whose presence and names decide which
 * paths are chosen.
 */
#include "utils/media/utils_app.h"
#include "utils/media/worknames.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestEnginePaths : public QObject {
    Q_OBJECT
private slots:
    void emptyUntilFilled();
    void fillPrefersF16AndCleansPaths();
    void randFilenames();
};

void TestEnginePaths::emptyUntilFilled()
{
    QVERIFY(!utils_app.serverdir && !utils_app.temppath && !utils_app.qwen3_asr_model && !utils_app.index_tts2model);
    // No work folder known yet: a work-file name cannot be placed.
    QVERIFY(!get_rand_filename({.temp = true}));
}

void TestEnginePaths::fillPrefersF16AndCleansPaths()
{
    QTemporaryDir dir;
    const QString engine = dir.filePath("engine");
    QVERIFY(QDir().mkpath(engine + "/models"));
    // The files stay empty, since only their names matter here. ASR has just a q8_0 file, while
    // TTS has both kinds under differently spelled names.
    for (const char *name : {"asr_q8_0.gguf", "tts_2_f16.gguf", "tts2_q8_0.gguf"}) {
        QFile f(engine + "/models/" + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // The detour through sub shows which paths are cleaned: serverdir keeps the text as given, the
    // others come out without it.
    const QString given = engine + "/sub/../";
    const QByteArray pathBefore = qgetenv("PATH");
    AppUtils record;
    QVERIFY(fill_engine_paths(record, given, "cpu"));
    QCOMPARE(record.serverdir, std::optional<QString>(given));
    QCOMPARE(record.temppath, std::optional<QString>(engine + "/temppath"));
    QVERIFY(QFileInfo(engine + "/temppath").isDir());
    QCOMPARE(record.ffmpeg_dir, std::optional<QString>(engine + "/ffmpeg"));
    QCOMPARE(record.qwen3_asr_model, std::optional<QString>(engine + "/models/asr_q8_0.gguf"));
    QCOMPARE(record.index_tts2model, std::optional<QString>(engine + "/models/tts_2_f16.gguf"));
    QCOMPARE(record.silero_vad_model, std::optional<QString>(engine + "/models/vad"));
    // No aligner or separator file exists, yet the record still gets a q8_0 path: a filled path
    // does not prove that the model is there.
    QCOMPARE(record.qwen3_forced_aligner_model, std::optional<QString>(engine + "/models/aligner_q8_0.gguf"));
    QCOMPARE(record.bs_roformer_model, std::optional<QString>(engine + "/models/sep_q8_0.gguf"));
    QCOMPARE(qgetenv("PATH"), (engine + "/ffmpeg:").toLocal8Bit() + pathBefore);

    // With an f16 file now beside the q8_0 one, a second fill of the same record must switch to
    // it.
    QFile f16(engine + "/models/asr_f16.gguf");
    QVERIFY(f16.open(QIODevice::WriteOnly));
    QVERIFY(fill_engine_paths(record, given, "cpu"));
    QCOMPARE(record.qwen3_asr_model, std::optional<QString>(engine + "/models/asr_f16.gguf"));
    // Each fill puts the ffmpeg folder in front of PATH again, so two calls leave it there twice.
    QVERIFY(qgetenv("PATH").startsWith((engine + "/ffmpeg:" + engine + "/ffmpeg:").toLocal8Bit()));
    qputenv("PATH", pathBefore);

    // A plain file in place of the engine folder means temppath cannot be created under it, and
    // the fill must report failure.
    QFile blocker(dir.filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    QVERIFY(!fill_engine_paths(record, dir.filePath("file"), "cpu"));
}

void TestEnginePaths::randFilenames()
{
    static const QRegularExpression uuid4(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    const QString bare = *get_rand_filename();
    QVERIFY(bare.endsWith(".txt"));
    QVERIFY(uuid4.match(bare.chopped(4)).hasMatch());
    QVERIFY(*get_rand_filename() != bare);

    QTemporaryDir dir;
    const QString work = dir.filePath("a/b");
    // With temp, documents and workdir all given, workdir decides the place, and its missing
    // parent folders are created.
    const QString wav = *get_rand_filename({.name = "16k_", .ext = "wav", .temp = true, .documents = true, .workdir = work});
    QVERIFY(QFileInfo(work).isDir());
    QCOMPARE(QFileInfo(wav).absolutePath(), work);
    // 4 characters of prefix, 36 of UUID and 4 of ".wav" make 44.
    QCOMPARE(QFileInfo(wav).fileName().size(), 44);
    QVERIFY(QFileInfo(wav).fileName().startsWith("16k_"));
    QVERIFY(!QFile::exists(wav));

    const QString doc = *get_rand_filename({.ext = "json", .documents = true});
    QCOMPARE(QFileInfo(doc).absolutePath(), QDir::homePath() + "/Documents/VeskAI");
}

QTEST_GUILESS_MAIN(TestEnginePaths)
#include "tst_enginepaths.moc"
