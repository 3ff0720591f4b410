/*
 * Checks how a span of a recording becomes 80 bar levels, and how the strip widget that shows them
 * answers the pointer. Samples from ramp() are packed as WAV bytes, written to a shared temporary
 * folder by write(), read back through strip_levels() or WaveformWidget, and compared with
 * rampLevels() by differences(). Because the ramp's levels are known in advance, one expected list
 * serves several sample formats, channel counts and readers. The pointer tests give the widget an
 * empty path, so they need no file.
 */
#include "utils/media/waveformlevels.h"
#include "component/split/waveformwidget.h"

#include "support/processtree.h"
#include "support/subtitlefixtures.h"
#include "support/wavfixture.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cmath>

using testsupport::WavSamples;
// Lets addColumn and QFETCH carry the format through a data table; the macro has to stand at
// global scope.
Q_DECLARE_METATYPE(WavSamples)

namespace {

// Gives 8 frames per millisecond, so the 8000 frames of ramp() last exactly 1000 ms and each of 80
// bars covers 100 frames.
constexpr int kRate = 8000;

// One second at 8 kHz: 80 stretches of 100 frames, stretch i a square wave of amplitude
// (i + 1) / 160, so its RMS is exactly that amplitude and the scaled levels are (i + 1) / 80.
// A second channel, when asked for, carries a loud constant that must not show.
std::vector<double> ramp(int channels)
{
    std::vector<double> samples;
    for (int i = 0; i < 80; ++i) {
        for (int j = 0; j < 100; ++j) {
            // Every sample in a stretch has the same magnitude, so any whole part of the stretch
            // has the same RMS too; spanIsCutToTheFile() relies on this when it halves the bars.
            samples.push_back((j % 2 ? -1.0 : 1.0) * (i + 1) / 160.0);
            if (channels == 2)
                samples.push_back(0.9);
        }
    }
    return samples;
}

// The loudest stretch has amplitude 80/160 = 0.5 and is scaled to 1, so every level is twice its
// amplitude: stretch 0 goes from 1/160 to 1/80.
QList<double> rampLevels()
{
    QList<double> levels;
    for (int i = 0; i < 80; ++i)
        levels.append((i + 1) / 80.0);
    return levels;
}

// Differences above `tolerance`, named by bar, so a failure shows where.
QStringList differences(const QList<double> &got, const QList<double> &want, double tolerance)
{
    // Returning here keeps want[i] in range below, and a failed read shows up as "0 levels,
    // expected 80".
    if (got.size() != want.size())
        return {QStringLiteral("%1 levels, expected %2").arg(got.size()).arg(want.size())};
    QStringList out;
    for (qsizetype i = 0; i < got.size(); ++i) {
        if (std::abs(got[i] - want[i]) > tolerance)
            out << QStringLiteral("bar %1: %2, expected %3").arg(i).arg(got[i]).arg(want[i]);
    }
    return out;
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot it is named after. A failed initTestCase() stops the others from running without a folder.
class TestWaveform : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Every sample format gives the same bars: each is read at its own width.
    void levelsOfEachSampleFormat_data()
    {
        QTest::addColumn<WavSamples>("format");
        QTest::addColumn<int>("channels");
        QTest::addColumn<double>("tolerance");
        QTest::newRow("16-bit mono") << WavSamples::Pcm16 << 1 << 1e-3;
        QTest::newRow("16-bit stereo, left channel only") << WavSamples::Pcm16 << 2 << 1e-3;
        QTest::newRow("24-bit mono") << WavSamples::Pcm24 << 1 << 1e-5;
        QTest::newRow("24-bit stereo") << WavSamples::Pcm24 << 2 << 1e-5;
        QTest::newRow("32-bit float") << WavSamples::Float32 << 1 << 1e-5;
        QTest::newRow("32-bit integer") << WavSamples::Pcm32 << 1 << 1e-5;
        // One 8-bit step is 1/128 of full scale, and scaling the 0.5 peak to 1 doubles it to about
        // 0.016, hence the far wider tolerance.
        QTest::newRow("8-bit") << WavSamples::Pcm8 << 1 << 0.1;
    }
    void levelsOfEachSampleFormat()
    {
        QFETCH(WavSamples, format);
        QFETCH(int, channels);
        QFETCH(double, tolerance);
        const QString path = write(QStringLiteral("ramp.wav"), ramp(channels), channels, format);
        const waveformlevels::Levels got = waveformlevels::strip_levels(path, 0, 1000);
        // Checked before the levels, so that a failed read reports its own message and not just
        // missing bars.
        QCOMPARE(got.error, QString());
        QCOMPARE(differences(got.levels, rampLevels(), tolerance), QStringList());
    }

    // The span is cut at the file's end, and only its own frames are read.
    void spanIsCutToTheFile()
    {
        const QString path = write(QStringLiteral("span.wav"), ramp(1), 1, WavSamples::Pcm16);
        // Without the cut, a bar would cover 500 frames and the 8000 frames would fill only 16 of
        // the 80 bars.
        QCOMPARE(differences(waveformlevels::strip_levels(path, 0, 5000).levels, rampLevels(), 1e-3), QStringList());
        // The second half: stretches 40..79, each now spread over two bars.
        QList<double> half;
        // 500 ms is frame 4000, the start of stretch 40, and each bar now covers 50 frames. Bars 0
        // and 1 are both 41/80; bars 78 and 79 are both 1. The loudest stretch is still in the
        // span, so the scale does not change.
        for (int i = 0; i < 80; ++i)
            half.append((40 + i / 2 + 1) / 80.0);
        QCOMPARE(differences(waveformlevels::strip_levels(path, 500, 1000).levels, half, 1e-3), QStringList());
    }

    // Bin width is the value count over 80, rounded up. 81 values give 2 per bin: bins 0 to 39
    // take 80, bin 40 averages over the single one left, and the rest are 0. Two values give width
    // 1, so each bin is a magnitude, and the result 3, 4 shows that no scaling happens here.
    void binsFollowTheCeilingRule()
    {
        std::vector<double> values(81, 1.0);
        const QList<double> bins = waveformlevels::rms_bins(values);
        QCOMPARE(bins.size(), 80);
        QCOMPARE(bins.at(40), 1.0);
        QCOMPARE(bins.at(41), 0.0);
        QCOMPARE(bins.at(79), 0.0);

        const QList<double> few = waveformlevels::rms_bins({3.0, -4.0});
        QCOMPARE(few.mid(0, 3), (QList<double>{3.0, 4.0, 0.0}));
        QVERIFY(waveformlevels::rms_bins({}).isEmpty());
    }

    // Whatever cannot be shown draws no bars at all; only a failed read names an error.
    void nothingToDraw_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        QTest::addColumn<bool>("failed");
        const QByteArray tone = testsupport::wavBytes(ramp(1), 1, kRate, WavSamples::Pcm16);
        QTest::newRow("no path") << QString() << QByteArray() << qint64(0) << qint64(1000) << false;
        QTest::newRow("missing file") << "" << QByteArray() << qint64(0) << qint64(1000) << true;
        QTest::newRow("not a WAV file") << "text.wav" << QByteArray("hello, no sound here") << qint64(0)
                                        << qint64(1000) << true;
        QTest::newRow("no audio for ffmpeg") << "text.mp3" << QByteArray("hello, no sound here") << qint64(0)
                                             << qint64(1000) << true;
        // The file lasts 1000 ms, so this span holds no frames: no bars, yet no error either.
        QTest::newRow("span after the end") << "late.wav" << tone << qint64(1000) << qint64(2000) << false;
        // A LIST chunk claiming a length of -8 would send libsndfile's parser back to itself.
        const auto le32 = [](quint32 v) {
            QByteArray out(4, '\0');
            qToLittleEndian(v, out.data());
            return out;
        };
        const QByteArray fmt = QByteArray("fmt ") + le32(16) + QByteArray::fromHex("01000100401f0000803e00000200" "1000");
        // A chunk header takes 8 bytes, so a length of -8 leads back to the start of the same
        // chunk.
        const QByteArray body = QByteArray("WAVE") + fmt + QByteArray("LIST") + le32(0xFFFFFFF8) + QByteArray("adtl")
                                + QByteArray("data") + le32(200) + QByteArray(200, '\x01');
        // The RIFF length counts what follows its own 8-byte header, which is exactly body.
        QTest::newRow("chunk that loops") << "loop.wav" << QByteArray("RIFF") + le32(quint32(body.size())) + body
                                          << qint64(0) << qint64(1000) << true;
    }
    void nothingToDraw()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        QFETCH(bool, failed);
        QString path = name;
        // Rows with bytes get a real file; a failing row without bytes gets a path never written;
        // "no path" keeps its empty string.
        if (!bytes.isEmpty())
            path = testsupport::writeFixture(m_dir.path(), name, bytes);
        else if (failed)
            path = m_dir.filePath(QStringLiteral("absent.wav"));
        const waveformlevels::Levels got = waveformlevels::strip_levels(path, start, end);
        QCOMPARE(!got.error.isEmpty(), failed);
        QCOMPARE(got.levels, QList<double>());
        const WaveformWidget strip(path, start, end);
        // The text depends on the path, not on the error: the span after the end has no error but
        // still shows the "cannot read" text.
        QCOMPARE(strip.placeholder_text, path.isEmpty() ? QStringLiteral("无音频") : QStringLiteral("无法读取音频"));
    }

    // Silence is drawn as it is: flat, not scaled up into a pattern.
    void silenceStaysFlat()
    {
        // 800 frames are 100 ms, matching the span. The peak is 0, so scaling by it must not turn
        // the levels into NaN, which would not equal 0.
        const QString path = write(QStringLiteral("quiet.wav"), std::vector<double>(800, 0.0), 1, WavSamples::Float32);
        const waveformlevels::Levels got = waveformlevels::strip_levels(path, 0, 100);
        QCOMPARE(got.error, QString());
        QCOMPARE(got.levels, QList<double>(80, 0.0));
        QCOMPARE(WaveformWidget(path, 0, 100).placeholder_text, QString());
    }

    // A recording in any other format (here named so that it is not read as WAV) is decoded by ffmpeg.
    void otherFormatsAreDecoded()
    {
        // The bytes are still a stereo WAV, so this also checks that the ffmpeg route keeps to the
        // left channel.
        const QString path = write(QStringLiteral("ramp.mp3"), ramp(2), 2, WavSamples::Pcm16);
        const waveformlevels::Levels got = waveformlevels::strip_levels(path, 0, 1000);
        QCOMPARE(got.error, QString());
        QCOMPARE(differences(got.levels, rampLevels(), 2e-3), QStringList());
    }

    // A pipe named .wav is no file to open on the window's thread: nobody may ever write to it.
    void pipeIsNotOpened()
    {
        const QString pipe = testsupport::makeSilentPipe(m_dir.filePath(QStringLiteral("pipe.wav")));
        // An empty path gives no error, as the "no path" row shows, so a pipe that could not be
        // made is caught here first.
        QVERIFY(!pipe.isEmpty());
        const waveformlevels::Levels got = waveformlevels::strip_levels(pipe, 0, 1000);
        QVERIFY(!got.error.isEmpty());
        QCOMPARE(got.levels, QList<double>());
    }

    void capitalExtensionIsRead()
    {
        const QString path = write(QStringLiteral("LOUD.WAV"), ramp(1), 1, WavSamples::Pcm16);
        // The bars are checked straight after construction, with no event loop turn, so the
        // constructor itself must fill waveform_data.
        const WaveformWidget strip(path, 0, 1000);
        QCOMPARE(differences(strip.waveform_data, rampLevels(), 1e-3), QStringList());
        QCOMPARE(strip.height(), 70);
    }

    // The mark follows the pointer, clamped to the strip; the program's own moves emit nothing.
    void markFollowsThePointer()
    {
        // A 2000 ms span over 400 pixels makes 5 ms per pixel. Reported positions count from the
        // span's start, not the recording's.
        WaveformWidget strip(QString(), 1000, 3000);
        strip.resize(400, 70);
        QSignalSpy moved(&strip, &WaveformWidget::positionChanged);

        QTest::mousePress(&strip, Qt::LeftButton, {}, QPoint(0, 30));
        QCOMPARE(moved.takeFirst().at(0).toInt(), 0);
        // A move event names no button of its own; the fifth argument lists those held, which is
        // what tells a hover from a drag.
        QMouseEvent hover(QEvent::MouseMove, QPointF(100, 30), QPointF(), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(&strip, &hover);
        QVERIFY(moved.isEmpty());

        QMouseEvent drag(QEvent::MouseMove, QPointF(100, 30), QPointF(), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&strip, &drag);
        QCOMPARE(moved.takeFirst().at(0).toInt(), 500);
        QMouseEvent past(QEvent::MouseMove, QPointF(900, 30), QPointF(), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&strip, &past);
        // Pixel 900 would be 4500 ms, so it stops at the duration, 2000.
        QCOMPARE(moved.takeFirst().at(0).toInt(), 2000);

        // A right press places the mark too, but moving with the right button held does not drag
        // it.
        QTest::mousePress(&strip, Qt::RightButton, {}, QPoint(200, 30));
        QCOMPARE(moved.takeFirst().at(0).toInt(), 1000);
        QMouseEvent rightDrag(QEvent::MouseMove, QPointF(300, 30), QPointF(), Qt::NoButton, Qt::RightButton, {});
        QApplication::sendEvent(&strip, &rightDrag);
        QVERIFY(moved.isEmpty());

        strip.set_current_offset(-5);
        QCOMPARE(strip.current_offset, 0);
        strip.set_current_offset(99999);
        QCOMPARE(strip.current_offset, 2000);
        QVERIFY(moved.isEmpty());
    }

    // Start equal to end yields a duration of 1, not 0. Pixel 99 of 100 is 0.99 ms and is cut down
    // to 0, not rounded up; pixel 150 is clamped to 1.
    void emptySpanIsOneMillisecond()
    {
        WaveformWidget strip(QString(), 500, 500);
        strip.resize(100, 70);
        QCOMPARE(strip.duration, 1);
        QSignalSpy moved(&strip, &WaveformWidget::positionChanged);
        QTest::mousePress(&strip, Qt::LeftButton, {}, QPoint(99, 30));
        QMouseEvent past(QEvent::MouseMove, QPointF(150, 30), QPointF(), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&strip, &past);
        QCOMPARE(moved.size(), 2);
        QCOMPARE(moved.at(0).at(0).toInt(), 0);
        QCOMPARE(moved.at(1).at(0).toInt(), 1);
    }

private:
    // Samples are interleaved by frame, so ramp(2) holds 16000 values but still lasts one second.
    QString write(const QString &name, const std::vector<double> &samples, int channels, WavSamples format)
    {
        return testsupport::writeFixture(m_dir.path(), name, testsupport::wavBytes(samples, channels, kRate, format));
    }
    // Removes the folder and its fixtures when the test object is destroyed.
    QTemporaryDir m_dir;
};

// Supplies the application object that the widgets need; the moc include must follow because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestWaveform)
#include "tst_waveform.moc"
