#include "support/formcheck.h"
#include "component/subtitletable/subtitletable.h"  // brings the generated form

#include "kit/checkbox.h"
#include "kit/combobox.h"
#include "kit/spinbox.h"

#include <QSpacerItem>
#include <QTest>

class TestSubtitleTableForm : public QObject {
    Q_OBJECT
private slots:
    void partsAndTexts()
    {
        QWidget host;
        Ui_SubtitleTableForm form;
        form.setupUi(&host);
        using formcheck::Expected;
        const QList<Expected> table{
            {"Form", "QWidget", "Form"},
            {"verticalLayout", "QVBoxLayout"},
            {"CardWidget_3", "kit::CardWidget"},
            {"verticalLayout_4", "QVBoxLayout"},
            {"frame_3", "QFrame"},
            {"horizontalLayout", "QHBoxLayout"},
            {"BodyLabel_4", "kit::BodyLabel", "目标语言:"},
            {"ComboBox_3", "kit::ComboBox", ""},
            {"BodyLabel_5", "kit::BodyLabel", "模型厂商:"},
            {"ComboBox_4", "kit::ComboBox"},
            {"BodyLabel_6", "kit::BodyLabel", "选择模型:"},
            {"ComboBox_5", "kit::ComboBox"},
            {"BodyLabel_7", "kit::BodyLabel", "术语库:"},
            {"ComboBox_6", "kit::ComboBox"},
            {"BodyLabel_20", "kit::BodyLabel", "分批数量:"},
            {"CompactSpinBox_5", "kit::CompactSpinBox"},
            {"PushButton_4", "kit::PushButton", "预设提示词"},
            {"TransparentToolButton", "kit::TransparentToolButton", ""},
            {"horizontalLayout_2", "QHBoxLayout"},
            {"frame_2", "QFrame"},
            {"horizontalLayout_6", "QHBoxLayout"},
            {"BodyLabel_2", "kit::BodyLabel", "导出样式:"},
            {"ComboBox_2", "kit::ComboBox"},
            {"DropDownPushButton", "kit::DropDownPushButton", "导出字幕"},
            {"DropDownPushButton_2", "kit::DropDownPushButton", "去除标点"},
            {"PushButton_6", "kit::PushButton", "清空译文"},
            {"CheckBox", "kit::CheckBox", "跳过已翻译"},
            {"CheckBox_2", "kit::CheckBox", "实时翻译"},
            {"CheckBox_6", "kit::CheckBox", "带全文"},
            {"PushButton_5", "kit::PushButton", "停止翻译"},
            {"PrimaryPushButton", "kit::PrimaryPushButton", "开始翻译"},
            {"CardWidget_tables", "kit::CardWidget"},
            {"verticalLayout_2", "QVBoxLayout"},
        };
        QCOMPARE(formcheck::mismatches(host, table), QStringList());
        QCOMPARE(formcheck::autoConnectedHooks(host), QStringList());

        QCOMPARE(form.TransparentToolButton->toolTip(), QStringLiteral("搜索替换，按Ctrl+F快速调出替换框"));
        QCOMPARE(form.CheckBox->toolTip(), QStringLiteral("跳过已翻译完成的字幕"));
        QCOMPARE(form.CheckBox_2->toolTip(), QStringLiteral("实时翻译若出错，请去掉勾选再重试。"));
        QCOMPARE(form.CheckBox_6->toolTip(), QStringLiteral("开启可协助大模型理解全文，会增加token消耗。"));
        QVERIFY(form.PushButton_6->toolTip().isEmpty());
        QVERIFY(form.CheckBox->isChecked() && form.CheckBox_2->isChecked() && form.CheckBox_6->isChecked());
        for (kit::ComboBox *box : {form.ComboBox_2, form.ComboBox_3, form.ComboBox_4, form.ComboBox_5, form.ComboBox_6})
            QCOMPARE(box->count(), 0);
        QCOMPARE(host.size(), QSize(1231, 368));
    }

