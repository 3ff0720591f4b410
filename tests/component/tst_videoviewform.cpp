/*
 * Assembles the workbench's form with its panel forms in place and checks the result: names,
 * classes, texts, ranges, sizes, layouts and geometry. FormHost does the assembling, and a test
 * builds its own host, so changes do not pass from one to another. In the table-driven tests a
 * _data function lists cases, and the function it is named after runs once per case. Names and set
 * values are read from an unshown form, whereas tests that measure positions show the window and
 * wait until it is exposed. The picture test also changes the application's sheet and theme, and
 * puts both back.
 */
#include "component/videoview/videoviewstyle.h"
#include "component/videoview/videoviewform.h"
#include "component/panels/styleexportpanelform.h"

#include "component/panels/dubpanel.h"
#include "component/dubpanelformtable.h"
#include "support/formcheck.h"
#include "support/formpart.h"
#include "support/screenshot.h"

#include "kit/theme.h"

#include <QPainter>
#include <QStyle>
#include <QTest>

using testsupport::formPart;

namespace {

// The maximum Qt gives a widget for which none was set. In the size table it therefore means that
// the direction is not limited.
constexpr int noLimit = QWIDGETSIZE_MAX;

// The form on a plain widget, as the workbench page builds it onto itself, with the panels'
// forms where the page places the panels: the transcription options in their step's rows (the
// page names the language box ComboBox_4), dubbing in its step's page, style and export in the
// export step's page.
class FormHost final : public QWidget, public Ui_VideoViewForm, public Ui_StyleExportPanelForm {
public:
    explicit FormHost(const QString &name = QString())
    {
        // Set before setupUi, because the form calls its widget "Form" only when it finds no name.
        // formNameOnlyWhenUnnamed() depends on this order.
        setObjectName(name);
        // The class is spelled out because both form bases bring a setupUi, and an unqualified
        // call would be ambiguous.
        Ui_VideoViewForm::setupUi(this);
        auto *asrPanel = new QWidget(video_asr);
        asr.setupUi(asrPanel);
        horizontalLayout_6->addWidget(asrPanel);
        // Runs after both forms are set up and the panel has its place, since it is given the
        // widgets of the page form and of the options form together.
        videoviewform::place_transcription_options(*this, asr);
        auto *panel = new QWidget(video_out);
        Ui_StyleExportPanelForm::setupUi(panel);
        video_out_layout->addWidget(panel);
        auto *dubPanel = new QWidget(video_dub);
        dub.setupUi(dubPanel);
        // Position 0 puts the panel above whatever the step page's layout already holds.
        verticalLayout_11->insertWidget(0, dubPanel);
    }
    // These two forms are members, not bases, so tests reach the dubbing widgets through form.dub.
    // The widgets themselves are children of the host and are deleted with it.
    Ui_TranscriptionPanelForm asr;
    Ui_DubPanelForm dub;

protected:
    // The window behind the page, in the theme's colour, for the pictures.
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), kit::isDarkTheme() ? QColor(32, 32, 32) : QColor(243, 243, 243));
    }
};

// Gives a widget's rectangle in the container's coordinates, so that widgets with different
// parents can be compared. A button at x 5 in a frame at x 20 of the card has its left edge at 25.
// The container must be an ancestor of the widget, as mapTo() requires.
QRect inside(const QWidget *widget, const QWidget *container)
{
    return QRect(widget->mapTo(container, QPoint(0, 0)), widget->size());
}

}  // namespace

class TestVideoViewForm : public QObject {
    Q_OBJECT
private slots:
    void formHasItsObjectsClassesAndTexts();
    void tooltipsAndPlaceholders_data();
    void tooltipsAndPlaceholders();
    void spinBoxRanges_data();
    void spinBoxRanges();
    void emotionWeightHoldsOneDecimalInZeroToOne();
    void checkedAtStart_data();
    void checkedAtStart();
    void otherInitialValues();
    void sizeLimits_data();
    void sizeLimits();
    void sizePolicies_data();
    void sizePolicies();
    void layoutSpacingAndMargins_data();
    void layoutSpacingAndMargins();
    void stepPagesInStepOrder();
    void containersStartEmpty();
    void formNameOnlyWhenUnnamed();
    void rowsHoldTheirControls_data();
    void rowsHoldTheirControls();
    void videoCardIsFixedAndTableCardTakesTheRest_data();
    void videoCardIsFixedAndTableCardTakesTheRest();
    void rowsPackLeftAndEndButtonsRight_data();
    void rowsPackLeftAndEndButtonsRight();
    void dubbingCardKeepsItsHeight();
    void swatchSheetIsWhiteWithHairline();
    void stepPagesLightAndDark();
};

