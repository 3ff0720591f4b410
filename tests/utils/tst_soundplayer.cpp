/*
 * Plays paths through the one sound player manager, with a fake player behind it, and checks the
 * order and content of its playing_state_changed reports. initTestCase installs the factory before
 * it first asks for the manager, so g_fake points at the player in use. The tests share both
 * objects, so init resets them before each one.
 */
#include "support/fakepreviewplayer.h"
#include "utils/media/soundplayermanager.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using FakePlayer = testsupport::FakePreviewPlayer;

FakePlayer *g_fake = nullptr;

using Report = QPair<QString, bool>;
// Turns the spy's raw arguments into (path, playing) pairs in the order of emission, so that whole
// sequences can be compared.
QList<Report> reports(const QSignalSpy &spy)
{
    QList<Report> out;
    for (const auto &args : spy)
        out << Report(args.at(0).toString(), args.at(1).toBool());
    return out;
}

}  // namespace

class TestSoundPlayer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        setPreviewPlayerFactory([](QObject *parent) { return g_fake = new FakePlayer(parent); });
        QCOMPARE(&SoundPlayerManager::instance(), &player_manager());
        QVERIFY(g_fake);
    }
    void init()
    {
        // Without this reset a path left playing by the test before would turn the next first
        // press into a second one and stop it.
        player_manager().stop();
        g_fake->setState(PreviewPlayer::State::Stopped);
    }

    void emptyPathChangesNothing()
    {
        QSignalSpy spy(&player_manager(), &SoundPlayerManager::playing_state_changed);
        player_manager().play_sound(QString());
        QCOMPARE(spy.count(), 0);
        QVERIFY(!player_manager().current_wavpath);
    }

    void secondPressStops()
    {
        QSignalSpy spy(&player_manager(), &SoundPlayerManager::playing_state_changed);
        player_manager().play_sound(QStringLiteral("/a.wav"));
        QCOMPARE(g_fake->sources.last(), QUrl::fromLocalFile(QStringLiteral("/a.wav")));
        player_manager().play_sound(QStringLiteral("/a.wav"));
        const auto r = reports(spy);
        QCOMPARE(r.first(), Report("/a.wav", true));
        QCOMPARE(r.last(), Report("/a.wav", false));
        // mid(1) skips the opening report: after it the path may not be reported as started again.
        // More than one stop report would pass.
        QVERIFY(!r.mid(1).contains(Report("/a.wav", true)));
        QVERIFY(!player_manager().current_wavpath);
        // Stopping also takes the file away from the player, by an empty source.
        QCOMPARE(g_fake->sources.last(), QUrl());
    }

    void switchingReportsOldBeforeNew()
    {
        QSignalSpy spy(&player_manager(), &SoundPlayerManager::playing_state_changed);
        player_manager().play_sound(QStringLiteral("/a.wav"));
        player_manager().play_sound(QStringLiteral("/b.wav"));
        const auto r = reports(spy);
        const int offA = r.indexOf(Report("/a.wav", false));
        // indexOf gives -1 for a missing report, and 0 would put the end of the first sound before
        // its start.
        QVERIFY(offA > 0);
        QCOMPARE(r.last(), Report("/b.wav", true));
        QCOMPARE(player_manager().current_wavpath, std::optional<QString>(QStringLiteral("/b.wav")));
    }

    void endOfFileReportsOnceAndReplays()
    {
        QSignalSpy spy(&player_manager(), &SoundPlayerManager::playing_state_changed);
        player_manager().play_sound(QStringLiteral("/a.wav"));
        g_fake->setState(PreviewPlayer::State::Stopped);  // played to its end
        QCOMPARE(reports(spy), (QList<Report>{{"/a.wav", true}, {"/a.wav", false}}));
        QVERIFY(!player_manager().current_wavpath);
        // The end cleared the current path, so this press counts as a first one and starts the
        // sound.
        player_manager().play_sound(QStringLiteral("/a.wav"));
        QCOMPARE(reports(spy).last(), Report("/a.wav", true));
        QCOMPARE(g_fake->playbackState(), PreviewPlayer::State::Playing);
    }

    void samePathNotPlayingRestarts()
    {
        player_manager().play_sound(QStringLiteral("/a.wav"));
        // The player dropped out of playing without a stop report (paused by the framework).
        g_fake->setState(PreviewPlayer::State::Paused);
        // The spy starts after the first play, so it sees the restart alone.
        QSignalSpy spy(&player_manager(), &SoundPlayerManager::playing_state_changed);
        const int sources = g_fake->sources.size();
        player_manager().play_sound(QStringLiteral("/a.wav"));
        QCOMPARE(reports(spy), (QList<Report>{{"/a.wav", true}}));
        // One new source means the file was set again without an empty source in between.
        QCOMPARE(g_fake->sources.size(), sources + 1);
    }

    void stopWhileIdleReportsNothing()
    {
        QSignalSpy spy(&player_manager(), &SoundPlayerManager::playing_state_changed);
        player_manager().stop();
        g_fake->setState(PreviewPlayer::State::Stopped);
        QCOMPARE(spy.count(), 0);
    }

    void pathsCompareAsExactText()
    {
        QSignalSpy spy(&player_manager(), &SoundPlayerManager::playing_state_changed);
        // The paths differ in case alone; if case were ignored, the second call would stop the
        // sound.
        player_manager().play_sound(QStringLiteral("/x/A.wav"));
        player_manager().play_sound(QStringLiteral("/x/a.wav"));
        QCOMPARE(reports(spy).last(), Report("/x/a.wav", true));
    }

    void secondRequestKeepsThePreview()
    {
        player_manager().play_sound(QStringLiteral("/a.wav"));
        // Asking again with another parent must give the same manager and leave its sound running.
        SoundPlayerManager &again = SoundPlayerManager::instance(this);
        QCOMPARE(&again, &player_manager());
        QCOMPARE(again.current_wavpath, std::optional<QString>(QStringLiteral("/a.wav")));
        QCOMPARE(g_fake->playbackState(), PreviewPlayer::State::Playing);
    }
};

QTEST_MAIN(TestSoundPlayer)
#include "tst_soundplayer.moc"
