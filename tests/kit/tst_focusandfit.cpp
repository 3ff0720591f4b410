// Two things a keyboard user and a user without the default font meet in the kit: every control
// that takes the keyboard shows that it has it, in both themes, and a drop-down whose entry is
// longer than its room elides it and keeps the whole text in its tooltip.
#include "kit/checkbox.h"
#include "kit/colors.h"
#include "kit/combobox.h"
#include "kit/fluenticon.h"
#include "kit/lineedit.h"
#include "kit/messageboxbase.h"
#include "kit/pivot.h"
#include "kit/pushbutton.h"
#include "kit/slider.h"
#include "kit/theme.h"
#include "kit/toolbutton.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using Make = std::function<QWidget *(QWidget *parent)>;

// Pixels that differ between two grabs of the same widget.
int changedPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    int changed = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            changed += a.pixel(x, y) != b.pixel(x, y);
    return changed;
}

}  // namespace
Q_DECLARE_METATYPE(Make)

class TestFocusAndFit : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { kit::setTheme(kit::Theme::Light); }

    void focusIsVisible_data()
    {
        QTest::addColumn<Make>("make");
        QTest::addColumn<bool>("dark");
        const QList<std::pair<const char *, Make>> controls{
            {"push button", [](QWidget *p) -> QWidget * { return new kit::PushButton("确定", p); }},
            {"primary button", [](QWidget *p) -> QWidget * { return new kit::PrimaryPushButton("开始", p); }},
            {"transparent tool button",
             [](QWidget *p) -> QWidget * {
                 auto *b = new kit::TransparentToolButton(p);
                 b->setIcon(kit::FluentIcon::SEARCH);
                 b->setFocusPolicy(Qt::StrongFocus);
                 return b;
             }},
            {"line edit", [](QWidget *p) -> QWidget * { return new kit::LineEdit(p); }},
            {"check box", [](QWidget *p) -> QWidget * { return new kit::CheckBox("人声分离", p); }},
            {"combo box",
             [](QWidget *p) -> QWidget * {
                 auto *c = new kit::ComboBox(p);
                 c->addItems({"中文", "英语"});
                 return c;
             }},
            {"slider",
             [](QWidget *p) -> QWidget * {
                 auto *s = new kit::Slider(Qt::Horizontal, p);
                 s->setRange(0, 100);
                 s->setValue(40);
                 s->setFocusPolicy(Qt::StrongFocus);
                 return s;
             }},
        };
        for (const auto &[name, make] : controls) {
            QTest::newRow(qPrintable(QStringLiteral("%1, light").arg(name))) << make << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, dark").arg(name))) << make << true;
        }
    }
    // The control with the focus looks different from the same control without it.
    void focusIsVisible()
    {
        QFETCH(Make, make);
        QFETCH(bool, dark);
        kit::setTheme(dark ? kit::Theme::Dark : kit::Theme::Light);
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        auto *other = new kit::LineEdit(&window);
        QWidget *control = make(&window);
        layout->addWidget(control);
        layout->addWidget(other);
        window.resize(420, 60);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        other->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(other->hasFocus());
        const QImage without = control->grab().toImage();
        control->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(control->hasFocus());
        const QImage with = control->grab().toImage();
        QVERIFY2(changedPixels(without, with) > 20, "the focus leaves no visible mark");
    }

    // A tab item ("我的音色") reached by Tab shows its frame in either theme; a click leaves none.
    void pivotItemShowsKeyboardFocus()
    {
        for (const bool dark : {false, true}) {
            kit::setTheme(dark ? kit::Theme::Dark : kit::Theme::Light);
            QWidget window;
            auto *layout = new QHBoxLayout(&window);
            auto *other = new kit::LineEdit(&window);
            auto *pivot = new kit::Pivot(&window);
            pivot->addItem("sound_my", "我的音色", {});
            pivot->addItem("sound_list", "音色广场", {});
            pivot->setCurrentItem("sound_my");
            layout->addWidget(other);
            layout->addWidget(pivot);
            window.resize(420, 60);
            window.show();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            auto *item = pivot->findChildren<QAbstractButton *>().value(0);
            QVERIFY(item);
            other->setFocus(Qt::MouseFocusReason);
            QTRY_VERIFY(other->hasFocus());
            const QImage without = item->grab().toImage();
            QTest::keyClick(other, Qt::Key_Tab);
            QTRY_VERIFY(item->hasFocus());
            QVERIFY2(changedPixels(without, item->grab().toImage()) > 20, dark ? "dark" : "light");
        }
    }

    // Tab and Shift+Tab go round the dialog's own controls, through its real modal run: none
    // reaches the page under the mask, where a mark could not be seen and Esc would not close.
    void tabStaysInTheDialog()
    {
        QWidget window;
        window.resize(900, 600);
        auto *behind = new kit::LineEdit(&window);
        auto *behindButton = new kit::PushButton("页面按钮", &window);
        behindButton->move(0, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        behind->setFocus();

        kit::MessageBoxBase box(&window);
        auto *input = new kit::LineEdit(box.widget);
        box.viewLayout->addWidget(input);
        QStringList visited;
        bool stayed = true;
        QTimer::singleShot(0, &box, [&] {
            for (int i = 0; i < 8; ++i) {
                QTest::keyClick(window.windowHandle(), i < 4 ? Qt::Key_Tab : Qt::Key_Backtab);
                QWidget *now = window.focusWidget();
                stayed = stayed && now && box.isAncestorOf(now);
                visited << (now ? now->metaObject()->className() : "none");
            }
            QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
        });
        QTimer::singleShot(3000, &box, [&box] { box.done(2); });  // keeps a fault from hanging the run
        QCOMPARE(box.exec(), int(QDialog::Rejected));
        QVERIFY2(stayed, qPrintable(visited.join(", ")));
        QVERIFY(visited.contains("kit::PrimaryPushButton"));
        QVERIFY(visited.contains("kit::LineEdit"));
    }

    // Given the room for its longest entry where the layout has it; given less, the entry is elided
    // and the tooltip holds all of it. A tooltip the owner set stays.
    void longEntryFitsOrElides()
    {
        kit::ComboBox box;
        const QString longest = QStringLiteral("微软雅黑（未安装，以 Noto Sans CJK SC 代替）");
        box.addItems({QStringLiteral("宋体"), longest});
        box.setCurrentIndex(1);
        QVERIFY(box.sizeHint().width() >= box.fontMetrics().horizontalAdvance(longest) + 41);
        box.resize(box.sizeHint());
        box.show();
        QCOMPARE(box.shownText(), longest);
        QCOMPARE(box.toolTip(), QString());

        box.resize(160, box.height());
        QVERIFY(box.shownText() != longest);
        QVERIFY(box.shownText().endsWith(QChar(0x2026)));
        QCOMPARE(box.toolTip(), longest);
        QCOMPARE(box.currentText(), longest);  // only the drawing is shortened

        box.setCurrentIndex(0);
        QCOMPARE(box.shownText(), QStringLiteral("宋体"));
        QCOMPARE(box.toolTip(), QString());

        box.setToolTip(QStringLiteral("字幕字体"));
        box.setCurrentIndex(1);
        QCOMPARE(box.toolTip(), QStringLiteral("字幕字体"));
    }
};

QTEST_MAIN(TestFocusAndFit)
#include "tst_focusandfit.moc"