void TestVideoViewForm::formHasItsObjectsClassesAndTexts()
{
    const FormHost form;
    using formcheck::Expected;
    // An entry holds the object name, the class and, where one is checked, the text. Kit classes
    // are named in full, so a plain Qt widget put in place of a kit one counts as a difference
    // even if it carries the same text.
    QList<Expected> table{
        {"Form", "QWidget", "Form"},
        {"verticalLayout", "QVBoxLayout"},
        {"frame_2", "QFrame"},
        {"horizontalLayout_4", "QHBoxLayout"},
        {"CardWidget_video", "kit::CardWidget"},
        {"verticalLayout_6", "QVBoxLayout"},
        {"verticalLayout_4", "QVBoxLayout"},
        {"widget_step", "QFrame"},
        {"horizontalLayout", "QHBoxLayout"},
        {"BodyLabel", "kit::BodyLabel", "步骤："},
        {"stackedWidget", "QStackedWidget"},
        {"video_asr", "QWidget"},
        {"verticalLayout_7", "QVBoxLayout"},
        {"CardWidget_3", "kit::CardWidget"},
        {"verticalLayout_2", "QVBoxLayout"},
        {"frame_3", "QFrame"},
        {"horizontalLayout_3", "QHBoxLayout"},
        {"horizontalLayout_5", "QHBoxLayout"},
        {"PushButton_19", "kit::PushButton", "上传已有字幕"},
        {"TransparentToolButton", "kit::TransparentToolButton", ""},
        {"ComboBox_3", "kit::ComboBox", "智能断句"},
        {"CompactSpinBox", "kit::CompactSpinBox"},
        {"TransparentPushButton", "kit::TransparentPushButton", "下一步"},
        {"frame_13", "QFrame"},
        {"horizontalLayout_51", "QHBoxLayout"},
        {"horizontalLayout_52", "QHBoxLayout"},
        {"TransparentToolButton_5", "kit::TransparentToolButton", ""},
        {"PushButton_20", "kit::PushButton", "上传音频"},
        {"TransparentToolButton_4", "kit::TransparentToolButton", ""},
        {"horizontalLayout_54", "QHBoxLayout"},
        {"CheckBox_2", "kit::CheckBox", "人声分离"},
        {"TransparentToolButton_6", "kit::TransparentToolButton", ""},
        {"horizontalLayout_6", "QHBoxLayout"},
        {"frame", "QFrame"},
        {"horizontalLayout_13", "QHBoxLayout"},
        {"horizontalLayout_33", "QHBoxLayout"},
        {"BodyLabel_5", "kit::BodyLabel", "视频语种:"},
        {"ComboBox_2", "kit::ComboBox", ""},
        {"horizontalLayout_50", "QHBoxLayout"},
        {"BodyLabel_21", "kit::BodyLabel", "运行设备:"},
        {"ComboBox_gpu", "kit::ComboBox", ""},
        {"frame_12", "QFrame"},
        {"verticalLayout_13", "QVBoxLayout"},
        {"horizontalLayout_46", "QHBoxLayout"},
        {"CaptionLabel_2", "kit::CaptionLabel", "开始时间:"},
        {"LineEdit", "kit::LineEdit", ""},
        {"CaptionLabel_3", "kit::CaptionLabel", "结束时间:"},
        {"LineEdit_2", "kit::LineEdit", ""},
        {"PushButton_2", "kit::PushButton", "保存"},
        {"horizontalLayout_47", "QHBoxLayout"},
        {"CaptionLabel", "kit::CaptionLabel", "字幕原文:"},
        {"LineEdit_3", "CueTextEdit", ""},
        {"horizontalLayout_48", "QHBoxLayout"},
        {"CaptionLabel_4", "kit::CaptionLabel", "字幕译文:"},
        {"LineEdit_4", "CueTextEdit", ""},
        {"video_trans", "QWidget"},
        {"verticalLayout_9", "QVBoxLayout"},
        {"CardWidget_4", "kit::CardWidget"},
        {"verticalLayout_10", "QVBoxLayout"},
        {"frame_next", "QFrame"},
        {"horizontalLayout_20", "QHBoxLayout"},
        {"TransparentPushButton_2", "kit::TransparentPushButton", "下一步"},
        {"trans_panel", "TranslationPanel"},
        {"frame_5", "QFrame"},
        {"horizontalLayout_15", "QHBoxLayout"},
        {"horizontalLayout_16", "QHBoxLayout"},
        {"BodyLabel_16", "kit::BodyLabel", "字幕样式:"},
        {"ComboBox_14", "kit::ComboBox", ""},
        {"DropDownPushButton_7", "kit::DropDownPushButton", "导出字幕"},
        {"DropDownPushButton_2", "kit::DropDownPushButton", "去除标点"},
        {"video_dub", "QWidget"},
        {"verticalLayout_11", "QVBoxLayout"},
        {"video_out", "QWidget"},
        {"video_out_layout", "QVBoxLayout"},
        {"StyleExportPanel", "QWidget"},
        {"verticalLayout_8", "QVBoxLayout"},
        {"CardWidget_5", "kit::CardWidget"},
        {"verticalLayout_5", "QVBoxLayout"},
        {"frame_4", "QFrame"},
        {"horizontalLayout_12", "QHBoxLayout"},
        {"horizontalLayout_27", "QHBoxLayout"},
        {"BodyLabel_11", "kit::BodyLabel", "样式:"},
        {"ComboBox_22", "kit::ComboBox", "双语字幕"},
        {"horizontalLayout_17", "QHBoxLayout"},
        {"BodyLabel_4", "kit::BodyLabel", "字体:"},
        {"ComboBox_15", "kit::ComboBox", "微软雅黑"},
        {"horizontalLayout_26", "QHBoxLayout"},
        {"BodyLabel_10", "kit::BodyLabel", "我的预设:"},
        {"ComboBox_21", "kit::ComboBox", "无"},
        {"PushButton", "kit::PushButton", "保存预设"},
        {"frame_7", "QFrame"},
        {"horizontalLayout_21", "QHBoxLayout"},
        {"horizontalLayout_24", "QHBoxLayout"},
        {"BodyLabel_9", "kit::BodyLabel", "字体:"},
        {"pushButton", "QPushButton", ""},
        {"horizontalLayout_29", "QHBoxLayout"},
        {"BodyLabel_18", "kit::BodyLabel", "背景色:"},
        {"pushButton_4", "QPushButton", ""},
        {"horizontalLayout_28", "QHBoxLayout"},
        {"BodyLabel_17", "kit::BodyLabel", "字号:"},
        {"CompactSpinBox_2", "kit::CompactSpinBox"},
        {"horizontalLayout_23", "QHBoxLayout"},
        {"BodyLabel_8", "kit::BodyLabel", "边距:"},
        {"CompactSpinBox_3", "kit::CompactSpinBox"},
        {"frame_11", "QFrame"},
        {"horizontalLayout_30", "QHBoxLayout"},
        {"BodyLabel_2", "kit::BodyLabel", "样式："},
        {"PillToolButton", "kit::PillToolButton", ""},
        {"PillToolButton_2", "kit::PillToolButton", ""},
        {"PillToolButton_3", "kit::PillToolButton", ""},
        {"horizontalLayout_22", "QHBoxLayout"},
        {"BodyLabel_7", "kit::BodyLabel", "描边:"},
        {"pushButton_2", "QPushButton", ""},
        {"horizontalLayout_31", "QHBoxLayout"},
        {"BodyLabel_19", "kit::BodyLabel", "描边粗细:"},
        {"CompactSpinBox_4", "kit::CompactSpinBox"},
        {"PushButton_11", "kit::PushButton", "预览"},
        {"frame_yinhua_13", "QFrame"},
        {"horizontalLayout_49", "QHBoxLayout"},
        {"horizontalLayout_53", "QHBoxLayout"},
        {"BodyLabel_6", "kit::BodyLabel", "音画对齐:"},
        {"DropDownPushButton_dub_5", "kit::DropDownPushButton", "请选择音画对齐方式"},
        {"TransparentToolButton_dub_8", "kit::TransparentToolButton", ""},
        {"CheckBox_jump", "kit::CheckBox", "跳过静音"},
        {"CheckBox_bgm", "kit::CheckBox", "保留背景音"},
        {"CheckBox_notsub", "kit::CheckBox", "不要字幕"},
        {"horizontalLayout_10", "QHBoxLayout"},
        {"frame_10", "QFrame"},
        {"horizontalLayout_25", "QHBoxLayout"},
        {"BodyLabel_3", "kit::BodyLabel", "常用样式:"},
        {"horizontalLayout_19", "QHBoxLayout"},
        {"PrimaryPushButton_3", "kit::PrimaryPushButton", "导出视频"},
        {"CardWidget_tables", "kit::CardWidget"},
        {"verticalLayout_3", "QVBoxLayout"},
    };
    table << dubpanelform::expected();  // in the dubbing step's page
    // The helper returns the differences as texts. Compared with an empty list, a failure shows
    // what differs and not merely that something does.
    QCOMPARE(formcheck::mismatches(form, table), QStringList());
}

