/*
 * Checks the model download panel from its bare form to its answers to reports and clicks. Reports
 * arrive through downmodelBus or by calling the update methods directly, and the result is read
 * from the labels and the bar. A fixed clock and an answering folder dialog stand in for the real
 * ones while a scope object lives, so speeds and chosen folders are known in advance. The
 * appglobal fields are shared by all tests, and a panel reads them when it is built, so they must
 * be set before that.
 */
#include "bus/downmodelbus.h"
#include "config/appglobal.h"
#include "support/formcheck.h"
#include "support/seamfakes.h"
#include "utils/media/folders.h"
#include "utils/settings/regsettings.h"
#include "widgets/downwidget.h"

#include "kit/switchbutton.h"

#include <QCloseEvent>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

class TestDownWidget : public QObject {
    Q_OBJECT
private slots:
    void init();
    void formHasItsPartsAndTexts();
    void formLayout();
    void panelAtConstruction_data();
    void panelAtConstruction();
    void downloadReports_data();
    void downloadReports();
    void speedIsUpdatedAtMostEveryFifthOfASecond_data();
    void speedIsUpdatedAtMostEveryFifthOfASecond();
    void unpackReports();
    void folderChooser();
    void offersTheDataFolderWhenNoneWasChosen();
    void stopAsksForConfirmationAndCloseIsRefused();
};

// Qt Test calls this before every test function and every data row, so a pack size or service
// folder set by one does not carry over to the next.
void TestDownWidget::init()
{
    appglobal.servicedir = QStringLiteral("/data/VeskAI/service");
    appglobal.app_data = {};
}

