/*
 * Drives the UpfileBox dialog through its whole life: the bare form, the texts it takes from a
 * card record, and the ways a run can end, namely Esc, the close button, a finished analysis or a
 * failed one. Cases hand a file to the drop zone through upfile_done, the analysis runs on the
 * coverThread worker, and the outcome is read from exec() and result_data. All cases share one
 * main window, one media folder and one draft folder, and init resets the globals before each. The
 * card configuration also outlives each dialog, so the order of the cases matters.
 */
#include "config/appglobal.h"
#include "support/formcheck.h"
#include "support/formpart.h"
#include "support/mediafixtures.h"
#include "support/testsupport.h"
#include "utils/records/info.h"
#include "utils/records/upjson.h"
#include "utils/media/videocoverthread.h"
#include "widgets/updatawidget.h"
#include "widgets/upfilebox.h"
#include "widgets/upfileboxcard.h"

#include "kit/infobar.h"
#include "kit/label.h"
#include "kit/separator.h"
#include "kit/toolbutton.h"

#include <QBoxLayout>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

using testsupport::formPart;

namespace {

namespace u = records::upjson::keys;

// The usual card of these cases. Its title is expected back as 新建「字幕翻译」项目 and its formats as the
// caption 格式支持：srt、vtt.
QVariantMap subtitleCard()
{
    return {{u::filetype, QStringLiteral("subtitle")},
            {u::title, QStringLiteral("字幕翻译")},
            {u::desc, QStringLiteral("点击添加/拖拽字幕文件到此处")},
            {u::formats, QStringList{QStringLiteral("srt"), QStringLiteral("vtt")}},
            {u::splitaudio, true}};
}

// Used where the input is a video: the failure and busy cases look for its draft folders under
// "videos" in the draft directory.
QVariantMap videoCard()
{
    return {{u::filetype, QStringLiteral("videos")},
            {u::title, QStringLiteral("视频翻译")},
            {u::desc, QStringLiteral("点击添加/拖拽视频文件到此处")},
            {u::formats, QStringList{QStringLiteral("mp4"), QStringLiteral("mov")}},
            {u::splitaudio, true}};
}


// Runs the dialog modally; `act` works it once the run has begun.
int run(UpfileBox &box, const std::function<void()> &act)
{
    // A zero timer fires only when an event loop runs, so `act` starts inside exec(). With the box
    // as context, the call is dropped if the box is gone first. exec() gives 0 for a rejected
    // dialog and 1 for an accepted one.
    QTimer::singleShot(0, &box, act);
    return box.exec();
}

}  // namespace

class TestUpfileBox : public QObject {
    Q_OBJECT
private slots:
    // Has to stay ahead of every case that builds a dialog from a card, because such a card
    // replaces the shared configuration and the built-in texts no longer show. Qt Test runs the
    // cases in declaration order, but still calls initTestCase once and init before this one.
    void builtInsBeforeAnyConfiguration();
    void initTestCase();
    void init();
    void formHasItsPartsAndTexts();
    void formGrowsOnlyItsBody();
    void dialogOfACard();
    void configurationOutlivesTheDialog();
    void longFormatListWraps();
    void escBeforeAFileRejects();
    void escThroughTheWindowRejects();
    void analysisAccepts();
    void failureShowsAnErrorAndRejects();
    void vanishedFileKeepsWaiting();
    void busyDialogIgnoresEscAndEndsItsChild();
    void coverCrop_data();
    void coverCrop();

private:
    // As a member it lasts until the test object goes, so files made in initTestCase serve all
    // cases; its destructor then removes the folder.
    QTemporaryDir m_media{testsupport::testHome() + QStringLiteral("/mediaXXXXXX")};
    // Two cases expect no folder left under "videos" in here, so a case that leaves a draft behind
    // makes a later one fail.
    QTemporaryDir m_drafts{testsupport::testHome() + QStringLiteral("/draftXXXXXX")};
    // Parent of the dialogs. They are locals of the cases and are destroyed before it.
    QWidget m_window;
};

