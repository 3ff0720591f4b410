/*
 * Checks the two media play bars, their volume controls and the video widget against a fake
 * player, so no real media is played. The factory set before the first test makes each bar build
 * that fake. The tests then push states in with report() or an emitted signal, or work the
 * controls, and compare the widgets with what the fake received. Some parts are also tested alone:
 * the time text, the volume view and button, and the placement of the flyout.
 */
#include "support/fakemediaplayer.h"

#include "kit/flyout.h"
#include "kit/label.h"
#include "kit/mediaplayerbase.h"
#include "kit/slider.h"
#include "kit/videowidget.h"
#include "multimedia/playbutton.h"
#include "multimedia/simplemediaplaybar.h"
#include "multimedia/standardmediaplaybar.h"
#include "multimedia/volumebutton.h"
#include "multimedia/volumeview.h"

#include <QGraphicsOpacityEffect>
#include <QGraphicsVideoItem>
#include <QPointer>
#include <QSignalSpy>
#include <QPropertyAnimation>
#include <QTest>

namespace {

using FakePlayer = testsupport::FakeMediaPlayer;

// The cast holds only because initTestCase has installed the factory before any bar is built.
FakePlayer *fake(MediaPlayBarBase &bar) { return static_cast<FakePlayer *>(bar.player); }

}  // namespace

class TestPlayBar : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void formatTime_data();
    void formatTime();
    void positionShowsElapsedAndRemaining();
    void skipsClampToMedium_data();
    void skipsClampToMedium();
    void playButtonFollowsPlayer();
    void barsStartAtVolume30();
    void volumeAndMuteRoundTrip();
    void volumeViewLayout_data();
    void volumeViewLayout();
    void volumeOutOfRange();
    void flyoutPlacement();
    void flyoutGoesWithItsButton();
    void fadesRunFromCurrentOpacity();
    void videoWidgetHostsInjectedBar();
};

// QTest runs this once before the other slots. A bar built earlier would not get the fake, and the
// casts in fake() would be wrong.
void TestPlayBar::initTestCase()
{
    kit::setMediaPlayerFactory([](QObject *parent) { return new FakePlayer(parent); });
}

// Milliseconds are cut off, not rounded: 61500 gives 0:01:01. 3723000 is 3600 + 120 + 3 seconds,
// so 1:02:03. Hours do not wrap at a day, and a negative time shows as zero.
void TestPlayBar::formatTime_data()
{
    QTest::addColumn<int>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "0:00:00";
    QTest::newRow("999") << 999 << "0:00:00";
    QTest::newRow("59999") << 59999 << "0:00:59";
    QTest::newRow("61500") << 61500 << "0:01:01";
    QTest::newRow("3723000") << 3723000 << "1:02:03";
    QTest::newRow("100 hours") << 360000000 << "100:00:00";
    QTest::newRow("negative") << -5000 << "0:00:00";
}

void TestPlayBar::formatTime()
{
    QFETCH(int, ms);
    QFETCH(QString, text);
    QCOMPARE(StandardMediaPlayBar::_formatTime(ms), text);
}

void TestPlayBar::positionShowsElapsedAndRemaining()
{
    StandardMediaPlayBar bar;
    QCOMPARE(bar.height(), 102);
    QCOMPARE(bar.currentTimeLabel->text(), QStringLiteral("0:00:00"));
    // 3600000 - 65000 leaves 3535000 ms, which is 58 minutes and 55 seconds.
    fake(bar)->report(65000, 3600000);
    QCOMPARE(bar.currentTimeLabel->text(), QStringLiteral("0:01:05"));
    QCOMPARE(bar.remainTimeLabel->text(), QStringLiteral("0:58:55"));
    QCOMPARE(bar.progressSlider->maximum(), 3600000);
    QCOMPARE(bar.progressSlider->value(), 65000);
    // A position past the reported end never shows a negative remainder.
    fake(bar)->report(3601000, 3600000);
    // The remainder would be 3600000 - 3601000 = -1000 ms, and it is shown as zero.
    QCOMPARE(bar.remainTimeLabel->text(), QStringLiteral("0:00:00"));
}

// Back goes 10 seconds and forward 30, held between 0 and the duration: 4000 - 10000 becomes 0,
// and 80000 + 30000 becomes 90000. A duration of 0 means the length is unknown, so it sets no
// upper limit and 10000 goes to 40000.
void TestPlayBar::skipsClampToMedium_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("duration");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("target");
    QTest::newRow("back inside") << 30000 << 90000 << false << 20000;
    QTest::newRow("back before start") << 4000 << 90000 << false << 0;
    QTest::newRow("forward inside") << 10000 << 90000 << true << 40000;
    QTest::newRow("forward past end") << 80000 << 90000 << true << 90000;
    QTest::newRow("forward, length not known yet") << 10000 << 0 << true << 40000;
}