void TestDownWidget::formHasItsPartsAndTexts()
{
    QWidget host;
    Ui_DownWidgetForm form;
    form.setupUi(&host);
    // Each entry gives an object's name, its class and, where it shows text, that text. The names
    // matter beyond this test, because the panel's code and the other tests reach the widgets
    // through them.
    const QList<formcheck::Expected> table{
        {"Form", "QWidget", "Form"},
        {"verticalLayout_2", "QVBoxLayout"},
        {"widget", "QWidget"},
        {"verticalLayout_3", "QVBoxLayout"},
        {"horizontalLayout_9", "QHBoxLayout"},
        {"SubtitleLabel", "kit::SubtitleLabel", "VeskAI 离线模型下载器"},
        {"TransparentToolButton", "kit::TransparentToolButton", ""},
        {"CaptionLabel", "kit::CaptionLabel", "模型已在高速通道下载，请耐心等待，期间不要退出。"},
        {"widget_9", "QWidget"},
        {"horizontalLayout_8", "QHBoxLayout"},
        {"BodyLabel", "kit::BodyLabel", "安装目录"},
        {"LineEdit", "kit::LineEdit", ""},
        {"PushButton_2", "kit::PushButton", "选择"},
        {"widget_2", "QWidget"},
        {"horizontalLayout", "QHBoxLayout"},
        {"horizontalLayout_2", "QHBoxLayout"},
        {"widget_5", "QWidget"},
        {"horizontalLayout_6", "QHBoxLayout"},
        {"CaptionLabel_8", "kit::CaptionLabel", "Step: "},
        {"CaptionLabel_5", "kit::CaptionLabel", "1"},
        {"CaptionLabel_6", "kit::CaptionLabel", "/"},
        {"CaptionLabel_7", "kit::CaptionLabel", "1"},
        {"CaptionLabel_9", "kit::CaptionLabel", ">> 大模型"},
        {"VerticalSeparator", "kit::VerticalSeparator"},
        {"widget_3", "QWidget"},
        {"horizontalLayout_5", "QHBoxLayout"},
        {"CaptionLabel_2", "kit::CaptionLabel", "0.0MB"},
        {"CaptionLabel_3", "kit::CaptionLabel", "/"},
        {"CaptionLabel_4", "kit::CaptionLabel", "0.0MB"},
        {"SwitchButton", "kit::SwitchButton", "纯净下载(失败时可开启)"},
        {"PrimaryPushButton_2", "kit::PrimaryPushButton", "点击下载"},
        {"PrimaryPushButton", "kit::PrimaryPushButton", "确定停止"},
        {"PushButton", "kit::PushButton", "停止下载"},
        {"CaptionLabel_10", "kit::CaptionLabel", "下载完成"},
        {"widget_4", "QWidget"},
        {"verticalLayout", "QVBoxLayout"},
        {"HorizontalSeparator_2", "kit::HorizontalSeparator"},
        {"horizontalLayout_3", "QHBoxLayout"},
        {"HyperlinkLabel", "kit::HyperlinkLabel", "0KB/S"},
        {"ProgressBar", "kit::ProgressBar"},
        {"HyperlinkLabel_2", "kit::HyperlinkLabel", "0%"},
    };
    QCOMPARE(formcheck::mismatches(host, table), QStringList());
    QCOMPARE(form.CaptionLabel->darkColor(), QColor(248, 248, 248));
    QCOMPARE(form.CaptionLabel_7->darkColor(), QColor(198, 198, 198));
    QCOMPARE(form.CaptionLabel_10->darkColor(), QColor(211, 211, 211));
    QCOMPARE(form.CaptionLabel_10->lightColor(), QColor(102, 102, 102));
    QCOMPARE(form.ProgressBar->value(), 1);
    // The link-style label only displays the speed, so it must have no address to open.
    QVERIFY(!form.HyperlinkLabel->url().isValid());
    // The casts give the list elements one common type; without it the loop's list could not be
    // deduced from different button classes.
    for (QWidget *w : {static_cast<QWidget *>(form.PrimaryPushButton_2), static_cast<QWidget *>(form.PrimaryPushButton),
                       static_cast<QWidget *>(form.PushButton), static_cast<QWidget *>(form.HyperlinkLabel),
                       static_cast<QWidget *>(form.HyperlinkLabel_2)})
        QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);

    // The switch reads its on text while on.
    QVERIFY(!form.SwitchButton->isChecked());
    // Switched on and off again, because the long text must also come back.
    form.SwitchButton->setChecked(true);
    QCOMPARE(form.SwitchButton->text(), QStringLiteral("纯净下载"));
    form.SwitchButton->setChecked(false);
    QCOMPARE(form.SwitchButton->text(), QStringLiteral("纯净下载(失败时可开启)"));

    // retranslateUi writes every text anew, including those changed while running: the step goes
    // from 3 back to 1. Calling it during a download would therefore wipe the displayed progress.
    form.CaptionLabel_5->setText(QStringLiteral("3"));
    form.retranslateUi(&host);
    QCOMPARE(form.CaptionLabel_5->text(), QStringLiteral("1"));
    // setupUi names its host "Form" only if it has no name yet; a name already given has to
    // survive.
    QWidget named;
    named.setObjectName(QStringLiteral("panel"));
    Ui_DownWidgetForm().setupUi(&named);
    QCOMPARE(named.objectName(), QStringLiteral("panel"));
}

void TestDownWidget::formLayout()
{
    QWidget host;
    Ui_DownWidgetForm form;
    form.setupUi(&host);
    // Sizes and positions are settled only once the window is shown and its layouts have run, so
    // every measurement below waits for this.
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(host.minimumHeight(), 150);
    QCOMPARE(form.ProgressBar->height(), 8);
    QCOMPARE(form.HorizontalSeparator_2->height(), 1);
    // Compared with its container and not with a fixed number, so the check holds at any window
    // width.
    QCOMPARE(form.HorizontalSeparator_2->width(), form.widget_4->width() - 18);
    QCOMPARE(form.VerticalSeparator->width(), 1);
    QVERIFY(form.VerticalSeparator->height() <= 14);
    QVERIFY(form.widget_2->height() <= 60);
    QVERIFY(form.HyperlinkLabel->width() >= 50 && form.HyperlinkLabel->width() <= 100);
    for (QWidget *w : {static_cast<QWidget *>(form.PrimaryPushButton_2), static_cast<QWidget *>(form.PrimaryPushButton),
                       static_cast<QWidget *>(form.PushButton)})
        QVERIFY(w->width() >= 100 && w->height() >= 35);
    // The step labels touch, as do the size labels; the bar's items stand 10 apart.
    QCOMPARE(form.CaptionLabel_5->geometry().left(), form.CaptionLabel_8->geometry().right() + 1);
    // QRect::right() is the last pixel inside, left + width - 1. A label at 0 that is 20 wide ends
    // at 19, so a touching neighbour starts at right() + 1 = 20.
    QCOMPARE(form.CaptionLabel_4->geometry().left(), form.CaptionLabel_3->geometry().right() + 1);
    // The same + 1 for the edge, then the 10 pixels of spacing.
    QCOMPARE(form.CaptionLabel_9->geometry().left(), form.widget_5->geometry().right() + 1 + 10);
    // The form-filling rows keep the style's margins where the form sets none.
    QCOMPARE(form.horizontalLayout_8->contentsMargins().left(), host.style()->pixelMetric(QStyle::PM_LayoutLeftMargin));
    QCOMPARE(form.verticalLayout->spacing(), 16);
}