void TestUpfileBox::builtInsBeforeAnyConfiguration()
{
    UpfileBox box;
    // With no card given, the default name 新建项目 goes through the same pattern as a card title,
    // hence the doubled wording.
    QCOMPARE(formPart<kit::SubtitleLabel>(box, "title")->text(), QStringLiteral("新建「新建项目」项目"));
    QCOMPARE(box.ui_widget->updateWidget->BodyLabel->text(), QStringLiteral("点击添加/拖拽视频文件到此处"));
    QCOMPARE(box.ui_widget->updateWidget->CaptionLabel->text(), QStringLiteral("格式支持：mp4、mkv、mov"));
    // The zone matches on extensions with a dot while the caption lists them bare: "mp4" is shown,
    // ".mp4" is compared.
    QCOMPARE(box.ui_widget->updateWidget->accept_exts, (QStringList{".mp4", ".mkv", ".mov"}));
}

void TestUpfileBox::initTestCase()
{
    // tone.wav feeds the successful analysis, silent.mp4 the one that fails for want of an audio
    // track, and a.srt later stands for a file that is no picture.
    QVERIFY(mediafixtures::makeWav(m_media.filePath(QStringLiteral("tone.wav")), 1));
    QVERIFY(mediafixtures::makeVideo(m_media.filePath(QStringLiteral("silent.mp4")), QString()));
    QFile srt(m_media.filePath(QStringLiteral("a.srt")));
    QVERIFY(srt.open(QIODevice::WriteOnly));
    srt.write("1\n00:00:01,000 --> 00:00:02,000\nhello\n");
}

void TestUpfileBox::init()
{
    // The busy case points this at a temporary folder of its own; clearing it here keeps the other
    // cases independent even if that one stops early.
    appglobal.servicedir.clear();
    appglobal.draftdir = m_drafts.path();
    appglobal.app_self = &m_window;
    m_window.resize(1000, 700);
    m_window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    // Error bars are children of the window and outlive their dialog. Leftovers would upset the
    // count of exactly one in failureShowsAnErrorAndRejects.
    qDeleteAll(m_window.findChildren<kit::InfoBar *>());
}

