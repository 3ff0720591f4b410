/*
 * Checks play_video_dialog() over a plain widget that acts as the main window: a missing file
 * leaves a notice and no dialog, while an existing clip opens a dialog that is destroyed once
 * closed. initTestCase() registers the play bar and makes the clip the second test plays. That
 * call blocks until the dialog closes, so its checks run from a timer inside the dialog's own
 * event loop.
 */
#include "config/appglobal.h"
#include "multimedia/mediaplaybarbutton.h"
#include "multimedia/standardmediaplaybar.h"
#include "support/mediafixtures.h"
#include "support/screenshot.h"
#include "support/testsupport.h"
#include "widgets/playdialog.h"

#include "kit/infobar.h"
#include "kit/mediaplayerbase.h"
#include "kit/videowidget.h"

#include <QDialog>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

class TestPlayDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void missingFileOnlyShowsANotice();
    void playsInADarkWindowGoneAfterClose();

private:
    // The X's become a random suffix, and the directory is removed with this object. Being
    // declared before m_window, it is destroyed after it.
    QTemporaryDir m_media{testsupport::testHome() + QStringLiteral("/mediaXXXXXX")};
    QWidget m_window;
};

void TestPlayDialog::initTestCase()
{
    // Must be set before a video widget is created; the cast to StandardMediaPlayBar below depends
    // on it.
    kit::VideoWidget::setPlayBarFactory([](QWidget *parent) { return new StandardMediaPlayBar(parent); });
    // If the clip cannot be made, the set-up fails and Qt Test skips the test slots.
    QVERIFY(mediafixtures::makeVideo(m_media.filePath(QStringLiteral("clip.mp4")), QStringLiteral("aac"),
                                     QStringLiteral("25"), 5));
    m_window.resize(1000, 700);
    appglobal.app_self = &m_window;
}

void TestPlayDialog::missingFileOnlyShowsANotice()
{
    play_video_dialog(&m_window, m_media.filePath(QStringLiteral("gone.mp4")), QStringLiteral("gone.mp4"));
    QVERIFY(m_window.findChildren<QDialog *>().isEmpty());
    const QList<kit::InfoBar *> bars = m_window.findChildren<kit::InfoBar *>();
    QCOMPARE(bars.size(), 1);
    QCOMPARE(bars[0]->content(), QStringLiteral("视频文件不见了，请检查是否已删除"));
    // The notices are children of m_window and could otherwise live on into the next slot.
    qDeleteAll(bars);
}

void TestPlayDialog::playsInADarkWindowGoneAfterClose()
{
    const QString clip = m_media.filePath(QStringLiteral("clip.mp4"));
    // Turns null when the dialog is destroyed, which is how the end of the test sees that it was
    // deleted and not just hidden.
    QPointer<QDialog> seen;
    QStringList problems;
    // Fires once the dialog's loop is running. A failing QVERIFY here would leave just the lambda
    // and the dialog would stay open, so failures are collected in problems. Capturing by
    // reference works because the call below blocks.
    QTimer::singleShot(0, this, [&] {
        seen = m_window.findChild<QDialog *>();
        if (!seen) {
            problems << QStringLiteral("no window");
            return;
        }
        const auto check = [&problems](bool ok, const QString &what) {
            if (!ok)
                problems << what;
        };
        check(seen->windowTitle() == QStringLiteral("视频播放器"), QStringLiteral("title ") + seen->windowTitle());
        check(seen->size() == QSize(800, 450), QStringLiteral("size"));
        const Qt::WindowFlags flags = seen->windowFlags();
        check(flags.testFlag(Qt::WindowMinMaxButtonsHint) && flags.testFlag(Qt::WindowCloseButtonHint) && seen->isWindow(),
              QStringLiteral("window buttons"));
        auto *video = seen->findChild<kit::VideoWidget *>();
        // A margin of 10 on each side: 800 by 450 leaves 780 by 430, and 1000 by 600 leaves the
        // 980 by 580 expected below.
        check(video && video->geometry() == seen->rect().adjusted(10, 10, -10, -10), QStringLiteral("video fills"));
        // Stays null if the video widget is missing or the bar has another type, and the next
        // check then reports it without a crash.
        auto *bar = video ? qobject_cast<StandardMediaPlayBar *>(video->playBar->barWidget()) : nullptr;
        check(bar && bar->skipFullButton->isHidden() && !bar->skipBackButton->isHidden(), QStringLiteral("bar buttons"));
        check(video && video->player()->source() == QUrl::fromLocalFile(QFileInfo(clip).absoluteFilePath()),
              QStringLiteral("source"));
        seen->resize(1000, 600);
        // Lets the layout apply the new size before the geometry is read.
        QTest::qWait(50);
        check(video && video->geometry() == QRect(10, 10, 980, 580), QStringLiteral("video follows the window"));
        seen->resize(800, 450);
        if (testsupport::screenshotsWanted())
            QTest::qWait(1500);  // a few frames for the picture
        testsupport::saveScreenshot(*seen, QStringLiteral("playdialog"));
        // Ends the modal loop; without it play_video_dialog() would not return.
        seen->close();
    });
    play_video_dialog(&m_window, clip);
    // Comparing with an empty list makes a failure print the problem that was noted.
    QCOMPARE(problems, QStringList());
    // The closed window, its player and the open file are gone.
    QVERIFY(seen.isNull());
    QVERIFY(m_window.findChildren<kit::VideoWidget *>().isEmpty());
}

QTEST_MAIN(TestPlayDialog)
#include "tst_playdialog.moc"
