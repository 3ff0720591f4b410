/*
 * Drives the kit widgets in-process, one slot per behaviour, by calling their setters, sending
 * synthetic mouse, key, wheel and help events, and reading back state and signal counts. The slots
 * share no members: each builds its own widgets and drops them on return. Modal boxes block in
 * exec(), so their input is queued on timers beforehand and what the timer sees is stored in
 * locals for checks afterwards. A slot ending in _data fills the table from which Qt Test runs the
 * slot of the same name once per row.
 */
#include "kit/combobox.h"
#include "kit/dropdownbutton.h"
#include "kit/infobar.h"
#include "kit/label.h"
#include "kit/lineedit.h"
#include "kit/messagebox.h"
#include "kit/messageboxbase.h"
#include "kit/pivot.h"
#include "kit/progressring.h"
#include "kit/pushbutton.h"
#include "kit/roundmenu.h"
#include "kit/slider.h"
#include "kit/switchbutton.h"
#include "kit/tablewidget.h"

#include <QAbstractAnimation>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QToolTip>
#include <QPointer>
#include <QTest>

#include <memory>

class TestWidgets : public QObject {
    Q_OBJECT
private slots:
    // Follows one box from empty to reselected: with no items a set text is shown while the index
    // stays -1, and the first item added takes over as index 0.
    void comboIndexRules()
    {
        kit::ComboBox box;
        box.setText(QStringLiteral("请选择"));
        QCOMPARE(box.text(), QStringLiteral("请选择"));
        QCOMPARE(box.currentIndex(), -1);
        // Attached before the first addItem, so the automatic selection of row 0 is counted as
        // well.
        QSignalSpy changed(&box, &kit::ComboBox::currentIndexChanged);
        box.addItem(QStringLiteral("中文"), QVariant(QStringLiteral("zh")));
        box.addItem(QStringLiteral("英语"), QVariant(QStringLiteral("en")));
        QCOMPARE(box.currentIndex(), 0);  // first added becomes current, and is reported
        QCOMPARE(changed.count(), 1);
        // With two rows, both 5 and -1 are out of range: neither moves the index nor emits, so the
        // count stays at 1.
        box.setCurrentIndex(5);
        box.setCurrentIndex(-1);
        QCOMPARE(box.currentIndex(), 0);
        QCOMPARE(changed.count(), 1);
        box.setCurrentIndex(1);  // a change made by the program is reported too
        QCOMPARE(changed.count(), 2);
        QCOMPARE(box.currentData().toString(), QStringLiteral("en"));
        QCOMPARE(box.text(), QStringLiteral("英语"));
        QCOMPARE(box.findData(QStringLiteral("zh")), 0);
        // Row 1 is current when row 0 goes, so the same item stays selected and its index slides
        // from 1 to 0.
        box.removeItem(0);
        QCOMPARE(box.currentIndex(), 0);
        QCOMPARE(box.currentText(), QStringLiteral("英语"));
    }

    void comboPopupChoosesFromCode()
    {
        kit::ComboBox box;
        box.addItems({QStringLiteral("a"), QStringLiteral("b")});
        box.show();
        box.showPopup();
        QVERIFY(box.popupMenu() && box.popupMenu()->isVisible());
        QSignalSpy activated(&box, &kit::ComboBox::activated);
        // Triggering the second action stands in for a click on it: the index becomes 1 and
        // activated is emitted once.
        box.popupMenu()->actions().at(1)->trigger();
        QCOMPARE(box.currentIndex(), 1);
        QCOMPARE(activated.count(), 1);
    }

    void dropDownOpensMenuFromCode()
    {
        kit::DropDownPushButton button(QStringLiteral("导出"));
        auto *menu = new kit::RoundMenu(&button);
        menu->setItemHeight(38);
        menu->addAction(new kit::Action(QStringLiteral("srt 格式"), menu));
        button.setMenu(menu);
        button.show();
        button.showMenu();
        QVERIFY(menu->isVisible());
        QCOMPARE(menu->itemHeight(), 38);
        // Hidden between the two openings, so the second visibility check can only pass through
        // the click and not through the earlier showMenu().
        menu->hide();
        QTest::mouseClick(&button, Qt::LeftButton);
        QVERIFY(menu->isVisible());
        menu->hide();
    }

