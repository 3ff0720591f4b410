// Vocal separation against the stand-in engine: 60 s pieces, progress, reuse only from the same source.
#include "engine/enginefixture.h"
#include "server/engine/septhread.h"
#include "utils/media/mediautil.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace enginefixture;

class TestSep : public QObject {
    Q_OBJECT

private:
    QTemporaryDir tmp;
    QString longInput;

private slots:
    void initTestCase()
    {
        useStandinEngine();
        longInput = tmp.filePath("long.wav");
        QVERIFY(makeLavfi(longInput, "sine=f=300:d=150", 44100, 2));
    }

    void longInputGoesInPiecesWithProgress()
    {
        SepThread sep;
        sep.audio_file = longInput;
        sep.sep_back = tmp.filePath("audio_sep_back.wav");
        sep.sep_voice = tmp.filePath("audio_sep_voice.wav");
        QSignalSpy progress(&sep, &SepThread::run_progress);
        QSignalSpy ing(&sep, &SepThread::run_ing_message);
        const QVariantMap res = sep.run_sep();
        QCOMPARE(res.value("success").toString(), QString("人声分离已完成"));
        QList<int> percents;
        for (const auto &args : progress)
            percents << args.first().toInt();
        QCOMPARE(percents, (QList<int>{33, 66, 100}));
        QVERIFY(ing.contains(QVariantList{QString("人声分离进度:33.33%")}));
        for (const QString &track : {sep.sep_back, sep.sep_voice}) {
            const auto [ok, seconds] = utool::get_wav_duration(track);
            QVERIFY(ok && std::abs(seconds - 150.0) < 0.05);
        }
    }

    void tracksAreReusedOnlyFromTheSameSource()
    {
        const QString source = tmp.filePath("short.wav");
        QVERIFY(makeLavfi(source, "sine=f=500:d=3", 44100, 2));
        SepThread sep;
        sep.audio_file = source;
        sep.sep_back = tmp.filePath("short_back.wav");
        sep.sep_voice = tmp.filePath("short_voice.wav");
        QCOMPARE(sep.run_sep().value("success").toString(), QString("人声分离已完成"));
        QCOMPARE(sep.run_sep().value("success").toString(), QString("使用已缓存的分离音频"));
        QVERIFY(makeLavfi(source, "sine=f=500:d=5", 44100, 2));
        QCOMPARE(sep.run_sep().value("success").toString(), QString("人声分离已完成"));
        const auto [ok, seconds] = utool::get_wav_duration(sep.sep_voice);
        QVERIFY(ok && std::abs(seconds - 5.0) < 0.05);
    }

    // A relative name such as "data:x.wav" must reach ffmpeg as a file, not as a protocol or an option.
    void conversionTakesRelativeNamesAsFiles()
    {
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(tmp.path()));
        QVERIFY(makeLavfi(tmp.filePath("data:in.wav"), "sine=f=400:d=1", 16000, 1));
        const auto [ok, out] = SepThread::convert_audio_to_44100("data:in.wav", "-out.wav");
        QDir::setCurrent(before);
        QVERIFY2(ok, qPrintable(out));
        QVERIFY(QFileInfo(tmp.filePath("-out.wav")).size() > 44);
    }

    // An engine that cannot be started is an error of the job, reported with its own text.
    void engineThatCannotStartReportsItsError()
    {
        const QString source = tmp.filePath("nostart.wav");
        QVERIFY(makeLavfi(source, "sine=f=500:d=2", 44100, 2));
        SepThread sep;
        sep.cli_path = tmp.filePath("missing/vesk_cli");
        sep.audio_file = source;
        sep.sep_back = tmp.filePath("nostart_back.wav");
        sep.sep_voice = tmp.filePath("nostart_voice.wav");
        const QString error = sep.run_sep().value("error").toString();
        QVERIFY2(error.endsWith("missing/vesk_cli"), qPrintable(error));
        QVERIFY(error.size() <= 100);
    }

    void engineWithoutOutputFails()
    {
        qputenv("VESK_ENGINE_FAIL", "noout");
        SepThread sep;
        sep.audio_file = longInput;
        sep.sep_back = tmp.filePath("fail_back.wav");
        sep.sep_voice = tmp.filePath("fail_voice.wav");
        const QVariantMap res = sep.run_sep();
        qunsetenv("VESK_ENGINE_FAIL");
        QCOMPARE(res.value("error").toString(), QString("部分音频片段人声分离失败"));
        QVERIFY(!QFileInfo::exists(sep.sep_voice));
    }
};

QTEST_GUILESS_MAIN(TestSep)
#include "tst_sep.moc"