void TestPlayBar::skipsClampToMedium()
{
    QFETCH(int, position);
    QFETCH(int, duration);
    QFETCH(bool, forward);
    QFETCH(int, target);
    StandardMediaPlayBar bar;
    fake(bar)->report(position, duration);
    QTest::mouseClick(forward ? bar.skipForwardButton : bar.skipBackButton, Qt::LeftButton);
    // Comparing the whole list also shows that one click asks for exactly one seek.
    QCOMPARE(fake(bar)->requested, QList<int>{target});
}

void TestPlayBar::playButtonFollowsPlayer()
{
    SimpleMediaPlayBar bar;
    QCOMPARE(bar.height(), 48);
    QCOMPARE(bar.playButton->toolTip(), QStringLiteral("Play"));
    QTest::mouseClick(bar.playButton, Qt::LeftButton);
    QVERIFY(fake(bar)->playing);
    QCOMPARE(bar.playButton->toolTip(), QStringLiteral("Pause"));
    bar.pause();
    QVERIFY(!fake(bar)->playing);
    QCOMPARE(bar.playButton->toolTip(), QStringLiteral("Pause"));
    // The tip still reads "Pause" after the pause above; it is the player's end-of-media report
    // that turns it back to "Play".
    emit fake(bar)->mediaStatusChanged(QMediaPlayer::EndOfMedia);
    QCOMPARE(bar.playButton->toolTip(), QStringLiteral("Play"));
}

void TestPlayBar::barsStartAtVolume30()
{
    SimpleMediaPlayBar simple;
    StandardMediaPlayBar standard;
    // The casts give both entries the same type, which the braced list needs in order to be
    // deduced.
    for (MediaPlayBarBase *bar : {static_cast<MediaPlayBarBase *>(&simple), static_cast<MediaPlayBarBase *>(&standard)}) {
        QCOMPARE(bar->player->volume(), 30);
        QCOMPARE(bar->volumeButton->volumeView->volumeSlider->value(), 30);
        QCOMPARE(bar->volumeButton->volumeView->volumeLabel->text(), QStringLiteral("30"));
    }
}

void TestPlayBar::volumeAndMuteRoundTrip()
{
    SimpleMediaPlayBar bar;
    VolumeView *view = bar.volumeButton->volumeView;
    QSignalSpy muted(bar.player, &kit::MediaPlayerBase::mutedChanged);
    QSignalSpy volume(bar.player, &kit::MediaPlayerBase::volumeChanged);
    view->volumeSlider->setValue(64);
    QCOMPARE(bar.player->volume(), 64);
    // A single signal shows that the value does not echo round between slider and player.
    QCOMPARE(volume.count(), 1);
    QCOMPARE(view->volumeLabel->text(), QStringLiteral("64"));
    QCOMPARE(view->muteButton->toolTip(), QStringLiteral("Mute"));
    view->muteButton->click();
    QVERIFY(bar.player->isMuted());
    QVERIFY(bar.volumeButton->isMuted);
    QCOMPARE(view->muteButton->toolTip(), QStringLiteral("Unmute"));
    // The player is muted already, so setting it again must not send a second signal.
    bar.player->setMuted(true);
    QCOMPARE(muted.count(), 1);

    // Alone, the button only asks: no look changes until the player answers.
    VolumeButton lone;
    QSignalSpy asked(&lone, &VolumeButton::mutedChanged);
    lone.volumeView->muteButton->click();
    QCOMPARE(asked.count(), 1);
    // The signal carries the state that is wanted, not the one the button is in.
    QCOMPARE(asked.first().first().toBool(), true);
    QVERIFY(!lone.isMuted);
}

// One, two and three digits give the label three different widths.
void TestPlayBar::volumeViewLayout_data()
{
    QTest::addColumn<int>("volume");
    QTest::newRow("5") << 5;
    QTest::newRow("50") << 50;
    QTest::newRow("100") << 100;
}

void TestPlayBar::volumeViewLayout()
{
    QFETCH(int, volume);
    VolumeView view;
    QCOMPARE(view.size(), QSize(295, 64));
    QCOMPARE(view.muteButton->geometry(), QRect(10, 17, 30, 30));
    QCOMPARE(view.volumeSlider->pos(), QPoint(45, 21));
    QCOMPARE(view.volumeSlider->width(), 208);
    view.setVolume(volume);
    const QRect text = view.volumeLabel->fontMetrics().boundingRect(QString::number(volume));
    // The label is aligned by its right end: whatever the width of the digits, they stop at 275,
    // which is 20 short of the view's width of 295. The width is measured, so the check does not
    // depend on the font.
    QCOMPARE(view.volumeLabel->x() + text.width(), 275);
    // 32 is half the view's height of 64, so the text is centred.
    QCOMPARE(view.volumeLabel->y(), 32 - text.height() / 2);
}

