// WAV files reach libsndfile only when their chunks stay inside them; the others are read by ffmpeg.
#include "server/engine/refaudio.h"
#include "support/processtree.h"
#include "support/testsupport.h"
#include "utils/media/mediautil.h"
#include "utils/media/wavchunks.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>

#include <functional>


namespace {

// Chunk lengths little-endian as in RIFF, or big-endian as in RIFX.
bool bigEndian = false;

// Every multi-byte field of the test files goes through here, so the flag bigEndian switches a
// whole file at once. The length 200 as a quint32 becomes the bytes C8 00 00 00 in little-endian
// order and 00 00 00 C8 in big-endian order.
template <typename T>
QByteArray number(T v)
{
    QByteArray out(sizeof(T), '\0');
    if (bigEndian)
        qToBigEndian(v, out.data());
    else
        qToLittleEndian(v, out.data());
    return out;
}

// u32 and u16 pin the field width through their parameter type. Calling number(1) directly would
// deduce int and write four bytes where a 16-bit field needs two.
QByteArray u32(quint32 v)
{
    return number(v);
}

QByteArray u16(quint16 v)
{
    return number(v);
}

// A chunk whose length field says `claimed` (its real length when negative), padded to even length.
QByteArray chunk(const QByteArray &id, const QByteArray &data, qint64 claimed = -1)
{
    // A false claim changes only the length field; the data is still written in full. The
    // parameter is a qint64 so that a claim of 0xFFFFFFFF stays positive and isn't mistaken for
    // the -1 that asks for the real length.
    QByteArray out = id + u32(quint32(claimed < 0 ? data.size() : claimed)) + data;
    // The pad byte is not counted in the length field: "abc" claims 3 but takes 8 + 3 + 1 = 12
    // bytes.
    if (data.size() % 2)
        out += '\0';
    return out;
}

// PCM, mono, 44.1 kHz, 16 bits.
QByteArray formatChunk()
{
    // The last fields depend on each other: one channel of 16 bits makes 2 bytes a frame, and
    // 44100 frames of 2 bytes make 88200 bytes a second. Changing the rate or the width means
    // changing these too.
    return chunk("fmt ", u16(1) + u16(1) + u32(44100) + u32(88200) + u16(2) + u16(16));
}

QByteArray samples()
{
    // Both bytes of a 16-bit sample are equal, so it reads as 0x0101 in either byte order and
    // needs no pass through number().
    return QByteArray(200, '\x01');  // 100 frames
}

QByteArray wav(const QList<QByteArray> &chunks)
{
    QByteArray body = "WAVE";
    for (const QByteArray &c : chunks)
        body += c;
    // The outer length is the true one and counts from "WAVE" on, so only the inner chunks can
    // lie. For plain PCM it is 4 + 24 + 208 = 236, in a file of 244 bytes.
    return (bigEndian ? "RIFX" : "RIFF") + u32(quint32(body.size())) + body;
}

// A list chunk that claims a length of -8 sends libsndfile's header parser back to the same chunk.
QByteArray backwardList()
{
    return chunk("LIST", "adtl", 0xFFFFFFF8);
}

// Takes a function instead of finished bytes because the byte order is applied while the chunks
// are being built; chunks made before the call would already be little-endian. The flag is put
// back so that later rows are little-endian again.
QByteArray rifx(const std::function<QByteArray()> &make)
{
    bigEndian = true;
    const QByteArray out = make();
    bigEndian = false;
    return out;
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

// The rows of chunkCheck share one file name, so old content has to go first; otherwise the
// 11-byte row would keep the tail of the longer file before it.
QString TestWavChunks::write(const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    return path;
}

// `safe` is the answer expected from safe_for_sndfile, and `readable` tells whether read_sound
// should give a sound. They differ only in the last two rows, which the chunk check lets through
// although no sound comes out of them.
void TestWavChunks::chunkCheck_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("safe");
    QTest::addColumn<bool>("readable");
    QTest::newRow("plain PCM") << wav({formatChunk(), chunk("data", samples())}) << true << true;
    QTest::newRow("info list before the data")
        << wav({formatChunk(), chunk("LIST", "INFO" + chunk("INAM", "ab")), chunk("data", samples())}) << true << true;
    QTest::newRow("odd chunk with its pad byte") << wav({formatChunk(), chunk("note", "abc"), chunk("data", samples())})
                                                 << true << true;
    // The data chunk claims 4294967295 bytes but holds 200. An overlong length is accepted for
    // this chunk, while the list that overruns its file further down is refused.
    QTest::newRow("data cut off by the file's end") << wav({formatChunk(), chunk("data", samples(), 0xFFFFFFFF)}) << true
                                                    << true;
    QTest::newRow("big-endian PCM") << rifx([] { return wav({formatChunk(), chunk("data", samples())}); }) << true << true;
    QTest::newRow("backward lists before the data")
        << wav({formatChunk(), backwardList(), backwardList(), chunk("data", samples())}) << false << false;
    QTest::newRow("backward lists after the data")
        << wav({formatChunk(), chunk("data", samples()), backwardList(), backwardList()}) << false << false;
    QTest::newRow("big-endian backward lists")
        << rifx([] { return wav({formatChunk(), chunk("data", samples()), backwardList(), backwardList()}); }) << false
        << false;
    // The list claims 5000 bytes in a file of 256, so the data chunk behind it can't be reached by
    // following the lengths.
    QTest::newRow("list longer than the file")
        << wav({formatChunk(), chunk("LIST", "INFO", 5000), chunk("data", samples())}) << false << false;
    QTest::newRow("no data chunk") << wav({formatChunk()}) << false << false;
    QTest::newRow("no format chunk") << wav({chunk("data", samples())}) << false << false;
    // Not a WAV at all: libsndfile itself says no.
    QTest::newRow("cut-off RIFF header") << QByteArray("RIFF\x04\0\0\0WAV", 11) << true << false;
    QTest::newRow("text") << QByteArray("plain words, no sound") << true << false;
}

void TestWavChunks::chunkCheck()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, safe);
    QFETCH(bool, readable);
    const QString path = write(QStringLiteral("case.wav"), bytes);
    QCOMPARE(utool::safe_for_sndfile(path), safe);
    QCOMPARE(refaudio::read_sound(path).has_value(), readable);
}

