/*
 * Tests when `_start_check_result` warns about slow CPU inference: not at all on the "cuda"
 * backend, and once per editor on "cpu". The tests steer it through the shared `appglobal`, while
 * a fake message sink supplies the user's answer and counts the questions.
 */
#include "component/veskbase.h"
#include "config/appglobal.h"
#include "support/seamfakes.h"

#include <QMainWindow>
#include <QTest>

class TestVeskBase : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void gpuBackendNeverAsks();
    void cpuBackendAsksOncePerEditor_data();
    void cpuBackendAsksOncePerEditor();

private:
    // Built with the test object, after QTEST_MAIN has created the application that widgets
    // require.
    QMainWindow window;
};

void TestVeskBase::init()
{
    appglobal.app_self = &window;
}

void TestVeskBase::cleanup()
{
    // Qt Test runs cleanup after each test function and data row, even a failed one, so neither
    // the window pointer nor "cuda" leaks into the next.
    appglobal.app_self = nullptr;
    appglobal.backend = QStringLiteral("cpu");
}

void TestVeskBase::gpuBackendNeverAsks()
{
    appglobal.backend = QStringLiteral("cuda");
    // Declared before the scope object, so the sink outlives its registration.
    seamfakes::AnsweringMessageSink sink(0);
    const ScopedMessageSink scope(sink);
    VeskBaseQiwdget editor;
    QVERIFY(editor._start_check_result());
    QVERIFY(editor._start_check_result({{QStringLiteral("vid"), QStringLiteral("x")}}));
    QCOMPARE(sink.runs, 0);
}

void TestVeskBase::cpuBackendAsksOncePerEditor_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("continue") << 1;
    QTest::newRow("cancel") << 0;
}

void TestVeskBase::cpuBackendAsksOncePerEditor()
{
    QFETCH(int, answer);
    appglobal.backend = QStringLiteral("cpu");
    seamfakes::AnsweringMessageSink sink(answer);
    const ScopedMessageSink scope(sink);

    VeskBaseQiwdget first;
    QCOMPARE(first._start_check_result(), answer == 1);
    QCOMPARE(sink.runs, 1);
    QCOMPARE(sink.content, QStringLiteral("当前设备没有英伟达显卡，将尝试使用CPU推理，CPU推理过程较慢。"));
    QCOMPARE(sink.yes, QStringLiteral("继续"));
    QCOMPARE(sink.cancel, QStringLiteral("取消"));
    QVERIFY(!sink.danger);
    // Later starts in the same editor go ahead without asking, also after a cancel.
    QVERIFY(first._start_check_result());
    QCOMPARE(sink.runs, 1);

    VeskBaseQiwdget second;  // the next opened draft warns again
    // The result follows the answer again, so having asked is remembered per editor and not
    // globally.
    QCOMPARE(second._start_check_result(), answer == 1);
    QCOMPARE(sink.runs, 2);
}

QTEST_MAIN(TestVeskBase)
#include "tst_veskbase.moc"