void TestVideoViewForm::tooltipsAndPlaceholders_data()
{
    QTest::addColumn<QString>("name");
    // The property's name is part of the case, so one test body reads tooltips and placeholders
    // alike through Qt's property system.
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QString>("text");
    const QByteArray tip("toolTip");
    const QByteArray placeholder("placeholderText");
    QTest::newRow("clear subtitle") << "TransparentToolButton" << tip << "清除已上传的字幕文件";
    QTest::newRow("video language") << "BodyLabel_5" << tip << "视频讲话人语种";
    QTest::newRow("start time") << "LineEdit" << placeholder << "00:00:00";
    QTest::newRow("end time") << "LineEdit_2" << placeholder << "00:00:00";
    QTest::newRow("source text") << "LineEdit_3" << placeholder << "原字幕";
    QTest::newRow("translation") << "LineEdit_4" << placeholder << "译文字幕";
    // This box and the next two are not in the table of formHasItsObjectsClassesAndTexts(). They
    // come with the translation panel and are still found by name from the host.
    QTest::newRow("skip translated") << "CheckBox_4" << tip << "跳过已翻译完成的字幕";
    QTest::newRow("live translation") << "CheckBox_5" << tip << "实时翻译若出错，请去掉勾选再重试。";
    QTest::newRow("full text") << "CheckBox_6" << tip << "开启可协助大模型理解全文，会增加token消耗。";
    QTest::newRow("clear clone") << "TransparentToolButton_dub_0" << tip << "清除已上传的文件";
    QTest::newRow("search tool") << "TransparentToolButton_3" << tip << "搜索替换，按Ctrl+F快速调出替换框";
    QTest::newRow("clear reference") << "TransparentToolButton_dub_7" << tip << "清除已上传的文件";
    QTest::newRow("emotion text") << "LineEdit_dub_1" << placeholder << "用愤怒的语气";
}

void TestVideoViewForm::tooltipsAndPlaceholders()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, property);
    QFETCH(QString, text);
    const FormHost form;
    // For a property the widget does not have, property() returns an invalid value, which turns
    // into an empty text. No case expects an empty text, so a wrong property name fails here.
    QCOMPARE(formPart(form, name)->property(property.constData()).toString(), text);
}

void TestVideoViewForm::spinBoxRanges_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");
    QTest::newRow("line length") << "CompactSpinBox" << 10 << 999 << 50;
    QTest::newRow("batch size") << "CompactSpinBox_5" << 10 << 999 << 50;
    QTest::newRow("font size") << "CompactSpinBox_2" << 1 << 9999 << 32;
    QTest::newRow("margin") << "CompactSpinBox_3" << 1 << 9999 << 50;
    // The lower bound is also the start value, so the attempt to go below it uses -1 and has to
    // end at 0.
    QTest::newRow("outline width") << "CompactSpinBox_4" << 0 << 20 << 0;
}

// Tries each bound twice, once by setting a value and once by stepping. For "line length" 9
// becomes 10, a step down stays at 10, 1098 becomes 999 and a step up stays at 999. Neither a
// stored value nor the arrows can lead out of the range.
void TestVideoViewForm::spinBoxRanges()
{
    QFETCH(QString, name);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, value);
    const FormHost form;
    // The kit's compact box is read through its Qt base class, which has the range functions
    // needed here.
    auto *box = formPart<QSpinBox>(form, name);
    QCOMPARE(box->minimum(), minimum);
    QCOMPARE(box->maximum(), maximum);
    QCOMPARE(box->value(), value);
    QCOMPARE(box->singleStep(), 1);
    // A value from outside the range, a stored one for example, shows as the nearer bound.
    box->setValue(minimum - 1);
    QCOMPARE(box->value(), minimum);
    box->stepBy(-1);
    QCOMPARE(box->value(), minimum);
    box->setValue(maximum + 99);
    QCOMPARE(box->value(), maximum);
    box->stepBy(1);
    QCOMPARE(box->value(), maximum);
}

// The steps build on each other: 0.6 plus one step of 0.1 gives 0.7, then 1.7 is cut to the
// maximum 1.0, and 0.44 is rounded to 0.4 because the box holds one decimal. The start value has
// to be read before the first step.
void TestVideoViewForm::emotionWeightHoldsOneDecimalInZeroToOne()
{
    const FormHost form;
    QDoubleSpinBox *weight = form.dub.DoubleSpinBox_dub_1;
    QCOMPARE(weight->decimals(), 1);
    QCOMPARE(weight->minimum(), 0.0);
    QCOMPARE(weight->maximum(), 1.0);
    QCOMPARE(weight->singleStep(), 0.1);
    // The same weight that a new draft stores as emotion_alpha. Keep the two equal, so that an
    // untouched box agrees with its record.
    QCOMPARE(weight->value(), 0.6);
    weight->stepBy(1);
    QCOMPARE(weight->value(), 0.7);
    weight->setValue(1.7);
    QCOMPARE(weight->value(), 1.0);
    weight->setValue(0.44);
    QCOMPARE(weight->value(), 0.4);
}

