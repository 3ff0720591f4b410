/*
 * Checks the empty-state panel in two layers: the bare form that setupUi puts on a plain host
 * widget, and the finished view as its owner drives it. An owner shows and hides single parts
 * directly and calls show_pros and stop_pros for a counted job; the cases do the same and then
 * read back which parts are shown. The theme is set through a free function and not per widget, so
 * a case that switches to dark goes back to light before it ends.
 */
#include "support/formcheck.h"
#include "support/screenshot.h"
#include "widgets/emptyview.h"

#include "kit/label.h"
#include "kit/progressring.h"
#include "kit/pushbutton.h"
#include "kit/theme.h"

#include <QTest>

namespace {

// Which of the view's five parts are shown, top to bottom.
QStringList shown(const EmptyView &view)
{
    QStringList parts;
    const QList<QPair<QString, QWidget *>> all{{"loading", view.loading},
                                                {"ProgressRing", view.ProgressRing},
                                                {"title", view.title},
                                                {"desc", view.desc},
                                                {"button", view.button}};
    for (const auto &[name, widget] : all) {
        // isHidden reads the part's own flag. isVisible would be false for a part inside a view
        // that is not on screen, and these lists would then come out empty.
        if (!widget->isHidden())
            parts << name;
    }
    return parts;
}

}  // namespace

class TestEmptyView : public QObject {
    Q_OBJECT
private slots:
    void formHasItsPartsAndTexts();
    void formKeepsTheColumnTogether();
    void startsBlank();
    void progressPhase();
    void stopWithoutProgress();
    void busyAndEndedAsOwnersDriveIt();
};

// These are the form's values, not those of a new EmptyView: the value ring stands at 40 here and
// at 0 there, and title and description have other texts.
void TestEmptyView::formHasItsPartsAndTexts()
{
    QWidget host;
    Ui_EmptyViewForm form;
    form.setupUi(&host);
    using formcheck::Expected;
    const QList<Expected> table{
        {"Form", "QWidget", "Form"},
        {"verticalLayout", "QVBoxLayout"},
        {"horizontalLayout", "QHBoxLayout"},
        {"loading", "kit::IndeterminateProgressRing"},
        {"horizontalLayout_2", "QHBoxLayout"},
        {"ProgressRing", "kit::ProgressRing"},
        {"title", "kit::StrongBodyLabel", "草稿箱是空的"},
        {"desc", "kit::CaptionLabel", "还没有翻译过任何字幕，开始新建第一个翻译项目"},
        {"horizontalLayout_3", "QHBoxLayout"},
        {"button", "kit::PrimaryPushButton", "新建项目"},
    };
    QCOMPARE(formcheck::mismatches(host, table), QStringList());
    QCOMPARE(host.size(), QSize(572, 494));
    QCOMPARE(form.ProgressRing->value(), 40);
    QVERIFY(form.ProgressRing->isTextVisible());
    QCOMPARE(form.ProgressRing->strokeWidth(), 4);
    QCOMPARE(form.loading->strokeWidth(), 2);
    QCOMPARE(form.desc->lightColor(), QColor(102, 102, 102));
    QCOMPARE(form.desc->darkColor(), QColor(180, 180, 180));
    QCOMPARE(form.desc->alignment(), Qt::AlignCenter);

    // The description follows the theme while it is shown.
    kit::setTheme(kit::Theme::Light);
    // The same label is read after each switch without a second setupUi, so the new colour has to
    // come from the theme change itself.
    QCOMPARE(form.desc->textColor(), QColor(102, 102, 102));
    kit::setTheme(kit::Theme::Dark);
    QCOMPARE(form.desc->textColor(), QColor(180, 180, 180));
    kit::setTheme(kit::Theme::Light);
}

void TestEmptyView::formKeepsTheColumnTogether()
{
    QWidget host;
    Ui_EmptyViewForm form;
    form.setupUi(&host);
    host.resize(572, 494);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // bottom() is the last pixel row inside the ring, so the number is one more than the free
    // pixels. Both measurements are taken this way, so the comparison holds.
    const int gap = form.ProgressRing->y() - form.loading->geometry().bottom();
    host.resize(900, 900);
    QTRY_COMPARE(form.loading->size(), QSize(40, 40));
    QCOMPARE(form.ProgressRing->size(), QSize(50, 50));
    QCOMPARE(form.ProgressRing->y() - form.loading->geometry().bottom(), gap);
    // Each ring stands in the middle of its row.
    QCOMPARE(form.loading->geometry().center().x(), host.rect().center().x());
    // One pixel of play, since center() halves whole pixels. The middle of a 900 wide host is 449,
    // and a button of odd width centred in it may give 449 or 450.
    QVERIFY(std::abs(form.ProgressRing->geometry().center().x() - host.rect().center().x()) <= 1);
    QVERIFY(std::abs(form.button->geometry().center().x() - host.rect().center().x()) <= 1);
}