void TestPlayBar::volumeOutOfRange()
{
    VolumeButton button;
    QSignalSpy changed(&button, &VolumeButton::volumeChanged);
    button.setVolume(40);
    // Setting the same volume again sends no second signal.
    button.setVolume(40);
    QCOMPARE(changed.count(), 1);
    button.setVolume(140);
    // Asked for 140, the signal carries 100 while the label shows the number as given.
    QCOMPARE(changed.last().first().toInt(), 100);
    QCOMPARE(button.volumeView->volumeLabel->text(), QStringLiteral("140"));
}

void TestPlayBar::flyoutPlacement()
{
    QWidget window;
    window.resize(600, 400);
    auto *button = new VolumeButton(&window);
    button->move(300, 300);
    window.show();
    kit::Flyout *flyout = button->volumeFlyout;
    QCOMPARE(flyout->sizeHint(), QSize(325, 92));
    const QPoint global = button->mapToGlobal(QPoint(0, 0));
    QCOMPARE(flyout->aniManager().position(button), global + QPoint(-147, -72));
    const QRect area(0, 0, 1920, 1080);
    // Inside the area only y changes, by 4 upwards.
    QCOMPARE(kit::PullUpFlyoutAnimationManager::clampedPosition({500, 500}, {325, 92}, area), QPoint(500, 496));
    // y would be 2 - 4 = -2 and x is -20; both are brought back to 0.
    QCOMPARE(kit::PullUpFlyoutAnimationManager::clampedPosition({-20, 2}, {325, 92}, area), QPoint(0, 0));
    // The far limits are 1920 - 325 - 6 = 1589 for x and 1080 - 92 + 4 = 992 for y.
    QCOMPARE(kit::PullUpFlyoutAnimationManager::clampedPosition({1800, 1060}, {325, 92}, area), QPoint(1589, 992));
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(flyout->isVisible());
    const QPoint shownAt = flyout->pos();
    // A second click must not make the flyout move from where it was first shown.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(flyout->pos(), shownAt);
}

// The flyout is a window of its own, yet it has to be destroyed with its button. The QPointer
// turns null when that happens.
void TestPlayBar::flyoutGoesWithItsButton()
{
    QWidget window;
    auto *button = new VolumeButton(&window);
    QPointer<kit::Flyout> flyout = button->volumeFlyout;
    QVERIFY(flyout->isWindow());
    delete button;
    QVERIFY(flyout.isNull());
}

void TestPlayBar::fadesRunFromCurrentOpacity()
{
    SimpleMediaPlayBar bar;
    bar.fadeOut();
    QCOMPARE(bar.opacityAni->startValue().toReal(), 1.0);
    QCOMPARE(bar.opacityAni->endValue().toReal(), 0.0);
    QCOMPARE(bar.opacityAni->duration(), 250);
    // The fade out has to finish first, because fadeIn takes its start value from the opacity at
    // that moment.
    QTRY_COMPARE(bar.opacityEffect->opacity(), 0.0);
    bar.fadeIn();
    QCOMPARE(bar.opacityAni->startValue().toReal(), 0.0);
    QCOMPARE(bar.opacityAni->endValue().toReal(), 1.0);
}

void TestPlayBar::videoWidgetHostsInjectedBar()
{
    kit::VideoWidget video;
    QVERIFY(!video.player());
    // setPlayBar makes the video widget the bar's parent, so the bar is deleted with it and needs
    // no delete here.
    auto *bar = new StandardMediaPlayBar;
    video.setPlayBar(bar);
    video.resize(640, 360);
    video.show();
    QCOMPARE(bar->parentWidget(), &video);
    // The bar keeps 15 from the left, right and lower edges: 640 - 30 = 610 wide, with its top at
    // 360 - 102 - 15 = 243.
    QCOMPARE(bar->geometry(), QRect(15, 360 - 102 - 15, 610, 102));
    QCOMPARE(fake(*bar)->videoOutput, video.videoItem);
    video.setVideo(QUrl::fromLocalFile("/tmp/clip.mp4"));
    QCOMPARE(fake(*bar)->src, QUrl::fromLocalFile("/tmp/clip.mp4"));
    video.play();
    QVERIFY(fake(*bar)->playing);
    // Hiding the widget has to stop playback, or the medium would run on unseen.
    video.hide();
    QVERIFY(!fake(*bar)->playing);
}

QTEST_MAIN(TestPlayBar)
#include "tst_playbar.moc"