void TestWavChunks::pipeIsNoWav()
{
    // Opening a pipe to read its header would wait for a writer.
    const QString pipe = testsupport::makeSilentPipe(dir.filePath("pipe.wav"));
    // Without a pipe the two checks below would say nothing about pipes, so its creation is
    // verified first.
    QVERIFY(!pipe.isEmpty());
    QVERIFY(!utool::safe_for_sndfile(pipe));
    QVERIFY(!refaudio::read_sound(pipe));
}

void TestWavChunks::craftedWavStillReadsThroughFfmpeg()
{
    // Sound data followed by two backward list chunks: libsndfile never ends its parse, ffmpeg reads it.
    const QString crafted =
        write(QStringLiteral("crafted.wav"), wav({formatChunk(), chunk("data", samples()), backwardList(), backwardList()}));
    const auto [known, seconds] = utool::get_wav_duration(crafted);
    QVERIFY(known);
    // 100 frames at 44100 Hz last about 0.0023 s. The tolerance of 0.001 s is narrow enough that a
    // duration of zero fails.
    QVERIFY2(qAbs(seconds - 100.0 / 44100) < 0.001, qPrintable(QString::number(seconds)));

    srtrow::srt_row row;
    row.start = QStringLiteral("00:00:00,000");
    row.end = QStringLiteral("00:00:01,000");
    const QString out = dir.filePath(QStringLiteral("cut"));
    // The row asks for a full second although the sound is far shorter, so the checks below want
    // some samples and not a certain number.
    QVERIFY(refaudio::crop_and_resample({row}, crafted, out));
    const auto clip = refaudio::read_sound(out + QStringLiteral("/0.wav"));
    QVERIFY(clip);
    // The source has 44100 Hz, so a rate of 16000 shows that the clip was really resampled and not
    // just copied.
    QCOMPARE(clip->rate, 16000);
    QCOMPARE(clip->channels, 1);
    QVERIFY(!clip->samples.empty());
}

QTEST_GUILESS_MAIN(TestWavChunks)
#include "tst_wavchunks.moc"