    // Runs two boxes in turn over one window, each in its own scope so that the first is destroyed
    // before the second opens.
    void messageBoxBaseAcceptEscAndMask()
    {
        QWidget window;
        window.resize(900, 600);
        window.show();
        {
            kit::MessageBoxBase box(&window);
            // exec() does not return until the box ends, so the click has to be queued first; the
            // zero delay timer fires inside the loop that exec() runs.
            QTimer::singleShot(0, box.yesButton, [&box] { QTest::mouseClick(box.yesButton, Qt::LeftButton); });
            // 2 is neither Accepted (1) nor Rejected (0), so if the click has no effect the
            // comparison below fails after three seconds instead of waiting forever.
            QTimer::singleShot(3000, &box, [&box] { box.done(2); });
            QCOMPARE(box.exec(), int(QDialog::Accepted));
        }
        {
            kit::MessageBoxBase box(&window);
            QRect maskRect;
            bool openAfterMaskClick = false;
            // Capturing locals by reference works because exec() returns before they leave scope.
            // The order matters: the geometry and the visibility after the mask click must be read
            // before Escape closes the box.
            QTimer::singleShot(0, &box, [&] {
                maskRect = box.geometry();
                // (5, 5) lies in the corner of the mask, away from the buttons. The click must
                // leave the box open; only the Escape that follows rejects it.
                QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, 5));
                openAfterMaskClick = box.isVisible();
                QTest::keyClick(&box, Qt::Key_Escape);
            });
            QTimer::singleShot(3000, &box, [&box] { box.done(2); });  // keeps a fault from hanging the run
            QCOMPARE(box.exec(), int(QDialog::Rejected));
            QCOMPARE(maskRect, window.rect());  // the mask covers the window
            QVERIFY(openAfterMaskClick);
        }
    }

    // Box and bar show their texts as written; only a caller's own formatted content is rich.
    void boxAndBarShowTextsAsWritten()
    {
        QWidget window;
        window.resize(900, 600);
        window.show();
        // Mixes a link, an image and a bare "a<b c>d", so a label that interpreted the text as
        // rich would not show it as written.
        const QString markup = QStringLiteral("<a href='https://x/'>CLICK</a><img src=/local.png> a<b c>d");
        {
            kit::MessageBox box(QStringLiteral("<b>名.mp4"), markup, &window);
            bool plainWhileShown = false;
            QTimer::singleShot(0, box.yesButton, [&] {
                // Stored rather than asserted here, because a failing QVERIFY would only return
                // from the lambda and leave exec() running without the click.
                plainWhileShown = box.contentLabel->textFormat() == Qt::PlainText &&
                                  box.titleLabel->textFormat() == Qt::PlainText && !box.contentLabel->openExternalLinks();
                QTest::mouseClick(box.yesButton, Qt::LeftButton);
            });
            QTimer::singleShot(3000, &box, [&box] { box.done(2); });
            QCOMPARE(box.exec(), int(QDialog::Accepted));
            QVERIFY(plainWhileShown);
            QCOMPARE(box.contentLabel->text(), markup);
            // The format and link opening switch together: RichText turns external links on, and
            // going back from it turns them off again.
            box.setContentTextFormat(Qt::RichText);
            QCOMPARE(box.contentLabel->textFormat(), Qt::RichText);
            QVERIFY(box.contentLabel->openExternalLinks());
            box.setContentTextFormat(Qt::AutoText);  // no guessing from the text
            QCOMPARE(box.contentLabel->textFormat(), Qt::PlainText);
            QVERIFY(!box.contentLabel->openExternalLinks());
        }
        kit::InfoBar *bar = kit::InfoBar::error(QStringLiteral("<b>t</b>"), markup, Qt::Horizontal, true, -1,
                                                kit::InfoBarPosition::TOP, &window);
        // Both labels are looked up by object name, so renaming them in the bar makes findChild
        // return null and the check below fail.
        auto *title = bar->findChild<QLabel *>(QStringLiteral("titleLabel"));
        auto *content = bar->findChild<QLabel *>(QStringLiteral("contentLabel"));
        QVERIFY(title && content);
        QCOMPARE(title->textFormat(), Qt::PlainText);
        QCOMPARE(content->textFormat(), Qt::PlainText);
        QCOMPARE(content->text(), markup);
        bar->setContentTextFormat(Qt::RichText);
        QCOMPARE(content->textFormat(), Qt::RichText);
        delete bar;
    }

    // Crosses a box with and without an input field with two keys: Escape must reject and Return
    // must accept in both. Column names and types have to match the QFETCH lines of the test.
    void maskDialogTakesTheKeyboard_data()
    {
        QTest::addColumn<bool>("withInput");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::newRow("message, Esc") << false << int(Qt::Key_Escape) << int(QDialog::Rejected);
        QTest::newRow("message, Enter") << false << int(Qt::Key_Return) << int(QDialog::Accepted);
        QTest::newRow("input, Esc") << true << int(Qt::Key_Escape) << int(QDialog::Rejected);
        QTest::newRow("input, Enter") << true << int(Qt::Key_Return) << int(QDialog::Accepted);
    }

    // Keys reach the window's focus widget, as the window system delivers them: the dialog must
    // have taken the focus from the widget behind its mask, and gives it back when it closes.
    void maskDialogTakesTheKeyboard()
    {
        QFETCH(bool, withInput);
        QFETCH(int, key);
        QFETCH(int, result);
        QWidget window;
        window.resize(900, 600);
        auto *behind = new QLineEdit(&window);
        window.show();
        window.activateWindow();
        // Focus and key delivery depend on the window being active, and activation is
        // asynchronous, so the test waits before it sets the focus.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        behind->setFocus();
        QCOMPARE(window.focusWidget(), behind);

        kit::MessageBoxBase box(&window);
        QLineEdit *input = nullptr;
        if (withInput) {
            // Added before exec(), so the field already exists when the box chooses what to focus.
            input = new QLineEdit(box.widget);
            box.viewLayout->addWidget(input);
        }
        QWidget *focusWhileShown = nullptr;
        QTimer::singleShot(0, &box, [&] {
            // Read before the key is sent, since the key closes the box and the focus then returns
            // to the field behind.
            focusWhileShown = window.focusWidget();
            // Sent to the window handle and not to a widget, so Qt itself routes it to the focus
            // widget. Sending it to the box directly would pass even if the box never took the
            // focus.
            QTest::keyClick(window.windowHandle(), Qt::Key(key));
        });
        QTimer::singleShot(3000, &box, [&box] { box.done(2); });  // keeps a fault from hanging the run
        QCOMPARE(box.exec(), result);
        // The input field has the focus if there is one, otherwise the box itself. The casts give
        // both branches of the conditional one pointer type.
        QCOMPARE(focusWhileShown, withInput ? static_cast<QWidget *>(input) : static_cast<QWidget *>(&box));
        QVERIFY(behind->text().isEmpty());
        QCOMPARE(window.focusWidget(), behind);
    }

    // Covers both ways a bar goes: by its 200 ms duration, and by its close button. QPointer turns
    // null only on destruction, so a bar that was merely hidden would fail.
    void infoBarClosesAfterDuration()
    {
        QWidget window;
        window.resize(600, 400);
        window.show();
        QPointer<kit::InfoBar> bar = kit::InfoBar::success(QString(), QStringLiteral("完成"), Qt::Horizontal, true, 200,
                                                           kit::InfoBarPosition::TOP, &window);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->y(), 24);
        // Centred horizontally and 24 pixels below the top edge: a bar 200 wide would stand at x =
        // (600 - 200) / 2 = 200.
        QCOMPARE(bar->x(), (600 - bar->width()) / 2);
        QTRY_VERIFY_WITH_TIMEOUT(!bar, 2000);
        QPointer<kit::InfoBar> closable = kit::InfoBar::error(QString(), QStringLiteral("x"), Qt::Horizontal, true, -1,
                                                              kit::InfoBarPosition::TOP, &window);
        QTest::mouseClick(closable->closeButton, Qt::LeftButton);
        QTRY_VERIFY(!closable);
    }

    // Enum values travel as int, a type the test table handles directly, and are cast back in the
    // test.
    void infoBarsStackWithoutCovering_data()
    {
        QTest::addColumn<int>("position");
        QTest::newRow("top") << int(kit::InfoBarPosition::TOP);
        QTest::newRow("bottom right") << int(kit::InfoBarPosition::BOTTOM_RIGHT);
    }

    // Toasts that come while others are shown stand beside them, and close the gap when one goes;
    // the same message again replaces the one shown; a stack taller than the window drops its oldest.
    void infoBarsStackWithoutCovering()
    {
        QFETCH(int, position);
        const auto at = kit::InfoBarPosition(position);
        QWidget window;
        window.resize(800, 420);
        window.show();
        const auto bar = [&](const QString &text) {
            return QPointer<kit::InfoBar>(kit::InfoBar::warning(QString(), text, Qt::Horizontal, true, -1, at, &window));
        };
        // Compares each pair once, so three bars give three comparisons. It dereferences every
        // pointer, so callers must pass only bars that still exist.
        const auto apart = [](const QList<QPointer<kit::InfoBar>> &bars) {
            for (qsizetype i = 0; i < bars.size(); ++i)
                for (qsizetype j = i + 1; j < bars.size(); ++j)
                    if (bars[i]->geometry().intersects(bars[j]->geometry()))
                        return false;
            return true;
        };
        QPointer<kit::InfoBar> first = bar(QStringLiteral("以下片段没有配音音频，导出的视频中这些片段没有声音：第 3、7 行"));
        QPointer<kit::InfoBar> second = bar(QStringLiteral("文件已导出"));
        QPointer<kit::InfoBar> third = bar(QStringLiteral("已停止翻译"));
        QVERIFY(apart({first, second, third}));
        QVERIFY(window.rect().contains(third->geometry()));
        // Both positions are copied now, because closing the first bar destroys it and moves the
        // second. At the top the second must take over the first one's y; at the bottom its lower
        // edge must end 24 above the window's, at 396 of 420. The + 1 there is needed because
        // QRect::bottom() is one less than y plus height.
        const QPoint secondWas = second->pos();
        const QPoint firstWas = first->pos();

        first->closeButton->click();
        QTRY_VERIFY(!first);
        // The next one takes the place at the edge.
        if (at == kit::InfoBarPosition::TOP)
            QCOMPARE(second->y(), firstWas.y());
        else
            QCOMPARE(second->geometry().bottom() + 1, window.height() - 24);
        QVERIFY(second->pos() != secondWas);
        QVERIFY(apart({second, third}));

        // Same text as the second bar, which must therefore disappear, while the third one stays
        // and does not overlap the new one.
        QPointer<kit::InfoBar> again = bar(QStringLiteral("文件已导出"));
        QTRY_VERIFY(!second);
        QVERIFY(apart({third, again}));

        // Twelve more bars do not fit in a height of 420. The third bar is the oldest left by now,
        // so its removal shows that the stack drops from the old end.
        QList<QPointer<kit::InfoBar>> many;
        for (int i = 0; i < 12; ++i)
            many << bar(QStringLiteral("第 %1 条").arg(i));
        QTRY_VERIFY(!third);
        QList<QPointer<kit::InfoBar>> shown;
        // Some of the twelve may be gone already, so null and hidden entries are skipped before
        // apart() dereferences the rest. The newest must be among those left.
        for (const QPointer<kit::InfoBar> &b : std::as_const(many))
            if (b && b->isVisible())
                shown << b;
        QVERIFY(shown.contains(many.last()));
        QVERIFY(apart(shown));
        for (const QPointer<kit::InfoBar> &b : std::as_const(shown))
            QVERIFY2(window.rect().contains(b->geometry()), qPrintable(b->content()));
    }

    // Three cases at one field width: long text that is cut gets a tip, a single character that
    // fits gets none, and a cut password gets none because the tip would reveal it.
    void lineEditShowsCutTextAsTip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("password");
        QTest::addColumn<bool>("tip");
        const QString longText = QStringLiteral("（本地模型译）This is the first line of cue 1, which runs on and on");
        QTest::newRow("cut") << longText << false << true;
        QTest::newRow("fits") << QStringLiteral("短") << false << false;
        QTest::newRow("password never shown") << longText << true << false;
    }

    void lineEditShowsCutTextAsTip()
    {
        QFETCH(QString, text);
        QFETCH(bool, password);
        QFETCH(bool, tip);
        std::unique_ptr<kit::LineEdit> field;
        if (password)
            field = std::make_unique<kit::PasswordLineEdit>();
        else
            field = std::make_unique<kit::LineEdit>();
        field->setText(text);
        // 160 pixels is too narrow for the long text and wide enough for the single character,
        // which is what separates the first two rows.
        field->resize(160, 33);
        field->show();
        QVERIFY(QTest::qWaitForWindowExposed(field.get()));
        // The tooltip is shared by the whole application, so one left from an earlier row must be
        // gone before this row is judged.
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        const QPoint inside = field->rect().center();
        // Sending the help event directly replaces hovering and its delay. It carries the same
        // point twice, in field and in screen coordinates.
        QHelpEvent help(QEvent::ToolTip, inside, field->mapToGlobal(inside));
        QCoreApplication::sendEvent(field.get(), &help);
        if (tip) {
            QTRY_VERIFY(QToolTip::isVisible());
            QCOMPARE(QToolTip::text(), text);
        } else {
            // Another tooltip would be tolerated here; what must not appear is the field's own
            // text.
            QVERIFY(!QToolTip::isVisible() || QToolTip::text() != text);
        }
        QToolTip::hideText();
    }

    void sliderGroovePressReportsValue()
    {
        kit::Slider slider(Qt::Horizontal);
        slider.setRange(0, 1000);
        slider.resize(220, 24);
        slider.show();
        QSignalSpy clicked(&slider, &kit::Slider::clicked);
        // x = 110 is half of the 220 pixel width, so about 500 of 1000 is expected. One pixel is
        // worth roughly 4.5 units, so the tolerance of 10 allows about two pixels for the handle
        // and rounding.
        QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(110, 12));
        QCOMPARE(clicked.count(), 1);
        QVERIFY(qAbs(clicked.first().at(0).toInt() - 500) <= 10);
        QCOMPARE(slider.value(), clicked.first().at(0).toInt());
    }

    void switchTextsFollowState()
    {
        kit::SwitchButton sw;
        sw.setOnText(QStringLiteral("纯净下载"));
        sw.setOffText(QStringLiteral("纯净下载(失败时可开启)"));
        QCOMPARE(sw.text(), QStringLiteral("纯净下载(失败时可开启)"));
        QSignalSpy spy(&sw, &kit::SwitchButton::checkedChanged);
        // Given its hinted size first, so that the click 10 pixels from the left at half height
        // lands on the switch.
        sw.resize(sw.sizeHint());
        sw.show();
        QTest::mouseClick(&sw, Qt::LeftButton, {}, QPoint(10, sw.height() / 2));
        QCOMPARE(spy.count(), 1);
        QVERIFY(sw.isChecked());
        QCOMPARE(sw.text(), QStringLiteral("纯净下载"));
    }

    // Selecting by code and clicking differ: setCurrentItem emits the signal without running the
    // item's callback, which is why clicks is still only 1 after the first real click. An unknown
    // key is ignored, so the spy stays at 1 too.
    void pivotRoutesClicks()
    {
        kit::Pivot pivot;
        int clicks = 0;
        pivot.addItem(QStringLiteral("sound_my"), QStringLiteral("我的音色"), [&clicks] { ++clicks; });
        pivot.addItem(QStringLiteral("sound_list"), QStringLiteral("音色广场"));
        pivot.setItemFontSize(14);
        QSignalSpy spy(&pivot, &kit::PivotBase::currentItemChanged);
        pivot.setCurrentItem(QStringLiteral("sound_my"));
        pivot.setCurrentItem(QStringLiteral("missing"));
        QCOMPARE(spy.count(), 1);
        pivot.show();
        QTest::mouseClick(pivot.item(QStringLiteral("sound_my")), Qt::LeftButton);
        QCOMPARE(clicks, 1);  // also a click on the current item calls back
        QTest::mouseClick(pivot.item(QStringLiteral("sound_list")), Qt::LeftButton);
        QCOMPARE(pivot.currentRouteKey(), QStringLiteral("sound_list"));
        QVERIFY(pivot.item(QStringLiteral("sound_list"))->isChecked());
        QVERIFY(!pivot.item(QStringLiteral("sound_my"))->isChecked());
    }

    void tableSmoothingCanBeSwitchedOff()
    {
        kit::TableWidget table;
        table.setRowCount(200);
        table.setColumnCount(1);
        for (int r = 0; r < 200; ++r)
            table.setItem(r, 0, new QTableWidgetItem(QString::number(r)));
        table.resize(300, 200);
        table.show();
        table.setSmoothMode(kit::SmoothMode::NO_SMOOTH);
        // One wheel notch down, -120 in angle units with no pixel delta. It goes to the viewport,
        // where a scroll area receives its wheel events, and 200 rows in a 200 pixel high table
        // leave plenty to scroll.
        QWheelEvent wheel(QPointF(50, 50), table.viewport()->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(table.viewport(), &wheel);
        QVERIFY(table.verticalScrollBar()->value() > 0);  // moved at once, no animation pending
    }

    // A spinner kept hidden between waits costs no frames; shown, it turns; stopped, it stays still.
    void spinnerAnimatesOnlyWhileShown()
    {
        QWidget page;
        auto *ring = new kit::IndeterminateProgressRing(&page);
        auto *animation = ring->findChild<QAbstractAnimation *>();
        QVERIFY(animation);
        QVERIFY(ring->isSpinning());
        QCOMPARE(animation->state(), QAbstractAnimation::Stopped);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(animation->state(), QAbstractAnimation::Running);
        // The angle changes only as animation ticks arrive through the event loop, so it is polled
        // and not read once.
        QTRY_VERIFY(ring->angle() != 0);
        page.hide();
        QVERIFY(ring->isSpinning());
        QCOMPARE(animation->state(), QAbstractAnimation::Stopped);
        // Stopped while hidden, so showing the page again must not revive the animation; start()
        // on the visible ring then runs it at once.
        ring->stop();
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(!ring->isSpinning());
        QCOMPARE(animation->state(), QAbstractAnimation::Stopped);
        ring->start();
        QCOMPARE(animation->state(), QAbstractAnimation::Running);
    }
};

QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