void TestDownWidget::panelAtConstruction_data()
{
    QTest::addColumn<QVariantMap>("appData");
    QTest::addColumn<QString>("size");
    // The size is given in KB: 5242880 / 1024 / 1024 = 5.00 GB. The small pack below has 6093 /
    // 1024 = 5.95 MB, which would be lost in a figure in GB with two decimals.
    QTest::newRow("pack size") << QVariantMap{{"upService", QVariantMap{{"modeldownlist", QVariantMap{{"disksize", 5242880}}}}}}
                               << QStringLiteral("5.00 GB");
    // A pack of a few megabytes is not shown as 0.00 GB.
    QTest::newRow("small pack") << QVariantMap{{"upService", QVariantMap{{"modeldownlist", QVariantMap{{"disksize", 6093}}}}}}
                                << QStringLiteral("5.95MB");
    // An unknown size is not shown as a size.
    QTest::newRow("no offer") << QVariantMap{} << QStringLiteral("--");
    // Text that is no number is handled like a missing size and is not turned into 0.
    QTest::newRow("size not a number")
        << QVariantMap{{"upService", QVariantMap{{"modeldownlist", QVariantMap{{"disksize", "much"}}}}}}
        << QStringLiteral("--");
}

void TestDownWidget::panelAtConstruction()
{
    QFETCH(QVariantMap, appData);
    // Has to come before the panel is built, because the size label is filled during construction.
    appglobal.app_data = appData;
    const downWidget panel;
    QTEST(panel.CaptionLabel_4->text(), "size");
    // No step is taken yet, and their number comes with the pack list.
    QCOMPARE(panel.CaptionLabel_5->text(), QStringLiteral("0"));
    // A placeholder and not the form's own "1", which would claim a number of steps that is not
    // known yet.
    QCOMPARE(panel.CaptionLabel_7->text(), QStringLiteral("--"));
    QCOMPARE(panel.CaptionLabel->text(), QStringLiteral("首次使用，请先下载推理模型，点击开始会自动完成下载"));
    // isHidden is used because the panel itself is never shown: isVisible would be false for every
    // child and prove nothing.
    QVERIFY(panel.CaptionLabel_10->isHidden());
    QVERIFY(panel.PushButton->isHidden());
    QVERIFY(panel.PrimaryPushButton->isHidden());
    // The parent of the service folder set in init(): /data/VeskAI/service gives /data/VeskAI.
    QCOMPARE(panel.installpath, QStringLiteral("/data/VeskAI"));
    QCOMPARE(panel.LineEdit->text(), QStringLiteral("/data/VeskAI"));
    QVERIFY(!panel.PushButton_2->icon().isNull());
    QCOMPARE(formcheck::autoConnectedHooks(panel), QStringList());
}

void TestDownWidget::downloadReports_data()
{
    QTest::addColumn<QString>("percent");
    QTest::addColumn<QString>("done");
    QTest::addColumn<QString>("total");
    QTest::addColumn<int>("bar");
    QTest::addColumn<QString>("doneText");
    QTest::addColumn<QString>("totalText");
    // The bar takes whole numbers, and an exact half goes to the even neighbour: 12.50 gives 12
    // and 13.50 gives 14. The size labels keep one decimal, so "12.30" is shown as 12.3MB.
    QTest::newRow("half rounds to even, down") << "12.50" << "12.30" << "234.50" << 12 << "12.3MB" << "234.5MB";
    QTest::newRow("half rounds to even, up") << "13.50" << "100.00" << "100.00" << 14 << "100.0MB" << "100.0MB";
    QTest::newRow("nothing yet") << "0.00" << "0.00" << "2.00" << 0 << "0.0MB" << "2.0MB";
}

