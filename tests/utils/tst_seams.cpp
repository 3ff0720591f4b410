/*
 * Checks the replaceable services of the program: file dialogs, colour dialog, clock and message
 * sink. Each has an accessor returning the object in force, and a scope object swaps in a
 * replacement until it ends. The tests first run checkScopes on the accessor with two fakes.
 * Except for the sink, they then put one fake in force and call through the normal functions to
 * see its answer.
 */
#include "support/seamfakes.h"
#include "utils/messages/message.h"

#include "kit/messagebox.h"

#include <QTest>

namespace {

// Scopes put their replacement in force and, ending, give back the one before, so they nest.
template <class Interface>
void checkScopes(Interface &(*current)(), Interface &first, Interface &second)
{
    // Objects are told apart by address, so the one in force at the start is remembered and must
    // be the same object again at the end, not merely an equal one.
    Interface *real = &current();
    {
        ScopedSeam<Interface> outer(first);
        QCOMPARE(&current(), &first);
        {
            ScopedSeam<Interface> inner(second);
            QCOMPARE(&current(), &second);
        }
        QCOMPARE(&current(), &first);
    }
    QCOMPARE(&current(), real);
}

class CountingSink final : public MessageSink {
public:
    // The sinks are compared by address and no message box is run through them, so the returned
    // number plays no part in the checks.
    int exec(kit::MessageBox &) override { return 7; }
};

}  // namespace

class TestSeams : public QObject {
    Q_OBJECT
private slots:
    void fileDialogs_()
    {
        seamfakes::AnsweringFileDialogs first, second;
        // The casts are needed for the template to compile: the accessor gives FileDialogs as the
        // interface type, and an uncast fake would give its own class, leaving two different
        // answers for one parameter.
        checkScopes(&fileDialogs, static_cast<FileDialogs &>(first), static_cast<FileDialogs &>(second));
        // A failed check inside checkScopes leaves only that helper, so the test has to ask for
        // itself and stop.
        if (QTest::currentTestFailed())
            return;
        first.answer = {QStringLiteral("/tmp/a.srt")};
        ScopedFileDialogs scope(first);
        QCOMPARE(fileDialogs().getSaveFileName(nullptr, QStringLiteral("导出字幕文件"), QStringLiteral("/tmp/x.srt"),
                                               QStringLiteral("SRT Files (*.srt)")),
                 QStringLiteral("/tmp/a.srt"));
        QCOMPARE(first.asked.size(), 1);
        QCOMPARE(first.asked.first().caption, QStringLiteral("导出字幕文件"));
    }

    void colorDialog_()
    {
        seamfakes::AnsweringColorDialog first, second;
        checkScopes(&colorDialog, static_cast<ColorDialog &>(first), static_cast<ColorDialog &>(second));
        if (QTest::currentTestFailed())
            return;
        first.answer = QColor(1, 2, 3, 4);
        ScopedColorDialog scope(first);
        QCOMPARE(colorDialog().getColor(Qt::white, nullptr, QStringLiteral("选择字体颜色"),
                                        QColorDialog::ShowAlphaChannel),
                 QColor(1, 2, 3, 4));
        QCOMPARE(first.lastOptions, QColorDialog::ColorDialogOptions(QColorDialog::ShowAlphaChannel));
    }

    void clock_()
    {
        const auto systemNow = [] { return QDateTime::currentMSecsSinceEpoch() / 1000.0; };
        // The real clock is compared with a tolerance of 5 seconds, since time passes between the
        // two calls.
        QVERIFY(qAbs(unix_time() - systemNow()) < 5);
        seamfakes::FixedClock first(1700000000.25), second(1.5);
        checkScopes(&appClock, static_cast<Clock &>(first), static_cast<Clock &>(second));
        if (QTest::currentTestFailed())
            return;
        {
            ScopedClock scope(first);
            QCOMPARE(unix_time(), 1700000000.25);
            // The same moment in milliseconds: 1700000000.25 seconds times 1000 is 1700000000250.
            QCOMPARE(current_date_time(), QDateTime::fromMSecsSinceEpoch(1700000000250));
            first.at += std::chrono::microseconds(1);
            QCOMPARE(unix_time(), 1700000000.250001);
        }
        QVERIFY(qAbs(unix_time() - systemNow()) < 5);
    }

    // The message sink shares the installer; the older setter still restores the default.
    void messageSink_()
    {
        CountingSink first, second;
        checkScopes(&messageSink, static_cast<MessageSink &>(first), static_cast<MessageSink &>(second));
        if (QTest::currentTestFailed())
            return;
        MessageSink *real = &messageSink();
        setMessageSink(&first);
        QCOMPARE(&messageSink(), static_cast<MessageSink *>(&first));
        setMessageSink(nullptr);
        QCOMPARE(&messageSink(), real);
    }
};

QTEST_MAIN(TestSeams)
#include "tst_seams.moc"