void TestVideoViewForm::checkedAtStart_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("checked");
    QTest::newRow("vocal separation") << "CheckBox_2" << false;
    QTest::newRow("skip translated") << "CheckBox_4" << true;
    QTest::newRow("live translation") << "CheckBox_5" << true;
    QTest::newRow("full text") << "CheckBox_6" << true;
    QTest::newRow("skip dubbed") << "CheckBox_dub_1" << true;
    // The dubbing tests build on this start value: they click the box once to have the source text
    // spoken. If it started checked, that click would turn the option off.
    QTest::newRow("dub the source") << "CheckBox_dub_3" << false;
    QTest::newRow("dub separation") << "CheckBox_dub_2" << false;
    QTest::newRow("skip silence") << "CheckBox_jump" << false;
    QTest::newRow("keep background") << "CheckBox_bgm" << false;
    QTest::newRow("no subtitles") << "CheckBox_notsub" << false;
    QTest::newRow("bold") << "PillToolButton" << false;
    QTest::newRow("underline") << "PillToolButton_2" << false;
    QTest::newRow("italic") << "PillToolButton_3" << false;
}

void TestVideoViewForm::checkedAtStart()
{
    QFETCH(QString, name);
    QFETCH(bool, checked);
    const FormHost form;
    // QAbstractButton is the common base of the check boxes and the pill buttons, so one lookup
    // serves both kinds.
    QCOMPARE(formPart<QAbstractButton>(form, name)->isChecked(), checked);
}

void TestVideoViewForm::otherInitialValues()
{
    const FormHost form;
    // The ring starts at 40 with its own text switched off. The percentage is shown by the label
    // runload_text_dub in the same row.
    QCOMPARE(form.dub.ProgressRing_dub_1->value(), 40);
    QVERIFY(!form.dub.ProgressRing_dub_1->isTextVisible());
    QCOMPARE(form.dub.ProgressRing_dub_1->strokeWidth(), 2);
    QVERIFY(form.dub.LineEdit_dub_1->isClearButtonEnabled());
    // The casts give the list a single element type. Without them the different button classes
    // would leave the loop's list with no type to deduce.
    for (const QAbstractButton *button :
         {static_cast<QAbstractButton *>(form.PushButton_19), static_cast<QAbstractButton *>(form.TransparentToolButton),
          static_cast<QAbstractButton *>(form.TransparentToolButton_5), static_cast<QAbstractButton *>(form.PushButton_20),
          static_cast<QAbstractButton *>(form.TransparentToolButton_4), static_cast<QAbstractButton *>(form.TransparentToolButton_6),
          static_cast<QAbstractButton *>(form.dub.PushButton_dub_8), static_cast<QAbstractButton *>(form.dub.TransparentToolButton_dub_0),
          static_cast<QAbstractButton *>(form.dub.PushButton_dub_9), static_cast<QAbstractButton *>(form.dub.TransparentToolButton_dub_7)})
        QCOMPARE(button->iconSize(), QSize(14, 14));
    // The kit's lists hold nothing until the page fills them: they show the form's sample text.
    QCOMPARE(form.ComboBox_22->count(), 0);
    QCOMPARE(form.ComboBox_15->count(), 0);
    QCOMPARE(form.ComboBox_21->count(), 0);
    QCOMPARE(form.BodyLabel->lightColor(), QColor(102, 102, 102));
    QCOMPARE(form.BodyLabel->darkColor(), QColor(170, 170, 170));
    for (const kit::CaptionLabel *caption : {form.CaptionLabel, form.CaptionLabel_2, form.CaptionLabel_3, form.CaptionLabel_4}) {
        QCOMPARE(caption->lightColor(), QColor(102, 102, 102));
        QCOMPARE(caption->darkColor(), QColor(170, 170, 170));
    }
    // Every frame of the form is a styled, raised panel; nothing is hidden or disabled.
    for (const QFrame *frame : form.findChildren<QFrame *>()) {
        // Labels, stacks and text edits derive from QFrame too, so findChildren() returns them as
        // well. Comparing the exact class name keeps the plain frames. Those inside the
        // translation panel are skipped because they belong to that panel.
        if (QByteArray(frame->metaObject()->className()) != "QFrame" || form.trans_panel->isAncestorOf(frame))
            continue;
        QCOMPARE(frame->frameShape(), QFrame::StyledPanel);
        QCOMPARE(frame->frameShadow(), QFrame::Raised);
    }
    for (const QWidget *widget : form.findChildren<QWidget *>()) {
        // The kit's own inner parts have no name and Qt's own are named qt_*; the stacks show one page at a time.
        if (widget->objectName().isEmpty() || widget->objectName().startsWith(QLatin1String("qt_")) ||
            qobject_cast<QStackedWidget *>(widget->parentWidget()))
            continue;
        // isHidden() reads the widget's own flag, so the form need not be shown for this check.
        QVERIFY2(!widget->isHidden(), qPrintable(widget->objectName()));
        // isEnabled() is also false when a parent is disabled, so one disabled frame shows up
        // through the controls it holds.
        QVERIFY2(widget->isEnabled(), qPrintable(widget->objectName()));
    }
}

void TestVideoViewForm::sizeLimits_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<QSize>("maximum");
    // Equal minimum and maximum fix a size. The band is 310 high and free in width, the card in
    // the next case 450 wide and free in height.
    QTest::newRow("video card band") << "frame_2" << QSize(0, 310) << QSize(noLimit, 310);
    QTest::newRow("video player card") << "CardWidget_video" << QSize(450, 100) << QSize(450, noLimit);
    QTest::newRow("line breaking") << "ComboBox_3" << QSize(60, 0) << QSize(160, noLimit);
    QTest::newRow("line length") << "CompactSpinBox" << QSize(0, 32) << QSize(noLimit, 32);
    // A maximum without a minimum: this list may get narrower when space is short but never wider
    // than 80.
    QTest::newRow("device") << "ComboBox_gpu" << QSize(0, 0) << QSize(80, noLimit);
    QTest::newRow("start time") << "LineEdit" << QSize(120, 33) << QSize(noLimit, noLimit);
    QTest::newRow("end time") << "LineEdit_2" << QSize(120, 33) << QSize(noLimit, noLimit);
    QTest::newRow("glossary") << "ComboBox_12" << QSize(80, 0) << QSize(300, noLimit);
    QTest::newRow("target language") << "ComboBox_9" << QSize(80, 0) << QSize(140, noLimit);
    QTest::newRow("vendor") << "ComboBox_10" << QSize(80, 0) << QSize(300, noLimit);
    QTest::newRow("model") << "ComboBox_11" << QSize(80, 0) << QSize(300, noLimit);
    QTest::newRow("export layout") << "ComboBox_14" << QSize(80, 0) << QSize(300, noLimit);
    // The width is fixed at 2 and the height capped at 16, so the line does not stretch over the
    // full height of a taller row.
    QTest::newRow("mode divider") << "VerticalSeparator" << QSize(2, 0) << QSize(2, 16);
    QTest::newRow("emotion divider") << "VerticalSeparator_2" << QSize(2, 0) << QSize(2, 16);
    QTest::newRow("progress ring") << "ProgressRing_dub_1" << QSize(20, 20) << QSize(20, 20);
    QTest::newRow("burn-in layout") << "ComboBox_22" << QSize(80, 0) << QSize(140, noLimit);
    QTest::newRow("font") << "ComboBox_15" << QSize(80, 0) << QSize(300, noLimit);
    QTest::newRow("preset") << "ComboBox_21" << QSize(80, 0) << QSize(140, noLimit);
    QTest::newRow("text colour") << "pushButton" << QSize(45, 28) << QSize(noLimit, noLimit);
    QTest::newRow("background colour") << "pushButton_4" << QSize(45, 28) << QSize(noLimit, noLimit);
    QTest::newRow("outline colour") << "pushButton_2" << QSize(45, 28) << QSize(noLimit, noLimit);
}

