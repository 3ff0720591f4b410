#include "kit/label.h"
#include "kit/progressring.h"
#include "kit/pushbutton.h"
#include "kit/toolbutton.h"
#include "support/formcheck.h"
#include "widgets/contactusui.h"
#include "widgets/updateappwidget.h"

#include <QFrame>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

namespace {

QVariantMap offer(const QVariant &isclose = {})
{
    QVariantMap update{{QStringLiteral("show"), 1},
                       {QStringLiteral("title"), QStringLiteral("发现新版本 1.3.0")},
                       {QStringLiteral("desc"), QStringLiteral("修复了若干问题")},
                       {QStringLiteral("btnname"), QStringLiteral("立即升级")}};
    if (isclose.isValid())
        update.insert(QStringLiteral("isclose"), isclose);
    return update;
}

}  // namespace

class TestUpdateAppWidget : public QObject {
    Q_OBJECT
private slots:
    // The designed form alone, as setupUi and retranslateUi leave it.
    void formHasItsPartsAndTexts()
    {
        QWidget host;
        Ui_ContactusUIForm form;
        form.setupUi(&host);
        using formcheck::Expected;
        const QList<Expected> table{
            {"Form", "QWidget", "Form"},
            {"verticalLayout", "QVBoxLayout"},
            {"widget", "QWidget"},
            {"horizontalLayout", "QHBoxLayout"},
            {"title", "kit::SubtitleLabel", "更新版本"},
            {"close_button", "kit::TransparentToolButton", ""},
            {"HorizontalSeparator", "kit::HorizontalSeparator"},
            {"widget_2", "QWidget"},
            {"verticalLayout_2", "QVBoxLayout"},
            {"widget_3", "QWidget"},
            {"verticalLayout_3", "QVBoxLayout"},
            {"CaptionLabel", "kit::CaptionLabel", "更新内容"},
            {"widget_4", "QWidget"},
            {"verticalLayout_4", "QVBoxLayout"},
            {"ProgressBar", "kit::ProgressBar"},
            {"widget_5", "QWidget"},
            {"horizontalLayout_2", "QHBoxLayout"},
            {"PrimaryPushButton", "kit::PrimaryPushButton", "现在更新"},
        };
        QCOMPARE(formcheck::mismatches(host, table), QStringList());
        QCOMPARE(form.CaptionLabel->lightColor(), QColor(70, 70, 70));
        QCOMPARE(form.CaptionLabel->darkColor(), QColor(216, 216, 216));
        QVERIFY(form.title->font().bold());

        // Texts the host sets stay until retranslateUi puts the form's back.
        form.title->setText(QStringLiteral("x"));
        form.retranslateUi(&host);
        QCOMPARE(form.title->text(), QStringLiteral("更新版本"));

        // A host that carries a name keeps it.
        QWidget named;
        named.setObjectName(QStringLiteral("content"));
        Ui_ContactusUIForm().setupUi(&named);
        QCOMPARE(named.objectName(), QStringLiteral("content"));
        QCOMPARE(named.windowTitle(), QStringLiteral("Form"));
    }

    // Sides left to the style get the style's margin, not zero.
    void formLayout()
    {
        QWidget host;
        Ui_ContactusUIForm form;
        form.setupUi(&host);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const int width = host.width();
        QVERIFY(form.widget->height() >= 40 && form.widget->height() <= 50);
        QCOMPARE(form.HorizontalSeparator->height(), 1);
        QCOMPARE(form.HorizontalSeparator->width(), width);
        QCOMPARE(form.title->x(), 18);
        QCOMPARE(form.close_button->geometry().right(), width - 11 - 1);
        QVERIFY(form.PrimaryPushButton->height() >= 35);
        const int style = host.style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
        QVERIFY(style > 0);
        QCOMPARE(form.horizontalLayout_2->contentsMargins().left(), style);
        QCOMPARE(form.verticalLayout_2->contentsMargins().bottom(),
                 host.style()->pixelMetric(QStyle::PM_LayoutBottomMargin));
        // The button fills its row but for the two 40-pixel gaps.
        QCOMPARE(form.PrimaryPushButton->width(), form.widget_5->width() - 2 * style - 80);
        QCOMPARE(host.height() - form.widget_2->geometry().bottom() - 1, 10);
    }

    void contentShowsTheOffer()
    {
        const ContactusUI content(nullptr, offer());
        QCOMPARE(content.title->text(), QStringLiteral("发现新版本 1.3.0"));
        QCOMPARE(content.CaptionLabel->text(), QStringLiteral("修复了若干问题"));
        QCOMPARE(content.PrimaryPushButton->text(), QStringLiteral("立即升级"));
        QVERIFY(content.ProgressBar->isHidden());
        QVERIFY(!content.close_button->icon().isNull());
        QCOMPARE(formcheck::autoConnectedHooks(content), QStringList());

        // Without a button name the form's caption stays.
        QVariantMap bare = offer();
        bare.remove(QStringLiteral("btnname"));
        QCOMPARE(ContactusUI(nullptr, bare).PrimaryPushButton->text(), QStringLiteral("现在更新"));
    }

    void closeButtonUnlessIsclose_data()
    {
        QTest::addColumn<QVariant>("isclose");
        QTest::addColumn<bool>("closable");
        QTest::newRow("missing") << QVariant() << true;
        QTest::newRow("false") << QVariant(false) << true;
        QTest::newRow("0") << QVariant(0) << true;
        QTest::newRow("empty text") << QVariant(QString()) << true;
        QTest::newRow("true") << QVariant(true) << false;
        QTest::newRow("1") << QVariant(1) << false;
        QTest::newRow("text 0") << QVariant(QStringLiteral("0")) << false;
    }
    void closeButtonUnlessIsclose()
    {
        QFETCH(QVariant, isclose);
        QFETCH(bool, closable);
        QCOMPARE(!ContactusUI(nullptr, offer(isclose)).close_button->isHidden(), closable);
    }

    // The content alone fills the fixed card: no kit buttons, no margins.
    void dialogHoldsTheContentAlone()
    {
        QWidget window;
        window.resize(900, 700);
        const UpdateAppWidget dialog(&window, offer());
        QVERIFY(dialog.buttonGroup->isHidden());
        QCOMPARE(dialog.ui_widget->parentWidget(), dialog.widget);
        QCOMPARE(dialog.viewLayout->contentsMargins(), QMargins());
        QCOMPARE(dialog.widget->size(), QSize(400, 242));
        QCOMPARE(dialog.maskColor(), QColor(0, 0, 0, 155));
        QCOMPARE(formcheck::autoConnectedHooks(dialog), QStringList());
    }

    void closeRejectsAndTheButtonConfirms()
    {
        QWidget window;
        {
            UpdateAppWidget dialog(&window, offer());
            QSignalSpy closing(dialog.ui_widget, &ContactusUI::click_close);
            QSignalSpy rejected(&dialog, &QDialog::rejected);
            dialog.ui_widget->close_button->click();
            QCOMPARE(closing.count(), 1);
            QCOMPARE(rejected.count(), 1);
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
        UpdateAppWidget dialog(&window, offer(true));
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        dialog.ui_widget->PrimaryPushButton->click();
        QCOMPARE(accepted.count(), 1);
    }
};

QTEST_MAIN(TestUpdateAppWidget)
#include "tst_updateappwidget.moc"