void TestEmptyView::startsBlank()
{
    EmptyView view;
    QCOMPARE(shown(view), QStringList());
    QCOMPARE(view.title->text(), QStringLiteral("空空如也"));
    QCOMPARE(view.desc->text(), QStringLiteral("这里没有任何内容~"));
    QCOMPARE(view.button->text(), QStringLiteral("新建项目"));
    QCOMPARE(view.loading->size(), QSize(32, 32));
    QCOMPARE(view.loading->minimumSize(), QSize(32, 32));
    // The ring spins although it is hidden, so an owner that starts a job needs no more than
    // show().
    QVERIFY(view.loading->isSpinning());
    QCOMPARE(view.ProgressRing->value(), 0);
    QVERIFY(view.ProgressRing->isTextVisible());
    QVERIFY(!view.init_pros);
    QCOMPARE(formcheck::autoConnectedHooks(view), QStringList());
}

// Walks one view through a whole job and into the next. init_pros tells whether the rings have
// been exchanged: it is set by the first show_pros and cleared by stop_pros.
void TestEmptyView::progressPhase()
{
    EmptyView view;
    view.title->setText(QStringLiteral("正在转写字幕··"));
    view.title->show();
    view.loading->show();
    view.show_pros(0);  // the first value, even 0, exchanges the rings
    QCOMPARE(shown(view), (QStringList{"ProgressRing", "title"}));
    QVERIFY(!view.loading->isSpinning());
    QVERIFY(view.init_pros);
    view.show_pros(35);
    QCOMPARE(view.ProgressRing->value(), 35);
    QCOMPARE(shown(view), (QStringList{"ProgressRing", "title"}));
    QCOMPARE(view.title->text(), QStringLiteral("正在转写字幕··"));
    view.resize(572, 300);
    testsupport::saveScreenshot(view, QStringLiteral("emptyview-progress-light"));

    // Counted to the end while the job goes on: the spinning ring, not a full ring standing still;
    // beyond the range too, and a new count brings the value ring back.
    for (const int full : {100, 140}) {
        // The second pass also covers a full value that arrives while the spinning ring is already
        // back.
        view.show_pros(full);
        QCOMPARE(shown(view), (QStringList{"loading", "title"}));
        QVERIFY(view.loading->isSpinning());
    }
    view.show_pros(12);
    QCOMPARE(shown(view), (QStringList{"ProgressRing", "title"}));
    QVERIFY(!view.loading->isSpinning());

    view.stop_pros();
    // stop_pros leaves the view ready for the next job: the count is at 0, both rings are hidden,
    // the description is shown and the hidden ring spins again. The owner's title is left as it
    // was.
    QVERIFY(!view.init_pros);
    QCOMPARE(view.ProgressRing->value(), 0);
    QCOMPARE(shown(view), (QStringList{"title", "desc"}));
    QVERIFY(view.loading->isSpinning());
    // A new job exchanges the rings again.
    view.show_pros(7);
    QCOMPARE(view.ProgressRing->value(), 7);
    QVERIFY(!view.ProgressRing->isHidden());
}

// A stop may come without any show_pros before it. It still brings up the description, and the
// title stays hidden because no owner has shown it.
void TestEmptyView::stopWithoutProgress()
{
    EmptyView view;
    view.stop_pros();
    QCOMPARE(shown(view), QStringList{"desc"});
    QCOMPARE(view.ProgressRing->value(), 0);
}

void TestEmptyView::busyAndEndedAsOwnersDriveIt()
{
    EmptyView view;
    view.desc->setText(QStringLiteral("请先转写字幕"));
    view.desc->show();
    view.resize(572, 300);
    kit::setTheme(kit::Theme::Light);
    testsupport::saveScreenshot(view, QStringLiteral("emptyview-empty-light"));
    kit::setTheme(kit::Theme::Dark);
    testsupport::saveScreenshot(view, QStringLiteral("emptyview-empty-dark"));
    kit::setTheme(kit::Theme::Light);

    // Busy: the owner's title under the spinning ring; a job without progress ends straight away.
    view.desc->hide();
    view.title->setText(QStringLiteral("正在转写字幕··"));
    view.title->show();
    view.loading->show();
    QCOMPARE(shown(view), (QStringList{"loading", "title"}));
    testsupport::saveScreenshot(view, QStringLiteral("emptyview-busy-light"));
    view.title->hide();
    view.loading->hide();
    // The owner hid the description for the busy phase and does not show it again itself;
    // stop_pros does, with the owner's text unchanged.
    view.stop_pros();
    QCOMPARE(shown(view), QStringList{"desc"});
    QCOMPARE(view.desc->text(), QStringLiteral("请先转写字幕"));
    // Shown again later, the ring spins.
    view.loading->show();
    QVERIFY(view.loading->isSpinning());
}

QTEST_MAIN(TestEmptyView)
#include "tst_emptyview.moc"
