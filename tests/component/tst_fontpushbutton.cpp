/*
 * Checks the sample button that shows a text colour on a background: its exact style sheet for
 * several colour pairs, and its fixed look, letter and size.
 */
#include "component/videoview/fontpushbutton.h"

#include <QTest>

class TestFontPushButton : public QObject {
    Q_OBJECT
private slots:
    void styleSheet_data()
    {
        QTest::addColumn<QString>("bg");
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("background");
        // A fully transparent background would leave white text with nothing behind it, so this
        // one value is swapped for a translucent grey.
        QTest::newRow("transparent quick style shows grey") << "rgba(0,0,0,0)" << "rgb(255,255,255)"
                                                           << "rgba(59,59,59,200)";
        QTest::newRow("black") << "rgb(0,0,0)" << "rgb(255,255,255)" << "rgb(0,0,0)";
        QTest::newRow("yellow") << "rgb(255,222,0)" << "rgb(0,0,0)" << "rgb(255,222,0)";
        // Only that exact text is the transparent quick style; other spellings go in as they are.
        QTest::newRow("spaced transparent") << "rgba(0, 0, 0, 0)" << "#ffffff" << "rgba(0, 0, 0, 0)";
        QTest::newRow("named transparent") << "transparent" << "#ffffff" << "transparent";
    }
    void styleSheet()
    {
        QFETCH(QString, bg);
        QFETCH(QString, color);
        QFETCH(QString, background);
        const FontPushButton swatch(nullptr, bg, color);
        // The whole sheet is compared, line breaks included, so a changed border or property order
        // fails here too.
        QCOMPARE(swatch.styleSheet(), QStringLiteral("border: 1px solid #eeeeee;\nborder-radius:5px;\ncolor:") + color +
                                          QStringLiteral(";\nbackground-color: ") + background + QStringLiteral(";\n"));
    }

    void boldTInAFixedSwatch()
    {
        // The parent is declared first, so the swatch is destroyed before it and detaches itself.
        // In the reverse order the parent would delete an object that lives on the stack.
        QWidget row;
        const FontPushButton swatch(&row, QStringLiteral("rgb(0,0,0)"), QStringLiteral("rgb(105,240,174)"));
        QCOMPARE(swatch.parentWidget(), &row);
        QCOMPARE(swatch.text(), QStringLiteral("T"));
        QVERIFY(swatch.font().bold());
        QCOMPARE(swatch.font().pointSize(), 11);
        QCOMPARE(swatch.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(swatch.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(swatch.minimumSize(), QSize(34, 30));
        QVERIFY(!swatch.isCheckable());
    }
};

QTEST_MAIN(TestFontPushButton)
#include "tst_fontpushbutton.moc"
