// The silence-clipping form: its widget tree, texts and fixed settings.
#include "support/formcheck.h"
#include "support/formpart.h"
#include "views/videos/view/clipvideoview.h"

#include "kit/label.h"

#include <QBoxLayout>
#include <QTest>

namespace {

using testsupport::formPart;

}  // namespace

// Builds the bare form on an empty QWidget, without the view that normally uses it, so that the
// checks see only what setupUi sets. Each test has its own host and form and depends on no other:
// one compares the widget tree and texts, one the fixed properties, and one shows the host to
// measure the real layout.
class TestClipVideoForm : public QObject {
    Q_OBJECT
private slots:
    void partsAndTexts();
    void fixedSettings();
    void layoutGivesExtraRoomToTheLogAndTheOptions();
};

void TestClipVideoForm::partsAndTexts()
{
    // setupUi builds the widgets inside host, so the pointers in form are good only while host
    // lives.
    QWidget host;
    Ui_ClipVideoViewForm form;
    form.setupUi(&host);
    using formcheck::Expected;
    // Each row gives an object name and its class, and some add the text. An empty list of
    // mismatches means success, and on failure QCOMPARE reports how the lists differ.
    const QList<Expected> table{
        {"Form", "QWidget", "Form"},
        {"verticalLayout", "QVBoxLayout"},
        {"frame_2", "QFrame"},
        {"horizontalLayout_4", "QHBoxLayout"},
        {"CardWidget_video", "kit::CardWidget"},
        {"verticalLayout_6", "QVBoxLayout"},
        {"verticalLayout_2", "QVBoxLayout"},
        {"widget_step", "QFrame"},
        {"horizontalLayout", "QHBoxLayout"},
        {"BodyLabel_2", "kit::BodyLabel", "步骤："},
        {"BodyLabel_4", "kit::BodyLabel", "识别检测"},
        {"TransparentToolButton_dub_9", "kit::TransparentToolButton", ""},
        {"BodyLabel_3", "kit::BodyLabel", "导出视频"},
        {"CardWidget_4", "kit::CardWidget"},
        {"verticalLayout_10", "QVBoxLayout"},
        {"frame_9", "QFrame"},
        {"verticalLayout_3", "QVBoxLayout"},
        {"horizontalLayout_32", "QHBoxLayout"},
        {"BodyLabel_20", "kit::BodyLabel", "衔接平滑(s):"},
        {"DoubleSpinBox", "kit::DoubleSpinBox"},
        {"horizontalLayout_33", "QHBoxLayout"},
        {"BodyLabel_21", "kit::BodyLabel", "音量(倍):"},
        {"SpinBox", "kit::SpinBox"},
        {"BodyLabel_22", "kit::BodyLabel", "(%)"},
        {"horizontalLayout_5", "QHBoxLayout"},
        {"CheckBox_8", "kit::CheckBox", "保留开头不剪辑"},
        {"horizontalLayout_2", "QHBoxLayout"},
        {"CheckBox_5", "kit::CheckBox", "保留尾部不剪辑"},
        {"HorizontalSeparator", "kit::HorizontalSeparator"},
        {"horizontalLayout_11", "QHBoxLayout"},
        {"PrimaryPushButton_3", "kit::PrimaryPushButton", "导出视频"},
        {"PushButton_17", "kit::PushButton", "停止识别"},
        {"PrimaryPushButton_2", "kit::PrimaryPushButton", "识别检测"},
        {"PlainTextEdit", "kit::PlainTextEdit"},
    };
    QCOMPARE(formcheck::mismatches(host, table), QStringList());
    QCOMPARE(form.PlainTextEdit->placeholderText(), QStringLiteral("log.."));
    // Read before the host is shown, so this is the size the form itself asks for.
    QCOMPARE(host.size(), QSize(1163, 804));
}