void TestDownWidget::downloadReports()
{
    QFETCH(QString, percent);
    QFETCH(QString, done);
    QFETCH(QString, total);
    downWidget panel;
    // Reports reach the panel through the bus.
    emit downmodelBus.up_pros(percent, done, total);
    QTEST(panel.ProgressBar->value(), "bar");
    // The percent label repeats the report's text with both decimals, while the bar beside it is
    // rounded.
    QCOMPARE(panel.HyperlinkLabel_2->text(), percent + QLatin1Char('%'));
    QTEST(panel.CaptionLabel_2->text(), "doneText");
    QTEST(panel.CaptionLabel_4->text(), "totalText");
    // The total is taken once per archive, unless it is below 1 MB.
    panel.updateProgress(percent, done, QStringLiteral("999.00"));
    QTEST(panel.CaptionLabel_4->text(), "totalText");
    // Follows a total below 1 MB through a new archive: after reset_speed a total is taken again,
    // first 0.60. As that is below 1, the later 0.70 replaces it and the label ends at 0.7MB; had
    // the first one been kept, it would read 0.6MB.
    panel.updateProgress(QStringLiteral("50.00"), QStringLiteral("0.30"), QStringLiteral("0.60"));
    panel.reset_speed();
    panel.updateProgress(QStringLiteral("50.00"), QStringLiteral("0.30"), QStringLiteral("0.60"));
    panel.updateProgress(QStringLiteral("60.00"), QStringLiteral("0.36"), QStringLiteral("0.70"));
    QCOMPARE(panel.CaptionLabel_4->text(), QStringLiteral("0.7MB"));
}

void TestDownWidget::speedIsUpdatedAtMostEveryFifthOfASecond_data()
{
    // The time between building the panel and its first report; the speed is the MB done divided
    // by it.
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("done");
    QTest::addColumn<QString>("speed");
    QTest::newRow("1 MB/s") << 1.0 << "1.00" << "1.00 MB/s";
    // 1 MB in 2 seconds is 0.5 MB/s, and below 1 MB/s the unit changes: 0.5 * 1024 = 512 KB/s.
    QTest::newRow("0.5 MB/s") << 2.0 << "1.00" << "512.00 KB/s";
    QTest::newRow("1 KB/s") << 1024.0 << "1.00" << "1.00 KB/s";
    // 0.0005 MB is 0.0005 * 1048576 = 524.288 bytes, shown without decimals.
    QTest::newRow("524 B/s") << 1.0 << "0.0005" << "524 B/s";
    // 0.1 seconds is under the 0.2 needed, so the form's initial text stays in place.
    QTest::newRow("too soon") << 0.1 << "1.00" << "0KB/S";
}

void TestDownWidget::speedIsUpdatedAtMostEveryFifthOfASecond()
{
    QFETCH(double, seconds);
    QFETCH(QString, done);
    // Installed before the panel is built, so the panel's starting time comes from it. Assigning a
    // new FixedClock to the same object later moves the time on while the scope stays in force.
    seamfakes::FixedClock clock(1700000000.0);
    const ScopedClock at(clock);
    downWidget panel;
    clock = seamfakes::FixedClock(1700000000.0 + seconds);
    panel.updateProgress(QStringLiteral("10.00"), done, QStringLiteral("10.00"));
    QTEST(panel.HyperlinkLabel->text(), "speed");

    // Less than before, as after a restarted archive: no negative speed.
    clock = seamfakes::FixedClock(1700000000.0 + seconds + 1);
    // A full second has passed, so this report is not held back for coming too soon. The amount
    // done falls from the last one to 0.00, and the negative difference has to be shown as 0 B/s.
    panel.updateProgress(QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("10.00"));
    QCOMPARE(panel.HyperlinkLabel->text(), QStringLiteral("0 B/s"));
}

