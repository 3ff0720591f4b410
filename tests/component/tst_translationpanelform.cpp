/*
 * Checks the translation panel's form twice: as a bare `Ui_TranslationPanelForm` set up on a plain
 * host widget, and as a `TranslationPanel` bound to a row source. The bare form is tested for
 * object names, texts, defaults, size limits and which frame each control sits in. The bound panel
 * is tested for what `bind` rearranges and what `offer_glossaries` reveals, so the bare form's
 * three layout rows are the starting point for both.
 */
#include "support/formcheck.h"
#include "component/panels/translationpanel.h"
#include "component/panels/translationrows.h"

#include "kit/checkbox.h"
#include "kit/combobox.h"
#include "kit/spinbox.h"

#include <QSpacerItem>
#include <QTest>

namespace {

// A row source with nothing in it, enough to satisfy `bind`. The setters discard their input,
// since no test here starts a run that would deliver answers.
class NoRows final : public TranslationRows {
public:
    int translation_row_count() const override { return 0; }
    QString translation_source(int) const override { return {}; }
    bool row_has_translation(int) const override { return false; }
    bool translated_before() const override { return false; }
    void take_row_translation(int, const QString &) override {}
    void take_batch_translations(int, const QList<TranslationJob::Answer> &) override {}
    void clear_translations() override {}
};

}  // namespace

class TestTranslationPanelForm : public QObject {
    Q_OBJECT
private slots:
    void partsAndTexts()
    {
        QWidget host;
        Ui_TranslationPanelForm form;
        form.setupUi(&host);
        using formcheck::Expected;
        const QList<Expected> table{
            {"frame_8", "QFrame"},
            {"BodyLabel_12", "kit::BodyLabel", "目标语言:"},
            {"ComboBox_9", "kit::ComboBox", ""},
            {"BodyLabel_13", "kit::BodyLabel", "模型厂商:"},
            {"ComboBox_10", "kit::ComboBox"},
            {"BodyLabel_14", "kit::BodyLabel", "选择模型:"},
            {"ComboBox_11", "kit::ComboBox"},
            {"frame_9", "QFrame"},
            {"BodyLabel_15", "kit::BodyLabel", "术语库:"},
            {"ComboBox_12", "kit::ComboBox"},
            {"BodyLabel_20", "kit::BodyLabel", "分批数量:"},
            {"CompactSpinBox_5", "kit::CompactSpinBox"},
            {"PushButton_15", "kit::PushButton", "预设提示词"},
            {"frame_6", "QFrame"},
            {"PushButton_16", "kit::PushButton", "清空译文"},
            {"CheckBox_4", "kit::CheckBox", "跳过已翻译"},
            {"CheckBox_5", "kit::CheckBox", "实时翻译"},
            {"CheckBox_6", "kit::CheckBox", "带全文"},
            {"PushButton_17", "kit::PushButton", "停止翻译"},
            {"PrimaryPushButton_2", "kit::PrimaryPushButton", "开始翻译"},
        };
        // Comparing with an empty list instead of using QVERIFY lets the failure message show a
        // mismatching entry.
        QCOMPARE(formcheck::mismatches(host, table), QStringList());
        QCOMPARE(formcheck::autoConnectedHooks(host), QStringList());
        QCOMPARE(form.CheckBox_4->toolTip(), QStringLiteral("跳过已翻译完成的字幕"));
        QCOMPARE(form.CheckBox_5->toolTip(), QStringLiteral("实时翻译若出错，请去掉勾选再重试。"));
        QCOMPARE(form.CheckBox_6->toolTip(), QStringLiteral("开启可协助大模型理解全文，会增加token消耗。"));
        QVERIFY(form.CheckBox_4->isChecked() && form.CheckBox_5->isChecked() && form.CheckBox_6->isChecked());
        // setupUi leaves the choices empty; filling them is not the form's job.
        for (kit::ComboBox *box : {form.ComboBox_9, form.ComboBox_10, form.ComboBox_11, form.ComboBox_12})
            QCOMPARE(box->count(), 0);
        QCOMPARE(form.CompactSpinBox_5->value(), 50);
        // Out-of-range values are clamped, not rejected: 3 becomes 10 and 5000 becomes 999, while
        // the default of 50 lies inside the range.
        form.CompactSpinBox_5->setValue(3);
        QCOMPARE(form.CompactSpinBox_5->value(), 10);
        form.CompactSpinBox_5->setValue(5000);
        QCOMPARE(form.CompactSpinBox_5->value(), 999);
        for (QLabel *label : {form.BodyLabel_12, form.BodyLabel_13, form.BodyLabel_14, form.BodyLabel_15, form.BodyLabel_20})
            QCOMPARE(label->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(form.ComboBox_9->maximumWidth(), 140);
        // The model, vendor and glossary boxes may stretch from 80 to 300 pixels, unlike the
        // language box, which stops at 140.
        for (QWidget *wide : {form.ComboBox_10, form.ComboBox_11, form.ComboBox_12}) {
            QCOMPARE(wide->minimumWidth(), 80);
            QCOMPARE(wide->maximumWidth(), 300);
        }
    }

    // A run disables the three rows of choices; the run buttons stay outside them.
    void rowsAndRunButtons()
    {
        QWidget host;
        Ui_TranslationPanelForm form;
        form.setupUi(&host);
        QCOMPARE(form.verticalLayout_panel->count(), 3);
        // A default QMargins is zero on all four sides.
        QCOMPARE(form.verticalLayout_panel->contentsMargins(), QMargins());
        // Qt disables child widgets along with their parent, so the parent decides what a run
        // locks. A stop button placed in one of the frames could not be clicked during the run.
        // The casts give the braced list one element type, which the loop needs.
        for (QWidget *button : {static_cast<QWidget *>(form.PushButton_17), static_cast<QWidget *>(form.PrimaryPushButton_2)})
            QCOMPARE(button->parentWidget(), &host);
        QCOMPARE(form.PushButton_16->parentWidget(), form.frame_6);
        QCOMPARE(form.ComboBox_12->parentWidget(), form.frame_9);
        QCOMPARE(form.ComboBox_9->parentWidget(), form.frame_8);
    }

    // The subtitle editor lays the choices and the glossary on one row, the workbench on two;
    // the glossary choice shows only once it is offered.
    void wideJoinsTheChoiceRows_data()
    {
        QTest::addColumn<bool>("wide");
        QTest::newRow("narrow") << false;
        QTest::newRow("wide") << true;
    }
    void wideJoinsTheChoiceRows()
    {
        QFETCH(bool, wide);
        // Declared before the panel, so it is destroyed after the panel bound to it.
        NoRows rows;
        TranslationPanel panel;
        TranslationPanel::Options options;
        options.wide = wide;
        panel.bind(rows, options);
        // When wide, `frame_9` moves into `row_models` and the outer layout drops from 3 items to
        // 2. indexOf gives -1 for a widget that is not in the layout, so `>= 0` tests membership.
        QCOMPARE(panel.verticalLayout_panel->count(), wide ? 2 : 3);
        QCOMPARE(panel.row_models->indexOf(panel.frame_9) >= 0, wide);
        // The panel is never shown, so isVisible would be false for every child; isHidden tells
        // whether this widget itself was hidden.
        QVERIFY(panel.ComboBox_12->isHidden() && panel.BodyLabel_15->isHidden());
        panel.offer_glossaries(0);
        QVERIFY(!panel.ComboBox_12->isHidden() && !panel.BodyLabel_15->isHidden());
    }
};

// Supplies main() with a QApplication, which widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(TestTranslationPanelForm)
#include "tst_translationpanelform.moc"