void TestClipVideoForm::fixedSettings()
{
    QWidget host;
    Ui_ClipVideoViewForm form;
    form.setupUi(&host);
    QCOMPARE(form.verticalLayout->spacing(), 9);
    QCOMPARE(form.verticalLayout->contentsMargins(), QMargins(9, 9, 9, 9));
    QCOMPARE(form.horizontalLayout->contentsMargins(), QMargins(0, 4, 0, 0));
    QCOMPARE(form.verticalLayout_10->spacing(), 16);
    QCOMPARE(form.verticalLayout_10->contentsMargins().top(), 12);
    QCOMPARE(form.horizontalLayout_5->contentsMargins().top(), 6);
    QCOMPARE(form.frame_2->frameShape(), QFrame::StyledPanel);
    QCOMPARE(form.frame_9->frameShadow(), QFrame::Raised);
    QCOMPARE(form.HorizontalSeparator->maximumHeight(), 1);

    // QCOMPARE compares doubles with a tolerance, so 0.05 and 99.99 need no exact binary match.
    QCOMPARE(form.DoubleSpinBox->value(), 0.05);
    QCOMPARE(form.DoubleSpinBox->maximum(), 99.99);
    QCOMPARE(form.DoubleSpinBox->decimals(), 2);
    QCOMPARE(form.SpinBox->value(), 100);
    // The minimum equals the default, so the volume can be raised from 100 up to 200 but never
    // lowered.
    QCOMPARE(form.SpinBox->minimum(), 100);
    QCOMPARE(form.SpinBox->maximum(), 200);
    QVERIFY(!form.CheckBox_8->isChecked());
    QVERIFY(!form.CheckBox_5->isChecked());
    QVERIFY(!form.TransparentToolButton_dub_9->isEnabled());
    QCOMPARE(form.TransparentToolButton_dub_9->iconSize(), QSize(14, 14));
    QCOMPARE(form.BodyLabel_2->lightColor(), QColor(57, 57, 57));
    QCOMPARE(form.BodyLabel_2->darkColor(), QColor(206, 206, 206));
    QCOMPARE(form.BodyLabel_3->lightColor(), QColor(102, 102, 102));
    QCOMPARE(form.BodyLabel_4->darkColor(), QColor(170, 170, 170));
}

// Enlarges the host beyond its own 1163 x 804 and checks who gets the extra room. The top frame
// keeps its height of 310 and the video card its width of 450, so the log takes the added height
// and the options card the added width.
void TestClipVideoForm::layoutGivesExtraRoomToTheLogAndTheOptions()
{
    QWidget host;
    Ui_ClipVideoViewForm form;
    form.setupUi(&host);
    host.resize(1400, 1000);
    host.show();
    // Positions and sizes are reliable only after the layouts have run, so the checks wait until
    // the window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(form.frame_2->height(), 310);
    QCOMPARE(form.CardWidget_video->width(), 450);
    // Top margin 9, frame 310, spacing 9 and bottom margin 9 are taken from 1000, which leaves 663
    // for the log.
    QCOMPARE(form.PlainTextEdit->height(), 1000 - 9 - 310 - 9 - 9);
    // The step labels keep their text's width and sit at the left; the buttons at the card's ends.
    QCOMPARE(form.BodyLabel_2->x(), form.widget_step->frameWidth());
    // A right edge in the left half shows that the labels did not stretch across the step bar.
    QVERIFY(form.BodyLabel_3->geometry().right() < form.widget_step->width() / 2);
    QVERIFY(form.PrimaryPushButton_3->x() < form.PushButton_17->x());
    QVERIFY(form.PushButton_17->geometry().right() < form.PrimaryPushButton_2->x());
    // The options stay at the top of their card at their own height; the spacer takes the rest.
    QCOMPARE(form.frame_9->y(), 12);
    // A height equal to the size hint proves that the frame took none of the card's spare room.
    QCOMPARE(form.frame_9->height(), form.frame_9->sizeHint().height());
}

QTEST_MAIN(TestClipVideoForm)
#include "tst_clipvideoform.moc"