void TestDownWidget::unpackReports()
{
    downWidget panel;
    // A new panel shows step 0, so the label is set to the archive that the first report names.
    panel.CaptionLabel_5->setText(QStringLiteral("1"));
    emit downmodelBus.zip_pros(1, QStringLiteral("45.99"));
    // The unpacking percentage is cut and not rounded: 45.99 gives 45, where a download report
    // would give 46.
    QCOMPARE(panel.ProgressBar->value(), 45);
    QCOMPARE(panel.HyperlinkLabel_2->text(), QStringLiteral("45.99%"));
    QCOMPARE(panel.CaptionLabel_5->text(), QStringLiteral("1"));
    // A report for another archive moves the step label and the remembered index along together.
    panel.zipdateProgress(2, QStringLiteral("12.50"));
    QCOMPARE(panel.CaptionLabel_5->text(), QStringLiteral("2"));
    QCOMPARE(panel.zipindex, 2);
    // The "x" is a marker: a report for the same archive must leave the label alone, so it is
    // still there afterwards. Only a change of index writes the label.
    panel.CaptionLabel_5->setText(QStringLiteral("x"));
    panel.zipdateProgress(2, QStringLiteral("100.00"));
    QCOMPARE(panel.CaptionLabel_5->text(), QStringLiteral("x"));
    QCOMPARE(panel.ProgressBar->value(), 100);
}

void TestDownWidget::folderChooser()
{
    // Declared before the scope object that installs it, so it is destroyed after it and never
    // leaves a dangling dialog behind.
    seamfakes::AnsweringFileDialogs dialogs;
    const ScopedFileDialogs scope(dialogs);
    downWidget panel;
    panel.PushButton_2->click();
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(dialogs.asked.first().caption, QStringLiteral("请选择安装目录"));
    QCOMPARE(dialogs.asked.first().start, QStringLiteral("/data/VeskAI"));
    // The fake has no answer yet, which amounts to the user cancelling: the folder stays as it
    // was.
    QCOMPARE(panel.installpath, QStringLiteral("/data/VeskAI"));

    // The chosen folder is a parent: VeskAI is appended to it, and the slash at its end must not
    // be doubled.
    dialogs.answer = {QStringLiteral("/mnt/disk/")};
    panel.PushButton_2->click();
    QCOMPARE(panel.installpath, QStringLiteral("/mnt/disk/VeskAI"));
    QCOMPARE(panel.LineEdit->text(), QStringLiteral("/mnt/disk/VeskAI"));
    // The root is the edge case for joining: the result is /VeskAI, not //VeskAI.
    dialogs.answer = {QStringLiteral("/")};
    panel.LineEdit->setText(QStringLiteral("/typed"));
    panel.PushButton_2->click();
    // The dialog starts from the stored installpath, not from the text typed into the field.
    QCOMPARE(dialogs.asked.last().start, QStringLiteral("/mnt/disk/VeskAI"));
    QCOMPARE(panel.installpath, QStringLiteral("/VeskAI"));
}

// Nothing chosen yet: the folder offered for the engine is the data folder, never one outside it.
void TestDownWidget::offersTheDataFolderWhenNoneWasChosen()
{
    QTemporaryDir home;
    appglobal.APPDATA = home.filePath(QStringLiteral("data/VeskAI"));
    // The folder is really created, inside a temporary directory that is removed at the end of the
    // test.
    QVERIFY(QDir().mkpath(appglobal.APPDATA));
    // Saved settings are emptied first, since a folder remembered from earlier would count as
    // chosen. up_service_path then works out the service folder anew, and it has to run before the
    // panel is built, which takes its folder from there.
    RegWindowSettings.clearSettings();
    QVERIFY(utool::up_service_path());
    downWidget panel;
    QCOMPARE(panel.LineEdit->text(), appglobal.APPDATA);
    // Leaves no saved folder for the tests that follow.
    RegWindowSettings.clearSettings();
}

void TestDownWidget::stopAsksForConfirmationAndCloseIsRefused()
{
    downWidget panel;
    // The button starts hidden, so without this the check that the click hides it would pass by
    // itself.
    panel.PushButton->show();
    panel.PushButton->click();
    QVERIFY(panel.PushButton->isHidden());
    QVERIFY(!panel.PrimaryPushButton->isHidden());
    // The first click only swaps the stop button for the confirming one; the stop flag on the
    // shared bus must still be down.
    QVERIFY(!downmodelBus.stop.load());
    // A close event starts out accepted, so the last check passes only if the panel actively
    // ignores it.
    QCloseEvent close;
    QApplication::sendEvent(&panel, &close);
    QVERIFY(!close.isAccepted());
}

// Widgets need a QApplication, which this macro creates; the guiless variant would not do here.
QTEST_MAIN(TestDownWidget)
#include "tst_downwidget.moc"
