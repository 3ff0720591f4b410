/*
 * Writes half a second of stereo sound through a SoundFile handle, reads it back, and then opens
 * paths without sound, where the handle must test false.
 */
#include "utils/media/soundfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

// The libsndfile handle: a written file is complete once its handle goes; what cannot be read opens nothing.
class TestSoundFile : public QObject {
    Q_OBJECT

private slots:
    void writtenFileReadsBackWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("half.wav"));
        SF_INFO format{};
        format.samplerate = 16000;
        format.channels = 2;
        format.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        {
            // The inner block ends the writer's life before the reader opens the same path, so the
            // frame count in the header is final by then.
            const SoundFile out(path, format);
            QVERIFY(out);
            // 8000 frames of two channels take 16000 shorts, but sf_writef_short counts frames, so
            // 8000 is expected back.
            const std::vector<short> frames(8000 * 2, 100);
            QCOMPARE(sf_writef_short(out.get(), frames.data(), 8000), sf_count_t(8000));
        }
        const SoundFile in(path);
        QVERIFY(in);
        QCOMPARE(in.info().frames, sf_count_t(8000));
        QCOMPARE(in.info().channels, 2);
        // The format value also carries the container type; the mask leaves the sample encoding.
        QCOMPARE(in.info().format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16);
        // 8000 frames / 16000 Hz = 0.5 s; the channel count plays no part.
        QCOMPARE(in.seconds(), std::optional<double>(0.5));
    }

    void unreadableOpensNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty path") << QString() << QByteArray();
        QTest::newRow("missing file") << QStringLiteral("gone.wav") << QByteArray();
        QTest::newRow("not a sound") << QStringLiteral("notes.wav") << QByteArray("just some text, no RIFF header\n");
    }

    void unreadableOpensNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        QString path;
        // An empty name leaves path empty, and empty content creates no file.
        if (!name.isEmpty()) {
            path = dir.filePath(name);
            if (!content.isEmpty()) {
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(content);
            }
        }
        const SoundFile f(path);
        QVERIFY(!f);
        QCOMPARE(f.get(), nullptr);
        QCOMPARE(f.seconds(), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestSoundFile)
#include "tst_soundfile.moc"
