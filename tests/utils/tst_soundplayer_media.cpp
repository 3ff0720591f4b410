#include "utils/media/soundplayermanager.h"

#include "support/testsupport.h"

#include <QAudioOutput>
#include <QDir>
#include <QFile>
#include <QMediaPlayer>
#include <QSignalSpy>
#include <QtEndian>
#include <QTest>

namespace {

// 0.3 s of a 440 Hz tone, 16-bit mono 16 kHz.
QString writeTone(const QString &dir)
{
    const int rate = 16000, samples = rate * 3 / 10;
    QByteArray pcm;
    for (int i = 0; i < samples; ++i) {
        const qint16 s = qint16(8000 * std::sin(2 * M_PI * 440 * i / rate));
        pcm.append(reinterpret_cast<const char *>(&s), 2);
    }
    auto le32 = [](quint32 v) { QByteArray b(4, 0); qToLittleEndian(v, b.data()); return b; };
    auto le16 = [](quint16 v) { QByteArray b(2, 0); qToLittleEndian(v, b.data()); return b; };
    QByteArray wav = "RIFF" + le32(36 + pcm.size()) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(rate)
        + le32(rate * 2) + le16(2) + le16(16) + "data" + le32(pcm.size()) + pcm;
    const QString path = QDir(dir).filePath(QStringLiteral("tone.wav"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(wav);
    return path;
}

}  // namespace

// The real Qt Multimedia player behind the manager: a generated WAV is handed over, reported
// as started and, once it has played or been stopped, as ended.
class TestSoundPlayerMedia : public QObject {
    Q_OBJECT
private slots:
    void realPlayerPlaysGeneratedWav()
    {
        QTemporaryDir dir;
        const QString wav = writeTone(dir.path());
        QVERIFY(!wav.isEmpty());
        SoundPlayerManager &manager = player_manager();
        auto *media = qobject_cast<MediaPreviewPlayer *>(manager.player);
        QVERIFY(media);
        QSignalSpy spy(&manager, &SoundPlayerManager::playing_state_changed);
        manager.play_sound(wav);
        QCOMPARE(spy.first().at(1).toBool(), true);
        // With the GStreamer plugins the file's length is known even without a sound server.
        QTRY_VERIFY_WITH_TIMEOUT(media->player->duration() > 0 || !manager.current_wavpath, 10000);
        if (media->player->duration() > 0)
            QVERIFY(qAbs(media->player->duration() - 300) < 50);
        manager.stop();
        QVERIFY(!manager.current_wavpath);
        QCOMPARE(spy.last().at(0).toString(), wav);
        QCOMPARE(spy.last().at(1).toBool(), false);
    }
};

QTEST_MAIN(TestSoundPlayerMedia)
#include "tst_soundplayer_media.moc"