void TestVideoViewForm::sizeLimits()
{
    QFETCH(QString, name);
    QFETCH(QSize, minimum);
    QFETCH(QSize, maximum);
    const FormHost form;
    // These are the limits set on the widget, not its present size, so the form can stay unshown.
    // A minimum of 0 leaves the lower end to the size hint and the layout.
    QCOMPARE(formPart(form, name)->minimumSize(), minimum);
    QCOMPARE(formPart(form, name)->maximumSize(), maximum);
}

void TestVideoViewForm::sizePolicies_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSizePolicy::Policy>("horizontal");
    QTest::addColumn<QSizePolicy::Policy>("vertical");
    const auto fixed = QSizePolicy::Fixed;
    const auto preferred = QSizePolicy::Preferred;
    const auto expanding = QSizePolicy::Expanding;
    // A fixed horizontal policy keeps a caption at its natural width, so spare width in the row
    // goes to something else. The same reason holds for the caption loops below.
    QTest::newRow("step caption") << "BodyLabel" << fixed << preferred;
    QTest::newRow("table card") << "CardWidget_tables" << preferred << preferred;
    QTest::newRow("transcription page") << "video_asr" << preferred << preferred;
    QTest::newRow("transcription card") << "CardWidget_3" << preferred << preferred;
    // Expanding lets the editor claim spare height on its page, where the cards with a preferred
    // policy merely accept it.
    QTest::newRow("row editor") << "frame_12" << preferred << expanding;
    QTest::newRow("translation card") << "CardWidget_4" << preferred << expanding;
    // The object name doubles as the case name, so a failure says directly which caption is wrong.
    for (const char *caption : {"BodyLabel_15", "BodyLabel_20", "BodyLabel_12", "BodyLabel_13", "BodyLabel_14", "BodyLabel_16"})
        QTest::newRow(caption) << caption << fixed << preferred;
    // Fixed downwards, so the card does not fill a tall page. dubbingCardKeepsItsHeight() checks
    // the effect on a shown form.
    QTest::newRow("dubbing card") << "CardWidget_dub" << preferred << fixed;
    QTest::newRow("voice stack") << "stackedWidget_dub" << fixed << preferred;
    QTest::newRow("voice page") << "page_voice" << fixed << preferred;
    QTest::newRow("clone page") << "page_clone" << fixed << preferred;
    QTest::newRow("progress row") << "frame_dub_runload" << fixed << preferred;
    QTest::newRow("progress text") << "runload_text_dub" << fixed << preferred;
    QTest::newRow("export card") << "CardWidget_5" << preferred << preferred;
    for (const char *caption : {"BodyLabel_11", "BodyLabel_4", "BodyLabel_10", "BodyLabel_9", "BodyLabel_18", "BodyLabel_17",
                                "BodyLabel_8", "BodyLabel_7", "BodyLabel_19", "BodyLabel_6"})
        QTest::newRow(caption) << caption << fixed << preferred;
    for (const char *swatch : {"pushButton", "pushButton_4", "pushButton_2"})
        QTest::newRow(swatch) << swatch << fixed << fixed;
}

void TestVideoViewForm::sizePolicies()
{
    QFETCH(QString, name);
    QFETCH(QSizePolicy::Policy, horizontal);
    QFETCH(QSizePolicy::Policy, vertical);
    const FormHost form;
    const QSizePolicy policy = formPart(form, name)->sizePolicy();
    QCOMPARE(policy.horizontalPolicy(), horizontal);
    QCOMPARE(policy.verticalPolicy(), vertical);
    // The listed widgets carry no stretch factor of their own. Spare room is shared through the
    // policies and the layouts, and a factor set here would upset those shares.
    QCOMPARE(policy.horizontalStretch(), 0);
    QCOMPARE(policy.verticalStretch(), 0);
}

void TestVideoViewForm::layoutSpacingAndMargins_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("spacing");  // -1: left to the style
    QTest::addColumn<QMargins>("margins");  // -1: the style's default margin
    const QMargins none(0, 0, 0, 0);
    // The layout's name is also the case's name, so a single case can be run by naming its layout.
    const auto row = [](const char *name, int spacing, const QMargins &margins) {
        QTest::newRow(name) << name << spacing << margins;
    };
    row("verticalLayout", 9, QMargins(9, 9, 9, 9));
    row("horizontalLayout_4", 9, none);
    row("verticalLayout_6", 0, none);
    row("horizontalLayout", 0, QMargins(0, 4, 0, 0));
    row("verticalLayout_7", -1, none);
    // Mixes both kinds of margin: top 12 and bottom 6 are set, left and right come from the style.
    // Under a style with margins of 9 the test expects 9, 12, 9, 6.
    row("verticalLayout_2", 9, QMargins(-1, 12, -1, 6));
    for (const char *name : {"horizontalLayout_3", "horizontalLayout_51", "horizontalLayout_13", "horizontalLayout_20",
                             "horizontalLayout_15", "layout_dub_2",
                             "layout_dub_6", "layout_dub_12", "layout_dub_13", "horizontalLayout_12",
                             "horizontalLayout_21", "horizontalLayout_30", "horizontalLayout_49", "horizontalLayout_25"})
        row(name, 9, none);
    for (const char *name : {"horizontalLayout_5", "horizontalLayout_52", "horizontalLayout_33", "horizontalLayout_50",
                             "horizontalLayout_16", "layout_dub_3", "layout_dub_7",
                             "horizontalLayout_27", "horizontalLayout_17", "horizontalLayout_26", "horizontalLayout_24",
                             "horizontalLayout_29", "horizontalLayout_28", "horizontalLayout_23", "horizontalLayout_22",
                             "horizontalLayout_31"})
        row(name, 3, none);
    row("horizontalLayout_54", 2, none);
    row("verticalLayout_13", 6, none);
    row("verticalLayout_9", 0, none);
    row("verticalLayout_10", 16, QMargins(-1, 12, -1, 12));
    row("verticalLayout_11", -1, none);
    row("layout_dub_1", 12, QMargins(-1, 12, -1, 12));
    for (const char *name : {"layout_dub_4", "layout_dub_5", "layout_dub_8", "layout_dub_9"})
        row(name, -1, none);
    // The right margin alone is left to the style here; the other three are set to 0.
    row("layout_dub_10", -1, QMargins(0, 0, -1, 0));
    row("layout_dub_11", 9, none);
    row("verticalLayout_8", -1, none);
    row("verticalLayout_5", 16, QMargins(-1, 9, -1, 9));
}

