/*
 * Tests the search bar as a sender of signals and a display for a count, first alone and then
 * wired to a real grid. A change in the bar emits keyword, scope text and case flag; the grid
 * answers with a position and a total, which update_count() turns into the counter text. The
 * connections run directly within one thread, so the counter is current as soon as a simulated key
 * or click returns, and no test has to wait.
 */
#include "component/tables/subtablewidget.h"
#include "component/tables/tablesearchbar.h"
#include "kit/checkbox.h"
#include "kit/combobox.h"
#include "kit/label.h"
#include "kit/lineedit.h"
#include "kit/pushbutton.h"
#include "kit/toolbutton.h"

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>

namespace {

// The owners' wiring: the grid searches, the bar shows the first two numbers.
void wireLikeOwner(TableSearchBar &bar, SubTableWidget &grid)
{
    // The lambdas hold bar and grid by reference. With bar as the context object the connections
    // end with the bar, but the grid must outlive it, so the tests declare the grid first.
    QObject::connect(&bar, &TableSearchBar::search_triggered, &bar,
                     [&](const QString &kw, const QString &scope, bool cs) {
                         const auto r = grid.perform_search(kw, scope, cs);
                         bar.update_count(r.current, r.total);
                     });
    QObject::connect(&bar, &TableSearchBar::goto_next_signal, &bar, [&] {
        const auto r = grid.goto_next_match();
        bar.update_count(r.current, r.total);
    });
    QObject::connect(&bar, &TableSearchBar::goto_prev_signal, &bar, [&] {
        const auto r = grid.goto_prev_match();
        bar.update_count(r.current, r.total);
    });
}

}  // namespace

class TestTableSearchBar : public QObject {
    Q_OBJECT
private slots:
    void layoutInOrder()
    {
        const TableSearchBar bar;
        // Hidden from the start, so tests that send key or mouse events call show() first.
        QVERIFY(bar.isHidden());
        QCOMPARE(bar.height(), 44);
        // Equal minimum and maximum fix the height, so a surrounding layout cannot stretch the
        // bar.
        QCOMPARE(bar.minimumHeight(), 44);
        QCOMPARE(bar.maximumHeight(), 44);
        QCOMPARE(bar.hBoxLayout->contentsMargins(), QMargins(9, 4, 9, 4));
        QCOMPARE(bar.hBoxLayout->spacing(), 6);
        const QList<QWidget *> order{bar.search_input, bar.replace_input, bar.scope_combo, bar.case_check,
                                     bar.lbl_count,    bar.btn_prev,      bar.btn_next,    bar.btn_replace,
                                     bar.btn_replace_all, bar.btn_close};
        // The loop below runs over the expected list only, so this count is what catches an extra
        // item at the end of the layout.
        QCOMPARE(bar.hBoxLayout->count(), order.size());  // no stretch item
        for (int i = 0; i < order.size(); ++i) {
            QCOMPARE(bar.hBoxLayout->itemAt(i)->widget(), order[i]);
            // The parent owns the controls and deletes them along with the bar.
            QCOMPARE(order[i]->parentWidget(), &bar);
        }
        QCOMPARE(bar.search_input->placeholderText(), QStringLiteral("搜索内容"));
        QCOMPARE(bar.search_input->minimumWidth(), 170);
        QCOMPARE(bar.search_input->maximumWidth(), 170);
        QCOMPARE(bar.replace_input->placeholderText(), QStringLiteral("替换为"));
        QCOMPARE(bar.replace_input->maximumWidth(), 150);
        QCOMPARE(bar.scope_combo->count(), 3);
        // These texts are more than labels: search_triggered carries the current one as its scope
        // argument, so a changed text also changes what the grid receives.
        QCOMPARE(bar.scope_combo->itemText(0), QStringLiteral("全文"));
        QCOMPARE(bar.scope_combo->itemText(1), QStringLiteral("原文"));
        QCOMPARE(bar.scope_combo->itemText(2), QStringLiteral("译文"));
        QCOMPARE(bar.scope_combo->currentIndex(), 0);
        QCOMPARE(bar.scope_combo->maximumWidth(), 75);
        QCOMPARE(bar.case_check->text(), QStringLiteral("Aa"));
        QCOMPARE(bar.case_check->toolTip(), QStringLiteral("区分大小写"));
        QVERIFY(!bar.case_check->isChecked());
        QCOMPARE(bar.lbl_count->text(), QStringLiteral("0/0 处"));
        QCOMPARE(bar.lbl_count->lightColor(), QColor(QStringLiteral("#666666")));
        QCOMPARE(bar.lbl_count->darkColor(), QColor(QStringLiteral("#aaaaaa")));
        QCOMPARE(bar.btn_prev->toolTip(), QStringLiteral("上一处"));
        QCOMPARE(bar.btn_next->toolTip(), QStringLiteral("下一处"));
        QCOMPARE(bar.btn_prev->iconSize(), QSize(13, 13));
        QCOMPARE(bar.btn_next->iconSize(), QSize(13, 13));
        QCOMPARE(bar.btn_replace->text(), QStringLiteral("替换当前"));
        QCOMPARE(bar.btn_replace_all->text(), QStringLiteral("全部替换"));
        QCOMPARE(bar.btn_replace->maximumSize(), QSize(84, 28));
        QCOMPARE(bar.btn_replace_all->minimumSize(), QSize(84, 28));
        QCOMPARE(bar.btn_close->toolTip(), QStringLiteral("按下键盘Ctrl+F 快速调出搜索替换"));
    }

