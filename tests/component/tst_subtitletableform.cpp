/*
 * Builds the generated form on a bare QWidget, without the page class that normally uses it, and
 * checks the resulting object tree. The slots share no state: each one makes its own host and form
 * and calls setupUi before touching a member, since the form's pointers are set there. One slot
 * compares names, classes and texts with a table, the next walks the layouts item by item, and the
 * last calls retranslateUi again on a changed form.
 */
#include "support/formcheck.h"
#include "component/subtitletable/subtitletable.h"  // brings the generated form

#include "kit/combobox.h"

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
            {"trans_panel", "TranslationPanel"},
            {"TransparentToolButton", "kit::TransparentToolButton", ""},
            {"horizontalLayout_2", "QHBoxLayout"},
            {"frame_2", "QFrame"},
            {"horizontalLayout_6", "QHBoxLayout"},
            {"BodyLabel_2", "kit::BodyLabel", "导出样式:"},
            {"ComboBox_2", "kit::ComboBox"},
            {"DropDownPushButton", "kit::DropDownPushButton", "导出字幕"},
            {"DropDownPushButton_2", "kit::DropDownPushButton", "去除标点"},
            {"CardWidget_tables", "kit::CardWidget"},
            {"verticalLayout_2", "QVBoxLayout"},
        };
        // Comparing with an empty list instead of testing a flag makes a failure print the
        // mismatching entries.
        QCOMPARE(formcheck::mismatches(host, table), QStringList());
        QCOMPARE(formcheck::autoConnectedHooks(host), QStringList());

        QCOMPARE(form.TransparentToolButton->toolTip(), QStringLiteral("搜索替换，按Ctrl+F快速调出替换框"));
        QCOMPARE(form.ComboBox_2->count(), 0);
        QCOMPARE(host.size(), QSize(1231, 368));
    }

    // The nesting and order the page and its subclasses reach into.
    void layoutContract()
    {
        QWidget host;
        // The name is given before setupUi, which names only a host that has none. An unnamed host
        // becomes "Form", as the table in partsAndTexts expects.
        host.setObjectName(QStringLiteral("Mine"));
        Ui_SubtitleTableForm form;
        form.setupUi(&host);
        QCOMPARE(host.objectName(), QStringLiteral("Mine"));
        QCOMPARE(form.verticalLayout->count(), 2);
        QCOMPARE(form.verticalLayout->itemAt(0)->widget(), form.CardWidget_3);
        QCOMPARE(form.verticalLayout->itemAt(1)->widget(), form.CardWidget_tables);
        QCOMPARE(form.verticalLayout->contentsMargins(), QMargins(9, 9, 9, 9));
        QCOMPARE(form.CardWidget_tables->layout(), form.verticalLayout_2);
        // The card has its layout but no content, so whatever fills it can be added without first
        // removing a placeholder.
        QCOMPARE(form.verticalLayout_2->count(), 0);
        QCOMPARE(form.CardWidget_3->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(form.verticalLayout_4->spacing(), 12);
        QCOMPARE(form.verticalLayout_4->contentsMargins().top(), 12);
        QCOMPARE(form.verticalLayout_4->contentsMargins().bottom(), 12);

        // The translation panel first, then the export strip with the search button at the end.
        QCOMPARE(form.verticalLayout_4->count(), 2);
        QCOMPARE(form.verticalLayout_4->itemAt(0)->widget(), form.trans_panel);
        // Left-to-right order of the strip. The list holds QWidget pointers so that both sides of
        // the comparison below have one type, and its size check catches an extra item as well as
        // a missing one.
        const QList<QWidget *> tools{form.BodyLabel_2, form.ComboBox_2, form.DropDownPushButton, form.DropDownPushButton_2};
        QCOMPARE(form.horizontalLayout_6->count(), tools.size());
        for (int i = 0; i < tools.size(); ++i) {
            QCOMPARE(form.horizontalLayout_6->itemAt(i)->widget(), tools[i]);
            QCOMPARE(tools[i]->parentWidget(), form.frame_2);
        }
        // A nested layout is an item without a widget, so it has to be fetched through layout();
        // the stretch further down needs spacerItem() for the same reason.
        QCOMPARE(form.verticalLayout_4->itemAt(1)->layout(), form.horizontalLayout_2);
        QCOMPARE(form.horizontalLayout_2->count(), 3);
        QCOMPARE(form.horizontalLayout_2->itemAt(0)->widget(), form.frame_2);
        QCOMPARE(form.horizontalLayout_2->itemAt(1)->spacerItem(), form.horizontalSpacer);
        QCOMPARE(form.horizontalLayout_2->itemAt(2)->widget(), form.TransparentToolButton);
        QCOMPARE(form.horizontalLayout_2->spacing(), 9);
        QCOMPARE(form.horizontalSpacer->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(form.horizontalSpacer->sizeHint(), QSize(20, 29));
        QCOMPARE(form.BodyLabel_2->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(form.ComboBox_2->minimumWidth(), 80);
        QCOMPARE(form.ComboBox_2->maximumWidth(), 140);
    }

    void retranslateRestoresTextsOnly()
    {
        QWidget host;
        Ui_SubtitleTableForm form;
        form.setupUi(&host);
        // Three kinds of run-time change: a text the form itself sets, an added entry, and
        // visibility. Only the first may be reset.
        form.DropDownPushButton->setText(QStringLiteral("继续"));
        form.ComboBox_2->addItem(QStringLiteral("译文在上"));
        form.TransparentToolButton->hide();
        form.retranslateUi(&host);
        QCOMPARE(form.DropDownPushButton->text(), QStringLiteral("导出字幕"));
        QCOMPARE(form.ComboBox_2->count(), 1);
        // isHidden() reports the explicit hide(). isVisible() would be false here anyway, because
        // the host is never shown.
        QVERIFY(form.TransparentToolButton->isHidden());
    }
};

QTEST_MAIN(TestSubtitleTableForm)
#include "tst_subtitletableform.moc"