void TestVideoViewForm::layoutSpacingAndMargins()
{
    QFETCH(QString, name);
    QFETCH(int, spacing);
    QFETCH(QMargins, margins);
    const FormHost form;
    // A layout is not a widget, so it is looked up as a child object. QBoxLayout covers the
    // horizontal and the vertical ones.
    auto *layout = form.findChild<QBoxLayout *>(name);
    QVERIFY(layout);
    // With -1 the spacing is not compared, since it then depends on the style the test happens to
    // run under.
    if (spacing >= 0)
        QCOMPARE(layout->spacing(), spacing);
    // For a layout nested in another one this is the widget that holds the outermost layout. The
    // style is asked about that widget, because its answer may depend on it.
    const QWidget *owner = layout->parentWidget();
    // Keeps a set margin and turns -1 into what the running style gives for that side, so the
    // table holds under different styles.
    const auto side = [owner](int margin, QStyle::PixelMetric metric) {
        return margin >= 0 ? margin : owner->style()->pixelMetric(metric, nullptr, owner);
    };
    const QMargins expected(side(margins.left(), QStyle::PM_LayoutLeftMargin), side(margins.top(), QStyle::PM_LayoutTopMargin),
                            side(margins.right(), QStyle::PM_LayoutRightMargin),
                            side(margins.bottom(), QStyle::PM_LayoutBottomMargin));
    QCOMPARE(layout->contentsMargins(), expected);
}

void TestVideoViewForm::stepPagesInStepOrder()
{
    const FormHost form;
    QCOMPARE(form.stackedWidget->count(), 4);
    // Other tests depend on this order: rowsPackLeftAndEndButtonsRight() picks its page by index 0
    // to 3, and dubbingCardKeepsItsHeight() uses index 2.
    const QList<QWidget *> steps{form.video_asr, form.video_trans, form.video_dub, form.video_out};
    for (int index = 0; index < steps.size(); ++index) {
        QCOMPARE(form.stackedWidget->widget(index), steps[index]);
        QCOMPARE(steps[index]->parentWidget(), form.stackedWidget);
    }
    QCOMPARE(form.stackedWidget->currentWidget(), form.video_asr);
    QCOMPARE(form.dub.stackedWidget_dub->count(), 2);
    QCOMPARE(form.dub.stackedWidget_dub->widget(0), form.dub.page_voice);
    QCOMPARE(form.dub.stackedWidget_dub->widget(1), form.dub.page_clone);
    // The stack starts on its second page. A QStackedWidget shows the page added first unless told
    // otherwise, so the form has to choose this one explicitly.
    QCOMPARE(form.dub.stackedWidget_dub->currentWidget(), form.dub.page_clone);
}

void TestVideoViewForm::containersStartEmpty()
{
    const FormHost form;
    // The page fills these: the player, the table, its step selector and the quick styles.
    QCOMPARE(form.CardWidget_video->layout(), form.verticalLayout_6);
    // An item left over in the form would stay in the card next to what the page adds.
    QCOMPARE(form.verticalLayout_6->count(), 0);
    QCOMPARE(form.CardWidget_tables->layout(), form.verticalLayout_3);
    QCOMPARE(form.verticalLayout_3->count(), 0);
    // The caption is the single item and stands at the front, so a selector appended by the page
    // comes to its right.
    QCOMPARE(form.horizontalLayout->count(), 1);
    QCOMPARE(form.horizontalLayout->itemAt(0)->widget(), form.BodyLabel);
    QCOMPARE(form.horizontalLayout_19->count(), 0);
    // The band and the table card, in this order and with nothing else between or below them. The
    // height worked out in videoCardIsFixedAndTableCardTakesTheRest() depends on there being just
    // these two.
    QCOMPARE(form.verticalLayout->count(), 2);
    QCOMPARE(form.verticalLayout->itemAt(0)->widget(), form.frame_2);
    QCOMPARE(form.verticalLayout->itemAt(1)->widget(), form.CardWidget_tables);
}

void TestVideoViewForm::formNameOnlyWhenUnnamed()
{
    // Built with the default empty name, so the form is free to give its own.
    const FormHost unnamed;
    QCOMPARE(unnamed.objectName(), QStringLiteral("Form"));
    // The designed size, which a page has until it is resized. The geometry test takes it as its
    // first case.
    QCOMPARE(unnamed.size(), QSize(1317, 804));
    QCOMPARE(unnamed.windowTitle(), QStringLiteral("Form"));
    // A name already in place must survive setupUi, since lookups and style sheets that go by the
    // page's name would otherwise stop matching.
    const FormHost named(QStringLiteral("VideoView"));
    QCOMPARE(named.objectName(), QStringLiteral("VideoView"));
}

