/*
 * Runs scripted edits on a text cell of either grid and checks the text that ends up in the cell.
 * linesStayLines_data() supplies the grid, the column, the starting text, the keys and the
 * expected text. linesStayLines() builds a two-row grid from them, opens the editor on the first
 * row, plays the keys and waits for the editor to go before it compares. The main window is shared
 * through a member, while the grid is local to the test and so is destroyed before cleanup() drops
 * the window.
 */
#include "component/tables/dubtablewidget.h"
#include "component/tables/subtablewidget.h"
#include "support/mainwindowstandin.h"

#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

// The text cells of both grids (the subtitle editors' grid, the dubbing and workbench table) edit
// a cue's lines as lines, through the user's own clicks and keys.
class TestTextCells : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each data row, so no case sees the window of the one before.
    void init() { m_window = std::make_unique<testsupport::MainWindowStandIn>(); }
    void cleanup() { m_window.reset(); }
    void linesStayLines_data();
    void linesStayLines();

private:
    std::unique_ptr<testsupport::MainWindowStandIn> m_window;
};

void TestTextCells::linesStayLines_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("before");
    // Keys, '|'-separated: "t:<text>" typed (ASCII: the test's key clicks), "enter", "shift-enter", "ctrl-enter", "esc", or
    // "leave" (another cell clicked).
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("after");
    // The two numbers are the source and translation columns, which differ by grid: 2 and 3 in
    // one, 0 and 1 in the other.
    for (const auto &[grid, source, translation] : {std::tuple{"subtitle grid", 2, 3}, {"dub table", 0, 1}}) {
        const QByteArray name(grid);
        // The caret starts at the end, so "second" becomes "second!", Enter opens a new line for
        // "third", and Ctrl+Enter commits all three lines.
        QTest::newRow(name + ", two lines, Enter breaks, Ctrl+Enter ends")
            << grid << source << "first line\nsecond" << "t:!|enter|t:third|ctrl-enter" << "first line\nsecond!\nthird";
        QTest::newRow(name + ", translation of two lines, left by a click")
            << grid << translation << "第一行\n第二行" << "t:ok|leave" << "第一行\n第二行ok";
        // The same Enter that breaks a line in a cell of two lines commits here, because the cell
        // holds only one.
        QTest::newRow(name + ", one line, Enter ends") << grid << source << "one line" << "t:!|enter" << "one line!";
        QTest::newRow(name + ", one line, Shift+Enter breaks")
            << grid << translation << "一行" << "shift-enter|t:two|ctrl-enter" << "一行\ntwo";
        // The expected text equals the starting text, which also makes the test expect no edit
        // signal.
        QTest::newRow(name + ", Esc keeps the cell") << grid << source << "first\nsecond" << "t:!!|enter|esc"
                                                     << "first\nsecond";
    }
}

void TestTextCells::linesStayLines()
{
    QFETCH(QString, grid);
    QFETCH(int, column);
    QFETCH(QString, before);
    QFETCH(QString, keys);
    QFETCH(QString, after);
    std::unique_ptr<TextSearchTable> table;
    if (grid == QLatin1String("dub table")) {
        auto dub = std::make_unique<DubTableWidget>(m_window.get());
        for (int r = 0; r < 2; ++r) {
            srtrow::srt_row row;
            row.row = r;
            row.start = QStringLiteral("00:00:0%1,000").arg(r + 1);
            row.end = QStringLiteral("00:00:0%1,900").arg(r + 1);
            // Only the cell under test gets the starting text. Row 1 is filler that gives "leave"
            // another cell to click.
            row.text = r == 0 && column == 0 ? before : QStringLiteral("other");
            row.translation = r == 0 && column == 1 ? before : QStringLiteral("其他");
            row.has_dub_keys = true;
            dub->add_data(row);
        }
        table = std::move(dub);
    } else {
        auto sub = std::make_unique<SubTableWidget>(m_window.get());
        for (int r = 0; r < 2; ++r)
            sub->add_data(QStringLiteral("00:00:0%1,000").arg(r + 1), QStringLiteral("00:00:0%1,900").arg(r + 1),
                          r == 0 && column == 2 ? before : QStringLiteral("other"),
                          r == 0 && column == 3 ? before : QStringLiteral("其他"));
        table = std::move(sub);
    }
    m_window->show();
    table->resize(1000, 400);
    table->show();
    QVERIFY(QTest::qWaitForWindowExposed(table.get()));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    table->fit_all_rows();
    // Created after the rows are filled, so signals from loading them are not counted.
    QSignalSpy edits(table.get(), &TextSearchTable::upedit_bus);

    // The cell clicked, then F2, the view's edit key.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(0, column)).center());
    QTest::keyClick(table.get(), Qt::Key_F2);
    auto *editor = table->viewport()->findChild<QPlainTextEdit *>();
    QVERIFY(editor);
    QTRY_VERIFY(editor->hasFocus());
    // Every line of the cue is in the editor, as lines.
    QCOMPARE(editor->toPlainText(), before);
    // Typed text must append wherever the editor first put its caret or selection.
    editor->moveCursor(QTextCursor::End);
    for (const QString &key : keys.split(u'|')) {
        if (key.startsWith(QLatin1String("t:")))
            QTest::keyClicks(editor, key.mid(2));
        else if (key == QLatin1String("enter"))
            QTest::keyClick(editor, Qt::Key_Return);
        else if (key == QLatin1String("shift-enter"))
            QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
        else if (key == QLatin1String("ctrl-enter"))
            QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
        else if (key == QLatin1String("esc"))
            QTest::keyClick(editor, Qt::Key_Escape);
        else if (key == QLatin1String("leave"))
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                              table->visualItemRect(table->item(1, column)).center());
    }
    // The editor is removed through the event loop, so this has to wait; a script that failed to
    // end the edit would time out here.
    QTRY_VERIFY(table->viewport()->findChildren<QPlainTextEdit *>().isEmpty());
    QCOMPARE(table->item(0, column)->text(), after);
    // A changed cell is announced once, however many keys and line breaks went into it.
    QCOMPARE(edits.size(), after == before ? 0 : 1);
}

QTEST_MAIN(TestTextCells)
#include "tst_textcells.moc"