void TestUpfileBox::formHasItsPartsAndTexts()
{
    QWidget host;
    Ui_UpfileBoxForm form;
    form.setupUi(&host);
    using formcheck::Expected;
    const QList<Expected> table{
        {"Form", "QWidget", "Form"},
        {"verticalLayout", "QVBoxLayout"},
        {"horizontalLayout", "QHBoxLayout"},
        {"title", "kit::SubtitleLabel", "新建项目"},
        {"close_button", "kit::TransparentToolButton", ""},
        {"HorizontalSeparator", "kit::HorizontalSeparator"},
        {"widget_2", "QWidget"},
        {"verticalLayout_3", "QVBoxLayout"},
    };
    QCOMPARE(formcheck::mismatches(host, table), QStringList());
    QCOMPARE(host.size(), QSize(678, 481));
    QCOMPARE(form.title->font().family(), QStringLiteral("Microsoft YaHei"));
    QCOMPARE(form.title->font().pointSize(), 12);
    QVERIFY(form.title->font().bold());
    QCOMPARE(form.title->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    // The bare form leaves its body empty. The dialog puts the drop zone there and raises the top
    // margin from 9 to 16, which dialogOfACard checks.
    QCOMPARE(form.verticalLayout_3->count(), 0);
    QCOMPARE(form.verticalLayout_3->contentsMargins(), QMargins(9, 9, 9, 9));
    QCOMPARE(form.horizontalLayout->contentsMargins(), QMargins(9, 9, 9, 9));
}

void TestUpfileBox::formGrowsOnlyItsBody()
{
    QWidget host;
    Ui_UpfileBoxForm form;
    form.setupUi(&host);
    host.resize(678, 481);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    const int headerHeight = form.title->height();
    host.resize(900, 900);
    // The QTRY macros keep processing events until the value fits, so layout work that arrives
    // through posted events is waited for.
    QTRY_COMPARE(form.HorizontalSeparator->width(), form.widget_2->width());
    QCOMPARE(form.HorizontalSeparator->height(), 1);
    QCOMPARE(form.title->height(), headerHeight);
    // The height grows from 481 to 900 while header and separator keep theirs, so the body has to
    // take up the additional 419 pixels.
    QVERIFY(form.widget_2->height() > 700);
    // A longer title widens its label and leaves the close button at the right edge.
    const int right = form.close_button->geometry().right();
    form.title->setText(QStringLiteral("新建「媒体转字幕」项目"));
    form.title->adjustSize();
    QTRY_VERIFY(form.title->width() >= form.title->sizeHint().width());
    QCOMPARE(form.close_button->geometry().right(), right);
    // Asks for less height than the body's minimum of 50; the layout has to hold that minimum
    // instead of squeezing the body.
    host.resize(400, 40);
    QTRY_VERIFY(form.widget_2->height() >= 50);
}

void TestUpfileBox::dialogOfACard()
{
    UpfileBox box(subtitleCard());
    QCOMPARE(formPart<kit::SubtitleLabel>(box, "title")->text(), QStringLiteral("新建「字幕翻译」项目"));
    updataWidget *zone = box.ui_widget->updateWidget;
    QCOMPARE(zone->BodyLabel->text(), QStringLiteral("点击添加/拖拽字幕文件到此处"));
    QCOMPARE(zone->CaptionLabel->text(), QStringLiteral("格式支持：srt、vtt"));
    QCOMPARE(zone->parentWidget(), formPart<QWidget>(*box.ui_widget, "widget_2"));
    QCOMPARE(formPart<QVBoxLayout>(*box.ui_widget, "verticalLayout_3")->contentsMargins(), QMargins(9, 16, 9, 9));
    QCOMPARE(box.objectName(), QStringLiteral("upfile_box"));
    // No parent is passed to the constructor; the expected one is the window that init stored in
    // appglobal.app_self.
    QCOMPARE(box.parentWidget(), &m_window);
    // Equal minimum and maximum sizes fix the card at 520 by 360, the width that
    // longFormatListWraps has to cope with.
    QCOMPARE(box.widget->minimumSize(), QSize(520, 360));
    QCOMPARE(box.widget->maximumSize(), QSize(520, 360));
    QCOMPARE(box.maskColor(), QColor(0, 0, 0, 155));
    QVERIFY(box.buttonGroup->isHidden());
    QVERIFY(!box.isClosableOnMaskClicked());
    // Deletion on close would destroy the dialog before its caller could read result_data, and
    // would be fatal for the stack objects used here.
    QVERIFY(!box.testAttribute(Qt::WA_DeleteOnClose));
    // While this is true Esc may reject the dialog; it turns false once an analysis runs, as the
    // busy case shows.
    QVERIFY(box.ui_widget->escclose);
    QVERIFY(box.result_data.isNull());
    QCOMPARE(formcheck::autoConnectedHooks(*box.ui_widget), QStringList());
}

void TestUpfileBox::configurationOutlivesTheDialog()
{
    { UpfileBox configured(subtitleCard()); }
    // The configured dialog is already destroyed, so these texts can come only from the shared
    // configuration.
    UpfileBox again;
    QCOMPARE(formPart<kit::SubtitleLabel>(again, "title")->text(), QStringLiteral("新建「字幕翻译」项目"));
    QCOMPARE(again.ui_widget->updateWidget->CaptionLabel->text(), QStringLiteral("格式支持：srt、vtt"));
    // A configuration replaces the record whole: no built-in value fills a missing key.
    QVariantMap bare = subtitleCard();
    bare.remove(u::splitaudio);
    { UpfileBox replaced(bare); }
    QVERIFY(!upfilebox::UPJSONDATA().contains(u::splitaudio));
}

// The video tools' formats and the media tools' formats are longer than the card is wide.
void TestUpfileBox::longFormatListWraps()
{
    QVariantMap card = videoCard();
    // Replaces the two formats of the card with the application's video formats and five audio
    // ones, enough to overflow a single line.
    card.insert(u::formats, appglobal.video_formats + QStringList{"wav", "mp3", "flac", "aac", "m4a"});
    UpfileBox box(card);
    kit::CaptionLabel *formats = box.ui_widget->updateWidget->CaptionLabel;
    // Measured while the dialog is laid out, checked after the run. A failing QVERIFY inside the
    // lambda would return from the lambda alone, skip reject() and leave exec() waiting.
    int needed = 0;
    int shown = 0;
    int oneLine = 0;
    int line = 0;
    QRect inCard;
    run(box, [&] {
        // The height the whole list takes when it breaks into lines at the label's width.
        needed = formats->fontMetrics()
                     .boundingRect(QRect(0, 0, formats->contentsRect().width(), 10000), Qt::TextWordWrap, formats->text())
                     .height();
        line = formats->fontMetrics().height();
        shown = formats->contentsRect().height();
        oneLine = formats->fontMetrics().horizontalAdvance(formats->text());
        // Maps the label into the card's coordinates so that the two rectangles can be compared.
        inCard = QRect(formats->mapTo(box.widget, QPoint(0, 0)), formats->size());
        box.reject();
    });
    QVERIFY(formats->text().endsWith(QStringLiteral("aac、m4a")));
    // Guards the checks below: if the list fitted on one line, they would pass without any
    // wrapping.
    QVERIFY2(oneLine > formats->width(), "the list needs more than one line");
    QVERIFY(needed > line);
    QVERIFY2(shown >= needed, qPrintable(QStringLiteral("%1 < %2").arg(shown).arg(needed)));
    QVERIFY(box.widget->rect().contains(inCard));
}

void TestUpfileBox::escBeforeAFileRejects()
{
    UpfileBox box(subtitleCard());
    // The key goes straight to the dialog, so keyboard focus plays no part here;
    // escThroughTheWindowRejects covers the routed key.
    const int result = run(box, [&box] { QTest::keyClick(&box, Qt::Key_Escape); });
    QCOMPARE(result, 0);
    QVERIFY(box.result_data.isNull());
}

// The key goes where the window system sends it, to the window's focus widget, which was a
// widget behind the mask until the dialog took the focus.
void TestUpfileBox::escThroughTheWindowRejects()
{
    QLineEdit behind(&m_window);
    behind.show();
    m_window.activateWindow();
    // Keyboard focus takes effect only in an active window, so activation has to be complete
    // before the line edit asks for it.
    QVERIFY(QTest::qWaitForWindowActive(&m_window));
    behind.setFocus();
    UpfileBox box(subtitleCard());
    bool focusInside = false;
    QTimer::singleShot(0, &box, [&] {
        // Read during the run, because closing the dialog hands the focus back to the line edit,
        // as the last check expects.
        QWidget *focused = m_window.focusWidget();
        focusInside = focused == &box || box.isAncestorOf(focused);
        // Sent to the native window rather than to a widget, so Qt itself picks the receiver from
        // the focus.
        QTest::keyClick(m_window.windowHandle(), Qt::Key_Escape);
    });
    // The result 2 differs from both reject and accept, so a timeout shows up as a failed
    // comparison.
    QTimer::singleShot(3000, &box, [&box] { box.done(2); });  // keeps a fault from hanging the run
    QCOMPARE(box.exec(), 0);
    QVERIFY(focusInside);
    QVERIFY(box.result_data.isNull());
    QCOMPARE(m_window.focusWidget(), &behind);
}

void TestUpfileBox::analysisAccepts()
{
    UpfileBox box(subtitleCard());
    const QString wav = m_media.filePath(QStringLiteral("tone.wav"));
    // The card admits only srt and vtt; the zone has to accept wav before the fixture can be
    // handed in.
    box.ui_widget->updateWidget->_set_file_types({QStringLiteral("wav")});
    // Left empty until a report arrives, which keeps "never reported" apart from a null report.
    std::optional<ojson::Value> reported;
    // A direct connection runs the lambda in the emitting worker thread, so `reported` is written
    // there and not in the GUI thread.
    connect(box.ui_widget->coverThread.get(), &VideoCoverThread::coverdone, this,
            [&reported](const ojson::Value &info) { reported = info; }, Qt::DirectConnection);
    const int result = run(box, [&box, wav] { box.ui_widget->updateWidget->upfile_done({wav}); });
    QCOMPARE(result, 1);
    // The dialog may close on its queued copy of the report before the worker has run the
    // direct slot above: the worker's end orders that write before the read.
    QVERIFY(box.ui_widget->coverThread->wait(10000));
    QVERIFY(reported);
    QCOMPARE(box.result_data, *reported);
    // For an audio file the record names the same file twice, as the source and as its own audio.
    QCOMPARE(records::info::file_path(box.result_data), wav);
    QCOMPARE(records::info::audio_path(box.result_data), wav);
}

void TestUpfileBox::failureShowsAnErrorAndRejects()
{
    UpfileBox box(videoCard());
    const QString video = m_media.filePath(QStringLiteral("silent.mp4"));
    const int result = run(box, [&box, video] { box.ui_widget->updateWidget->upfile_done({video}); });
    QCOMPARE(result, 0);
    QVERIFY(box.result_data.isNull());
    // The bar belongs to the main window and not to the dialog, so it can still be found after the
    // dialog has closed.
    const QList<kit::InfoBar *> bars = m_window.findChildren<kit::InfoBar *>();
    QCOMPARE(bars.size(), 1);
    QCOMPARE(bars[0]->severity(), kit::InfoBarIcon::ERROR);
    QCOMPARE(bars[0]->content(), QStringLiteral("该视频没有音轨，请检查。"));
    // The failed draft leaves no folder.
    QCOMPARE(QDir(m_drafts.filePath(QStringLiteral("videos"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList());
}

void TestUpfileBox::vanishedFileKeepsWaiting()
{
    UpfileBox box(subtitleCard());
    // Never created, so the zone is handed a path that does not exist.
    const QString gone = m_media.filePath(QStringLiteral("gone.srt"));
    bool stillWaiting = false;
    const int result = run(box, [&] {
        box.ui_widget->updateWidget->upfile_done({gone});
        auto *close = formPart<kit::TransparentToolButton>(*box.ui_widget, "close_button");
        // The missing file must start no worker and lock nothing: Esc and the close button both
        // stay usable, and the click below ends the run.
        stillWaiting = box.isVisible() && box.ui_widget->escclose && close->isEnabled() &&
                       !box.ui_widget->coverThread->isRunning();
        QTest::mouseClick(close, Qt::LeftButton);
    });
    QVERIFY(stillWaiting);
    QCOMPARE(result, 0);
}

void TestUpfileBox::busyDialogIgnoresEscAndEndsItsChild()
{
    // An ffprobe that never answers keeps the analysis running.
    QTemporaryDir engine;
    QDir().mkpath(engine.filePath(QStringLiteral("ffmpeg")));
    QFile script(engine.filePath(QStringLiteral("ffmpeg/ffprobe")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // `exec` replaces the shell with sleep, so ending the child process ends the sleep too instead
    // of leaving it orphaned.
    script.write("#!/bin/sh\nexec sleep 60\n");
    // Closing flushes the text to disk before anything tries to run the script.
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    appglobal.servicedir = engine.path();
    QVERIFY(mediafixtures::makeVideo(m_media.filePath(QStringLiteral("clip.mp4")), QStringLiteral("aac")));

    QElapsedTimer elapsed;
    {
        auto box = std::make_unique<UpfileBox>(videoCard());
        // Shown instead of run with exec(), so the test keeps control while the worker is busy.
        box->show();
        box->ui_widget->updateWidget->upfile_done({m_media.filePath(QStringLiteral("clip.mp4"))});
        // Checked with no event processing in between: the worker starts and the dialog locks
        // within upfile_done itself.
        QVERIFY(box->ui_widget->coverThread->isRunning());
        QVERIFY(!box->ui_widget->escclose);
        QVERIFY(!formPart<kit::TransparentToolButton>(*box->ui_widget, "close_button")->isEnabled());
        QTest::keyClick(box.get(), Qt::Key_Escape);
        QTest::mouseClick(box.get(), Qt::LeftButton, {}, QPoint(5, 5));  // on the mask
        QVERIFY(box->isVisible());
        // Waits until the draft folder exists, so that its absence at the end proves removal and
        // not that it was never made.
        QTRY_COMPARE(QDir(m_drafts.filePath(QStringLiteral("videos"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(),
                     1);
        elapsed.start();
        // Closing the dialog ends the probe; releasing it waits for the worker.
        box->reject();
    }
    appglobal.servicedir.clear();
    // The clock covers reject() and the destructor. The script sleeps for 60 seconds, so staying
    // below 10 shows the child was ended and not waited out.
    QVERIFY(elapsed.elapsed() < 10000);
    QCOMPARE(QDir(m_drafts.filePath(QStringLiteral("videos"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
             QStringList());
}

void TestUpfileBox::coverCrop_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("kept");  // the part of the picture that is red
    // The result is 533 by 300. The height already fits, the surplus width is 1000 - 533 = 467,
    // and half of it rounded down puts the left edge at 233.
    QTest::newRow("wide: full height, centre of the width") << QSize(1000, 300) << QRect(233, 0, 533, 300);
    // The width already fits; the surplus height is 600 - 300 = 300, so 150 rows go at the top and
    // 150 at the bottom.
    QTest::newRow("tall: full width, centre of the height") << QSize(533, 600) << QRect(0, 150, 533, 300);
}

void TestUpfileBox::coverCrop()
{
    QFETCH(QSize, size);
    QFETCH(QRect, kept);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // QRect::bottom() and right() are the last row and column inside the rectangle, hence the
    // inclusive comparisons.
    for (int y = kept.top(); y <= kept.bottom(); ++y)
        for (int x = kept.left(); x <= kept.right(); ++x)
            image.setPixelColor(x, y, Qt::red);
    const QString path = m_media.filePath(QStringLiteral("cover.jpg"));
    // JPEG is lossy even at quality 100, so the colour checks use thresholds and sample two pixels
    // inside the edges.
    QVERIFY(image.save(path, "JPG", 100));
    QCOMPARE(upfilebox::uiWidget::crop_and_overwrite_qt(path), path);
    // Loaded again from the path, because the crop replaces the file and returns only its name.
    const QImage cropped(path);
    QCOMPARE(cropped.size(), QSize(533, 300));
    // Only the red part is left, edge to edge.
    for (const QPoint p : {QPoint(2, 2), QPoint(530, 297), QPoint(266, 150)})
        QVERIFY2(cropped.pixelColor(p).red() > 200 && cropped.pixelColor(p).blue() < 60,
                 qPrintable(cropped.pixelColor(p).name()));
    // A file that is no picture stays as it is.
    const QString text = m_media.filePath(QStringLiteral("a.srt"));
    QCOMPARE(upfilebox::uiWidget::crop_and_overwrite_qt(text), text);
    QVERIFY(QImage(text).isNull());
}

// Supplies main() with the application object that widgets need. The moc include follows because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestUpfileBox)
#include "tst_upfilebox.moc"