void TestVideoViewForm::rowsHoldTheirControls_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QStringList>("inside");
    QTest::addColumn<QStringList>("outside");
    // The run buttons are the step panels' own, placed by the page after the options frame.
    const QStringList asrRun{"PushButton_5", "PrimaryPushButton"};
    QTest::newRow("subtitle file row") << "frame_3"
                                       << QStringList{"PushButton_19", "TransparentToolButton", "ComboBox_3", "CompactSpinBox",
                                                      "TransparentPushButton"}
                                       << asrRun;
    QTest::newRow("audio row") << "frame_13"
                               << QStringList{"TransparentToolButton_5", "PushButton_20", "TransparentToolButton_4",
                                              "CheckBox_2", "TransparentToolButton_6"}
                               << asrRun;
    QTest::newRow("run options") << "frame"
                                 << QStringList{"BodyLabel_5", "ComboBox_2", "BodyLabel_21", "ComboBox_gpu"}
                                 << asrRun;
    QTest::newRow("row editor") << "frame_12"
                                << QStringList{"CaptionLabel_2", "LineEdit", "CaptionLabel_3", "LineEdit_2", "PushButton_2",
                                               "CaptionLabel", "LineEdit_3", "CaptionLabel_4", "LineEdit_4"}
                                << asrRun;
    const QStringList transRun{"PushButton_17", "PrimaryPushButton_2"};
    QTest::newRow("glossary row") << "frame_9"
                                  << QStringList{"BodyLabel_15", "ComboBox_12", "BodyLabel_20", "CompactSpinBox_5",
                                                 "PushButton_15"}
                                  << transRun;
    QTest::newRow("model row") << "frame_8"
                               << QStringList{"BodyLabel_12", "ComboBox_9", "BodyLabel_13", "ComboBox_10", "BodyLabel_14",
                                              "ComboBox_11"}
                               << transRun;
    QTest::newRow("subtitle tools row") << "frame_5"
                                        << QStringList{"BodyLabel_16", "ComboBox_14", "DropDownPushButton_7",
                                                       "DropDownPushButton_2"}
                                        << transRun;
    QTest::newRow("translation options") << "frame_6" << QStringList{"PushButton_16", "CheckBox_4", "CheckBox_5", "CheckBox_6"}
                                         << transRun;
    const QStringList dubRun{"PushButton_dub_5", "PrimaryPushButton_dub"};
    QTest::newRow("voice row") << "frame_dub_4"
                               << QStringList{"DropDownPushButton_dub_2", "TransparentToolButton_dub_5", "VerticalSeparator",
                                              "TransparentToolButton_dub_9", "stackedWidget_dub", "DropDownPushButton_dub_3",
                                              "PushButton_dub_8", "TransparentToolButton_dub_0", "TransparentToolButton_3",
                                              "TransparentToolButton_2"}
                               << dubRun;
    // The list names nested frames along with single controls. If a part moves out of the row, it
    // would stay usable while the rest is disabled, and this case fails.
    QTest::newRow("emotion row") << "frame_dub_5"
                                 << QStringList{"DropDownPushButton_dub_4", "TransparentToolButton_dub_6", "VerticalSeparator_2",
                                                "frame_dub_2", "DoubleSpinBox_dub_1", "frame_dub_emo_audio",
                                                "TransparentToolButton_dub_10", "PushButton_dub_9",
                                                "TransparentToolButton_dub_7", "frame_dub_emo_text", "LineEdit_dub_1"}
                                 << dubRun;
    QTest::newRow("dubbing options") << "frame_dub_1"
                                     << QStringList{"DropDownPushButton_dub_1", "PushButton_dub_11", "CheckBox_dub_1",
                                                    "CheckBox_dub_3", "CheckBox_dub_2"}
                                     << dubRun;
    QTest::newRow("progress row") << "frame_dub_runload" << QStringList{"ProgressRing_dub_1", "runload_text_dub"} << dubRun;
    // The export step has one run button, so that button alone is listed as outside for this row
    // and the four export rows that follow.
    QTest::newRow("style row") << "frame_4"
                               << QStringList{"BodyLabel_11", "ComboBox_22", "BodyLabel_4", "ComboBox_15", "BodyLabel_10",
                                              "ComboBox_21", "PushButton"}
                               << QStringList{"PrimaryPushButton_3"};
    QTest::newRow("colour row") << "frame_7"
                                << QStringList{"BodyLabel_9", "pushButton", "BodyLabel_18", "pushButton_4", "BodyLabel_17",
                                               "CompactSpinBox_2", "BodyLabel_8", "CompactSpinBox_3"}
                                << QStringList{"PrimaryPushButton_3"};
    QTest::newRow("text effects row") << "frame_11"
                                      << QStringList{"BodyLabel_2", "PillToolButton", "PillToolButton_2", "PillToolButton_3",
                                                     "BodyLabel_7", "pushButton_2", "BodyLabel_19", "CompactSpinBox_4",
                                                     "PushButton_11"}
                                      << QStringList{"PrimaryPushButton_3"};
    QTest::newRow("alignment row") << "frame_yinhua_13"
                                   << QStringList{"BodyLabel_6", "DropDownPushButton_dub_5", "TransparentToolButton_dub_8",
                                                  "CheckBox_jump", "CheckBox_bgm", "CheckBox_notsub"}
                                   << QStringList{"PrimaryPushButton_3"};
    QTest::newRow("quick styles") << "frame_10" << QStringList{"BodyLabel_3"} << QStringList{"PrimaryPushButton_3"};
}

void TestVideoViewForm::rowsHoldTheirControls()
{
    QFETCH(QString, frame);
    QFETCH(QStringList, inside);
    QFETCH(QStringList, outside);
    const FormHost form;
    // A row disabled while a job runs disables what it holds; the run buttons stay usable.
    QWidget *row = formPart(form, frame);
    // isAncestorOf() holds at any depth, so a frame and the controls nested in it can stand in the
    // same list.
    for (const QString &name : inside)
        QVERIFY2(row->isAncestorOf(formPart(form, name)), qPrintable(name));
    for (const QString &name : outside)
        QVERIFY2(!row->isAncestorOf(formPart(form, name)), qPrintable(name));
}

void TestVideoViewForm::videoCardIsFixedAndTableCardTakesTheRest_data()
{
    QTest::addColumn<QSize>("page");
    QTest::newRow("designed size") << QSize(1317, 804);
    QTest::newRow("wide and tall") << QSize(1900, 1100);
    // Smaller than the designed size both ways, so the case shows that the fixed sizes also hold
    // when space is short.
    QTest::newRow("narrower") << QSize(1200, 700);
}

