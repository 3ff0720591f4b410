// WAV files reach libsndfile only when their chunks stay inside them; others go to ffmpeg.
#include "server/refaudio.h"
#include "support/processtree.h"
#include "support/testsupport.h"
#include "utils/mediautil.h"
#include "utils/wavchunks.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>


namespace {

QByteArray le32(quint32 v)
{
    QByteArray out(4, '\0');
    qToLittleEndian(v, out.data());
    return out;
}

// A chunk whose length field says `claimed` (its real length when negative), padded to even length.
QByteArray chunk(const QByteArray &id, const QByteArray &data, qint64 claimed = -1)
{
    QByteArray out = id + le32(quint32(claimed < 0 ? data.size() : claimed)) + data;
    if (data.size() % 2)
        out += '\0';
    return out;
}

QByteArray formatChunk()
{
    QByteArray fmt;
    fmt += QByteArray::fromHex("0100" "0100") + le32(44100) + le32(88200) + QByteArray::fromHex("0200" "1000");
    return chunk("fmt ", fmt);
}

QByteArray samples()
{
    return QByteArray(200, '\x01');  // 100 frames of 16-bit mono
}

QByteArray wav(const QList<QByteArray> &chunks)
{
    QByteArray body = "WAVE";
    for (const QByteArray &c : chunks)
        body += c;
    return "RIFF" + le32(quint32(body.size())) + body;
}

// A list chunk that claims a length of -8 sends libsndfile's header parser back to the same chunk.
QByteArray backwardList()
{
    return chunk("LIST", "adtl", 0xFFFFFFF8);
}

}  // namespace

class TestWavChunks : public QObject {
    Q_OBJECT
private slots:
    void chunkCheck_data();
    void chunkCheck();
    void pipeIsNoWav();
    void craftedWavStillReadsThroughFfmpeg();

private:
    QString write(const QString &name, const QByteArray &bytes);
    QTemporaryDir dir{testsupport::testHome() + "/wavXXXXXX"};
};

QString TestWavChunks::write(const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return path;
}

void TestWavChunks::chunkCheck_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("inBounds");
    QTest::newRow("plain PCM") << wav({formatChunk(), chunk("data", samples())}) << true;
    QTest::newRow("info list before the data") << wav({formatChunk(), chunk("LIST", "INFO" + chunk("INAM", "ab")),
                                                       chunk("data", samples())})
                                               << true;
    QTest::newRow("odd chunk with its pad byte") << wav({formatChunk(), chunk("note", "abc"), chunk("data", samples())})
                                                 << true;
    QTest::newRow("data cut off by the file's end") << wav({formatChunk(), chunk("data", samples(), 0xFFFFFFFF)}) << true;
    QTest::newRow("backward list before the data")
        << wav({formatChunk(), backwardList(), backwardList(), chunk("data", samples())}) << false;
    QTest::newRow("backward lists after the data")
        << wav({formatChunk(), chunk("data", samples()), backwardList(), backwardList()}) << false;
    QTest::newRow("list longer than the file") << wav({formatChunk(), chunk("LIST", "INFO", 5000), chunk("data", samples())})
                                               << false;
    QTest::newRow("no data chunk") << wav({formatChunk()}) << false;
    QTest::newRow("no format chunk") << wav({chunk("data", samples())}) << false;
    QTest::newRow("big-endian RIFX") << "RIFX" + wav({formatChunk(), chunk("data", samples())}).mid(4) << false;
    QTest::newRow("header only") << QByteArray("RIFF\x04\0\0\0WAV", 11) << false;
}

void TestWavChunks::chunkCheck()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, inBounds);
    const QString path = write(QStringLiteral("case.wav"), bytes);
    QCOMPARE(utool::wav_chunks_in_bounds(path), inBounds);
    // Whatever libsndfile gets, it reads; what it does not get never reaches it.
    QCOMPARE(refaudio::read_sound(path).has_value(), inBounds);
}

void TestWavChunks::pipeIsNoWav()
{
    // Opening a pipe to read its header would wait for a writer.
    const QString pipe = testsupport::makeSilentPipe(dir.filePath("pipe.wav"));
    QVERIFY(!pipe.isEmpty());
    QVERIFY(!utool::wav_chunks_in_bounds(pipe));
    QVERIFY(!refaudio::read_sound(pipe));
}

void TestWavChunks::craftedWavStillReadsThroughFfmpeg()
{
    // Sound data followed by two backward list chunks: libsndfile never ends its parse, ffmpeg reads it.
    const QString crafted =
        write(QStringLiteral("crafted.wav"), wav({formatChunk(), chunk("data", samples()), backwardList(), backwardList()}));
    const auto [known, seconds] = utool::get_wav_duration(crafted);
    QVERIFY(known);
    QVERIFY2(qAbs(seconds - 100.0 / 44100) < 0.001, qPrintable(QString::number(seconds)));

    srt_row row;
    row.start = QStringLiteral("00:00:00,000");
    row.end = QStringLiteral("00:00:01,000");
    const QString out = dir.filePath(QStringLiteral("cut"));
    QVERIFY(refaudio::crop_and_resample({row}, crafted, out));
    const auto clip = refaudio::read_sound(out + QStringLiteral("/0.wav"));
    QVERIFY(clip);
    QCOMPARE(clip->rate, 16000);
    QCOMPARE(clip->channels, 1);
    QVERIFY(!clip->samples.empty());
}

QTEST_GUILESS_MAIN(TestWavChunks)
#include "tst_wavchunks.moc"
