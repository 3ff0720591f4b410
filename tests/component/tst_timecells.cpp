#include "component/tables/subtablewidget.h"
#include "component/tables/timecelldelegate.h"
#include "support/mainwindowstandin.h"

#include "kit/infobar.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

// The start and end cells of the subtitle grid (the transcription and subtitle editors') take a time, typed as the user types
// it, and keep their old value otherwise, saying why: no "EDIT-RO,000 --> …" is ever saved.
class TestTimeCells : public QObject {
    Q_OBJECT
private slots:
    void init() { m_window = std::make_unique<testsupport::MainWindowStandIn>(); }
    void cleanup() { m_window.reset(); }
    void typedTimes_data();
    void typedTimes();

private:
    QStringList toasts() const
    {
        QStringList texts;
        for (const kit::InfoBar *bar : m_window->findChildren<kit::InfoBar *>())
            texts << bar->content();
        return texts;
    }
    std::unique_ptr<testsupport::MainWindowStandIn> m_window;
};

void TestTimeCells::typedTimes_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");  // empty: the old value stays and the user is told
    QTest::newRow("a time") << 0 << "00:01:02,500" << "00:01:02,500";
    QTest::newRow("the same time") << 0 << "00:00:01,000" << "00:00:01,000";
    QTest::newRow("a time with a point") << 1 << " 0:01:02.5 " << "00:01:02,500";
    QTest::newRow("minutes and seconds") << 0 << "01:02.500" << "00:01:02,500";
    QTest::newRow("a word") << 0 << "EDIT-RO" << "";
    QTest::newRow("nothing") << 1 << "" << "";
    QTest::newRow("a time and more") << 1 << "00:00:01,000 --> 00:00:02,000" << "";
}

void TestTimeCells::typedTimes()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    auto grid = std::make_unique<SubTableWidget>(m_window.get());
    grid->add_data(QStringLiteral("00:00:01,000"), QStringLiteral("00:00:02,000"), QStringLiteral("你好"));
    const int timeColumn = column;
    const QString old = grid->item(0, timeColumn)->text();
    m_window->show();
    grid->resize(800, 300);
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    QSignalSpy changed(grid.get(), &QTableWidget::itemChanged);

    grid->editItem(grid->item(0, timeColumn));
    auto *editor = grid->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText(typed);
    QTest::keyClick(editor, Qt::Key_Return);
    // The view commits and closes the editor on its next turn of the event loop.
    QTRY_VERIFY(grid->viewport()->findChildren<QLineEdit *>().isEmpty());

    if (stored.isEmpty()) {
        QCOMPARE(grid->item(0, timeColumn)->text(), old);
        QCOMPARE(changed.size(), 0);
        QCOMPARE(toasts(), QStringList{TimeCellDelegate::refusal(typed.trimmed())});
    } else {
        QCOMPARE(grid->item(0, timeColumn)->text(), stored);
        QCOMPARE(changed.size(), stored == old ? 0 : 1);
        QVERIFY(toasts().isEmpty());
    }
}

QTEST_MAIN(TestTimeCells)
#include "tst_timecells.moc"