void TestVideoViewForm::videoCardIsFixedAndTableCardTakesTheRest()
{
    QFETCH(QSize, page);
    FormHost form;
    form.resize(page);
    form.show();
    // The layouts are applied when the window is shown. Before that the widgets' geometry is not
    // final, and the numbers below would mean nothing.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.frame_2->height(), 310);
    QCOMPARE(form.CardWidget_video->width(), 450);
    // The contents rectangle leaves out the frame's border, whose width depends on the style, so
    // the card is compared with the room it really has.
    QCOMPARE(form.CardWidget_video->height(), form.frame_2->contentsRect().height());
    // From top to bottom: margin 9, band 310, spacing 9, and margin 9 under the table card. At a
    // page height of 804 this leaves 467.
    QCOMPARE(form.CardWidget_tables->height(), page.height() - 9 - 310 - 9 - 9);
    // The 18 are the left and right margins of 9 each, so a page 1317 wide gives a table card of
    // 1299.
    QCOMPARE(form.CardWidget_tables->width(), page.width() - 18);
    // The right column takes all width of the band beside the player card.
    QCOMPARE(form.stackedWidget->width(), form.frame_2->contentsRect().width() - 450 - 9);
    // The fixed policy keeps the caption at its hint, so spare width in the row must not end up in
    // it.
    QCOMPARE(form.BodyLabel->width(), form.BodyLabel->sizeHint().width());
}

void TestVideoViewForm::rowsPackLeftAndEndButtonsRight_data()
{
    // The first column is the page's index in the step stack, so 0 is transcription and 3 is
    // export.
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("first");   // at the left end of its row
    QTest::addColumn<QString>("last");    // at the right end of its container
    QTest::addColumn<QString>("container");
    QTest::newRow("upload and next step") << 0 << "PushButton_19" << "TransparentPushButton" << "frame_3";
    QTest::newRow("transcription options") << 0 << "frame" << "PrimaryPushButton" << "CardWidget_3";
    QTest::newRow("row editor save") << 0 << "CaptionLabel_2" << "PushButton_2" << "frame_12";
    QTest::newRow("glossary") << 1 << "BodyLabel_15" << "PushButton_15" << "frame_9";
    // This case and the next one check nested containers. The panel must start at its card's left
    // edge, and the same run button must end at the right edge of both the card and the panel,
    // which fails if a margin slips in between.
    QTest::newRow("translation panel") << 1 << "trans_panel" << "PrimaryPushButton_2" << "CardWidget_4";
    QTest::newRow("translation run") << 1 << "frame_6" << "PrimaryPushButton_2" << "trans_panel";
    QTest::newRow("voice row tools") << 2 << "DropDownPushButton_dub_2" << "TransparentToolButton_2" << "frame_dub_4";
    QTest::newRow("dubbing run") << 2 << "frame_dub_1" << "PrimaryPushButton_dub" << "CardWidget_dub";
    QTest::newRow("export") << 3 << "frame_10" << "PrimaryPushButton_3" << "CardWidget_5";
}

void TestVideoViewForm::rowsPackLeftAndEndButtonsRight()
{
    QFETCH(int, step);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, container);
    FormHost form;
    // Wider than the designed 1317, so the rows have room to spare. In a tight window the first
    // and the last control could touch the edges without any stretch between them.
    form.resize(1800, 804);
    // Chosen before the window is shown, so that this page is the one laid out. The geometry of a
    // page the stack keeps hidden need not be up to date.
    form.stackedWidget->setCurrentIndex(step);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QWidget *box = formPart(form, container);
    // The area the layout may fill is the box without its border and without the layout's margins.
    // In a borderless box 600 wide with margins of 9, it runs from 9 to 590.
    const QRect content = box->contentsRect().marginsRemoved(box->layout()->contentsMargins());
    QCOMPARE(inside(formPart(form, first), box).left(), content.left());
    // QRect::right() is the left edge plus the width minus 1. Both sides of the comparison use it,
    // so they match without a correction.
    QCOMPARE(inside(formPart(form, last), box).right(), content.right());
}

void TestVideoViewForm::dubbingCardKeepsItsHeight()
{
    FormHost form;
    // Index 2 is the dubbing page, which must be the current one for its card to be laid out.
    form.stackedWidget->setCurrentIndex(2);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.dub.CardWidget_dub->height(), form.dub.CardWidget_dub->sizeHint().height());
    // The page has to be higher than the card. Otherwise the check above could pass merely because
    // there was no spare height to take.
    QVERIFY(form.dub.CardWidget_dub->height() < form.video_dub->height());
    // The run buttons stand at the right of the options, stop before start.
    QVERIFY(form.dub.PushButton_dub_5->x() < form.dub.PrimaryPushButton_dub->x());
    // Both rectangles are mapped to the card, so the comparison holds even if the options frame
    // and the button have different parents. The plain x() used above is enough only for siblings.
    QVERIFY(inside(form.dub.frame_dub_1, form.dub.CardWidget_dub).right() < inside(form.dub.PushButton_dub_5, form.dub.CardWidget_dub).left());
}

void TestVideoViewForm::swatchSheetIsWhiteWithHairline()
{
    // The text is compared character by character, line breaks included. A sheet with the same
    // effect but another order or spacing fails as well.
    QCOMPARE(videoviewstyle::colorSwatch(),
             QStringLiteral("background-color: rgb(255, 255, 255);\nborder: 1px solid #eeeeee;\nborder-radius:5px;"));
}

void TestVideoViewForm::stepPagesLightAndDark()
{
    if (!testsupport::screenshotsWanted())
        QSKIP("pictures only when VESK_SCREENSHOT_DIR is set");
    // The program's sheet draws frames without borders.
    qApp->setStyleSheet(QStringLiteral("QFrame{border:none;outline:none;}"));
    // Built after the application's sheet is set, so the host is styled from the start. The
    // swatches then get their own sheet, which takes precedence over the application's.
    FormHost form;
    // As the page does right after setupUi.
    for (QPushButton *swatch : {form.pushButton, form.pushButton_4, form.pushButton_2})
        swatch->setStyleSheet(videoviewstyle::colorSwatch());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // One host serves all the pictures, and only the theme and the current page change. Two themes
    // and four pages give eight pictures.
    for (const bool dark : {false, true}) {
        kit::setTheme(dark ? kit::Theme::Dark : kit::Theme::Light);
        for (int step = 0; step < form.stackedWidget->count(); ++step) {
            form.stackedWidget->setCurrentIndex(step);
            // The page's object name becomes part of the picture's name, as in
            // videoviewform-video_asr-light, so each page and theme gets a name of its own.
            const QString name = form.stackedWidget->widget(step)->objectName();
            testsupport::saveScreenshot(form, QStringLiteral("videoviewform-%1-%2").arg(name, dark ? "dark" : "light"));
        }
    }
    // The theme and the sheet apply to the whole application and outlive this host, so both are
    // put back for whatever runs next in the process.
    kit::setTheme(kit::Theme::Light);
    qApp->setStyleSheet(QString());
}

QTEST_MAIN(TestVideoViewForm)
#include "tst_videoviewform.moc"