    // The nesting and order the page and its subclasses reach into.
    void layoutContract()
    {
        QWidget host;
        host.setObjectName(QStringLiteral("Mine"));
        Ui_SubtitleTableForm form;
        form.setupUi(&host);
        QCOMPARE(host.objectName(), QStringLiteral("Mine"));
        QCOMPARE(form.verticalLayout->count(), 2);
        QCOMPARE(form.verticalLayout->itemAt(0)->widget(), form.CardWidget_3);
        QCOMPARE(form.verticalLayout->itemAt(1)->widget(), form.CardWidget_tables);
        QCOMPARE(form.verticalLayout->contentsMargins(), QMargins(9, 9, 9, 9));
        QCOMPARE(form.CardWidget_tables->layout(), form.verticalLayout_2);
        QCOMPARE(form.verticalLayout_2->count(), 0);
        QCOMPARE(form.CardWidget_3->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(form.verticalLayout_4->spacing(), 12);
        QCOMPARE(form.verticalLayout_4->contentsMargins().top(), 12);
        QCOMPARE(form.verticalLayout_4->contentsMargins().bottom(), 12);

        const QList<QWidget *> options{form.BodyLabel_4, form.ComboBox_3, form.BodyLabel_5, form.ComboBox_4,
                                       form.BodyLabel_6, form.ComboBox_5, form.BodyLabel_7, form.ComboBox_6,
                                       form.BodyLabel_20, form.CompactSpinBox_5, form.PushButton_4};
        QCOMPARE(form.horizontalLayout->count(), 13);
        for (int i = 0; i < options.size(); ++i) {
            QCOMPARE(form.horizontalLayout->itemAt(i)->widget(), options[i]);
            QCOMPARE(options[i]->parentWidget(), form.frame_3);
        }
        QCOMPARE(form.horizontalLayout->itemAt(11)->spacerItem(), form.horizontalSpacer_3);
        QCOMPARE(form.horizontalLayout->itemAt(12)->widget(), form.TransparentToolButton);
        QCOMPARE(form.horizontalLayout->spacing(), 9);
        QCOMPARE(form.horizontalLayout->contentsMargins(), QMargins());

        const QList<QWidget *> tools{form.BodyLabel_2, form.ComboBox_2, form.DropDownPushButton, form.DropDownPushButton_2,
                                     form.PushButton_6, form.CheckBox, form.CheckBox_2, form.CheckBox_6};
        QCOMPARE(form.horizontalLayout_6->count(), tools.size());
        for (int i = 0; i < tools.size(); ++i) {
            QCOMPARE(form.horizontalLayout_6->itemAt(i)->widget(), tools[i]);
            QCOMPARE(tools[i]->parentWidget(), form.frame_2);
        }
        QCOMPARE(form.verticalLayout_4->itemAt(1)->layout(), form.horizontalLayout_2);
        QCOMPARE(form.horizontalLayout_2->count(), 4);
        QCOMPARE(form.horizontalLayout_2->itemAt(0)->widget(), form.frame_2);
        QCOMPARE(form.horizontalLayout_2->itemAt(1)->spacerItem(), form.horizontalSpacer);
        QCOMPARE(form.horizontalLayout_2->itemAt(2)->widget(), form.PushButton_5);
        QCOMPARE(form.horizontalLayout_2->itemAt(3)->widget(), form.PrimaryPushButton);
        // The run buttons stay usable while the two option rows are disabled.
        QCOMPARE(form.PushButton_5->parentWidget(), form.CardWidget_3);
        QCOMPARE(form.PrimaryPushButton->parentWidget(), form.CardWidget_3);
        QCOMPARE(form.horizontalSpacer->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(form.horizontalSpacer->sizeHint(), QSize(20, 29));

        for (QLabel *label : {form.BodyLabel_4, form.BodyLabel_5, form.BodyLabel_6, form.BodyLabel_7,
                              form.BodyLabel_20, form.BodyLabel_2})
            QCOMPARE(label->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        for (QWidget *narrow : {static_cast<QWidget *>(form.ComboBox_3), static_cast<QWidget *>(form.ComboBox_2)}) {
            QCOMPARE(narrow->minimumWidth(), 80);
            QCOMPARE(narrow->maximumWidth(), 140);
        }
        for (QWidget *wide : {form.ComboBox_4, form.ComboBox_5, form.ComboBox_6}) {
            QCOMPARE(wide->minimumWidth(), 80);
            QCOMPARE(wide->maximumWidth(), 300);
        }
    }

    void batchSpinBoxRange()
    {
        QWidget host;
        Ui_SubtitleTableForm form;
        form.setupUi(&host);
        QCOMPARE(form.CompactSpinBox_5->value(), 50);
        form.CompactSpinBox_5->setValue(3);
        QCOMPARE(form.CompactSpinBox_5->value(), 10);
        form.CompactSpinBox_5->setValue(5000);
        QCOMPARE(form.CompactSpinBox_5->value(), 999);
    }

    void retranslateRestoresTextsOnly()
    {
        QWidget host;
        Ui_SubtitleTableForm form;
        form.setupUi(&host);
        form.PrimaryPushButton->setText(QStringLiteral("继续"));
        form.ComboBox_2->addItem(QStringLiteral("译文在上"));
        form.PushButton_5->hide();
        form.retranslateUi(&host);
        QCOMPARE(form.PrimaryPushButton->text(), QStringLiteral("开始翻译"));
        QCOMPARE(form.ComboBox_2->count(), 1);
        QVERIFY(form.PushButton_5->isHidden());
    }
};

QTEST_MAIN(TestSubtitleTableForm)
#include "tst_subtitletableform.moc"