    void counterText_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("text");
        // The index counts from zero and the text from one: 0 of 6 shows 1/6 and 5 of 6 shows 6/6.
        // With a total of 0 the index is ignored, so -1, 3 and 0 all show 0/0.
        QTest::newRow("first of six") << 0 << 6 << "1/6 处";
        QTest::newRow("last of six") << 5 << 6 << "6/6 处";
        QTest::newRow("none") << -1 << 0 << "0/0 处";
        QTest::newRow("none, any index") << 3 << 0 << "0/0 处";
        QTest::newRow("empty keyword") << 0 << 0 << "0/0 处";
    }
    void counterText()
    {
        // QtTest runs this slot once for each row of counterText_data(); the names and types
        // fetched here must match its columns.
        QFETCH(int, current);
        QFETCH(int, total);
        QFETCH(QString, text);
        TableSearchBar bar;
        bar.update_count(current, total);
        QCOMPARE(bar.lbl_count->text(), text);
    }

    // Every keystroke, scope change and case toggle searches at once, with the values of that moment.
    void searchOnEveryChange()
    {
        TableSearchBar bar;
        bar.show();
        QSignalSpy spy(&bar, &TableSearchBar::search_triggered);
        QTest::keyClicks(bar.search_input, QStringLiteral("ab"));
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(0), (QVariantList{QStringLiteral("a"), QStringLiteral("全文"), false}));
        QCOMPARE(spy.at(1), (QVariantList{QStringLiteral("ab"), QStringLiteral("全文"), false}));
        bar.scope_combo->setCurrentIndex(2);
        QCOMPARE(spy.last(), (QVariantList{QStringLiteral("ab"), QStringLiteral("译文"), false}));
        QTest::mouseClick(bar.case_check, Qt::LeftButton);
        QCOMPARE(spy.last(), (QVariantList{QStringLiteral("ab"), QStringLiteral("译文"), true}));
        // Two keys, one scope change and one case toggle make 4; the two backspaces below bring it
        // to 6.
        QCOMPARE(spy.count(), 4);
        QTest::keyClick(bar.search_input, Qt::Key_Backspace);
        QTest::keyClick(bar.search_input, Qt::Key_Backspace);
        QCOMPARE(spy.count(), 6);
        // Emptying the keyword still emits, with an empty string, which lets the owner drop the
        // old matches.
        QCOMPARE(spy.last(), (QVariantList{QString(), QStringLiteral("译文"), true}));
        bar.replace_input->setText(QStringLiteral("x"));  // the replacement alone searches nothing
        QCOMPARE(spy.count(), 6);
    }

    void buttons()
    {
        TableSearchBar bar;
        bar.show();
        QSignalSpy prev(&bar, &TableSearchBar::goto_prev_signal);
        QSignalSpy next(&bar, &TableSearchBar::goto_next_signal);
        QSignalSpy one(&bar, &TableSearchBar::replace_current_signal);
        QSignalSpy all(&bar, &TableSearchBar::replace_all_signal);
        // The keyword is still empty here: the two step buttons emit regardless, so a receiver has
        // to cope with having no matches.
        QTest::mouseClick(bar.btn_prev, Qt::LeftButton);
        QTest::mouseClick(bar.btn_next, Qt::LeftButton);
        QCOMPARE(prev.count(), 1);
        QCOMPARE(next.count(), 1);

        // An empty keyword replaces nothing.
        bar.replace_input->setText(QStringLiteral("y"));
        QTest::mouseClick(bar.btn_replace, Qt::LeftButton);
        QTest::mouseClick(bar.btn_replace_all, Qt::LeftButton);
        // Counts cannot be negative, so a sum of 0 shows that neither signal was sent.
        QCOMPARE(one.count() + all.count(), 0);

        // An empty replacement is a replacement.
        bar.search_input->setText(QStringLiteral("C:\\$1"));
        bar.replace_input->clear();
        QTest::mouseClick(bar.btn_replace, Qt::LeftButton);
        bar.replace_input->setText(QStringLiteral("\\1$0"));
        QTest::mouseClick(bar.btn_replace_all, Qt::LeftButton);
        QCOMPARE(one.count(), 1);
        // A null QString equals an empty one, so this matches the cleared box.
        QCOMPARE(one.first(), (QVariantList{QStringLiteral("C:\\$1"), QString()}));
        QCOMPARE(all.count(), 1);
        QCOMPARE(all.first(), (QVariantList{QStringLiteral("C:\\$1"), QStringLiteral("\\1$0")}));

        // Close only hides.
        bar.update_count(0, 3);
        QTest::mouseClick(bar.btn_close, Qt::LeftButton);
        QVERIFY(bar.isHidden());
        QCOMPARE(bar.search_input->text(), QStringLiteral("C:\\$1"));
        QCOMPARE(bar.replace_input->text(), QStringLiteral("\\1$0"));
        QCOMPARE(bar.lbl_count->text(), QStringLiteral("1/3 处"));
    }

    // A cell holding the keyword twice: two positions in one row, both directions wrap.
    void counterFollowsOwnersGrid()
    {
        SubTableWidget grid;
        {
            // Silences the grid only while it is filled; its signals are back on after the closing
            // brace.
            const QSignalBlocker quiet(grid);
            // This row has no match, so the search has to move to row 1 and the row check cannot
            // pass by accident.
            grid.add_data(QStringLiteral("00:00:00,000"), QStringLiteral("00:00:01,000"), QStringLiteral("no"));
            grid.add_data(QStringLiteral("00:00:01,000"), QStringLiteral("00:00:02,000"),
                          QStringLiteral("Hello hello"), QStringLiteral("你好"));
        }
        TableSearchBar bar;
        wireLikeOwner(bar, grid);
        bar.show();
        // Each of the five keys starts a new search, and the counter shows the result of the last
        // one.
        QTest::keyClicks(bar.search_input, QStringLiteral("hello"));
        QCOMPARE(bar.lbl_count->text(), QStringLiteral("1/2 处"));
        QCOMPARE(grid.currentRow(), 1);
        QTest::mouseClick(bar.btn_next, Qt::LeftButton);
        QCOMPARE(bar.lbl_count->text(), QStringLiteral("2/2 处"));
        QCOMPARE(grid.currentRow(), 1);
        // Index 1 was the last of two, so next wraps to 0 and shows 1/2; prev then wraps back from
        // 0 to 1 and shows 2/2.
        QTest::mouseClick(bar.btn_next, Qt::LeftButton);
        QCOMPARE(bar.lbl_count->text(), QStringLiteral("1/2 处"));
        QTest::mouseClick(bar.btn_prev, Qt::LeftButton);
        QCOMPARE(bar.lbl_count->text(), QStringLiteral("2/2 处"));
        // The toggle searches afresh: "Hello" no longer matches and only "hello" is left, hence
        // 1/1.
        QTest::mouseClick(bar.case_check, Qt::LeftButton);
        QCOMPARE(bar.lbl_count->text(), QStringLiteral("1/1 处"));
        // This scope leaves out the cell with the two hits, so the total falls to 0.
        bar.scope_combo->setCurrentIndex(2);
        QCOMPARE(bar.lbl_count->text(), QStringLiteral("0/0 处"));
        // Stepping with no matches must report a total of 0, not move to a stale position.
        QTest::mouseClick(bar.btn_next, Qt::LeftButton);
        QCOMPARE(bar.lbl_count->text(), QStringLiteral("0/0 处"));
    }

    void clearView_data()
    {
        QTest::addColumn<int>("scope");
        QTest::addColumn<QString>("counter");
        // The expected text depends on order: _clear_view() blanks the counter before it resets
        // the scope. Going from 1 back to 0 emits one more search, whose empty result writes 0/0
        // over the blank; with the scope already 0 nothing is emitted and the label stays blank.
        QTest::newRow("scope changed back searches again") << 1 << "0/0 处";
        QTest::newRow("scope already full text") << 0 << "";
    }
    void clearView()
    {
        QFETCH(int, scope);
        QFETCH(QString, counter);
        SubTableWidget grid;
        {
            const QSignalBlocker quiet(grid);
            grid.add_data(QStringLiteral("00:00:00,000"), QStringLiteral("00:00:01,000"), QStringLiteral("abc abc"));
        }
        TableSearchBar bar;
        wireLikeOwner(bar, grid);
        bar.show();
        // Set away from the defaults, so that the checks after the reset can fail.
        bar.case_check->setChecked(true);
        bar.search_input->setText(QStringLiteral("abc"));
        bar.replace_input->setText(QStringLiteral("x"));
        bar.scope_combo->setCurrentIndex(scope);
        // Attached after the setup, so it counts only the searches that _clear_view() sets off.
        QSignalSpy spy(&bar, &TableSearchBar::search_triggered);
        bar._clear_view();
        QVERIFY(bar.isHidden());
        QVERIFY(!bar.case_check->isChecked());
        QVERIFY(bar.search_input->text().isEmpty());
        QVERIFY(bar.replace_input->text().isEmpty());
        QCOMPARE(bar.scope_combo->currentIndex(), 0);
        QCOMPARE(bar.lbl_count->text(), counter);
        // Unchecking the case box and emptying the keyword give 2; a scope going from 1 to 0 adds
        // the third. Clearing the replacement adds none.
        QCOMPARE(spy.count(), scope == 0 ? 2 : 3);
        // The bar reaches the grid only through its signals, so it is the search for an empty
        // keyword that removes the matches of "abc".
        QVERIFY(grid._matches.isEmpty());
    }
};

// QTEST_MAIN creates the application object before the slots run; no widget can be built without
// it.
QTEST_MAIN(TestTableSearchBar)
#include "tst_tablesearchbar.moc"
