// The dubbing editor's form as designed, and what the editor makes of it when it is built.
#include "component/dubviewfixture.h"
#include "component/panels/dubpanel.h"
#include "component/steps/dubrunpresenter.h"
#include "support/formpart.h"
#include "component/tables/tablesearchbar.h"
#include "component/panels/dubpanel.h"
#include "component/dubpanelformtable.h"
#include "support/formcheck.h"
#include "support/screenshot.h"
#include "widgets/emptyview.h"

#include "kit/dropdownbutton.h"
#include "kit/spinbox.h"

#include <QBoxLayout>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

using namespace asrviewfixture;
using namespace dubviewfixture;

// Checks the dubbing forms in two layers: the generated Ui classes set up on bare host widgets,
// then complete editors built by the fixture from a record in a temporary folder. Both layers find
// parts by object name, so renaming a widget in a form breaks the lookups here. Each slot builds
// its own widgets or Session and passes nothing on to the next, so a slot can be run alone. Checks
// on visibility need an editor that has been shown, while checks on values work on one that has
// only been made.
class TestDubViewForm : public QObject {
    Q_OBJECT
private slots:
    void formHasItsWidgetsAndTexts()
    {
        using formcheck::Expected;
        QWidget host;
        Ui_DubViewForm form;
        form.setupUi(&host);
        // The helper returns a list of differences, so comparing with an empty list passes when
        // nothing differs and prints the entries when something does.
        QCOMPARE(formcheck::mismatches(host, {{"Form", "QWidget", "Form"},
                                              {"verticalLayout", "QVBoxLayout"},
                                              {"CardWidget_tables", "kit::CardWidget"},
                                              {"verticalLayout_2", "QVBoxLayout"}}),
                 QStringList());

        // The first host had no object name and took "Form" from the form. This one is named
        // beforehand, and setupUi must leave that name alone, since code that finds the widget by
        // its own name would otherwise lose it.
        QWidget named;
        named.setObjectName(QStringLiteral("kept"));
        Ui_DubViewForm again;
        again.setupUi(&named);
        QCOMPARE(named.objectName(), QStringLiteral("kept"));
    }

    // The dubbing panel's form, which the editors and the workbench share.
    void panelFormHasItsWidgetsAndTexts()
    {
        QWidget host;
        Ui_DubPanelForm form;
        form.setupUi(&host);
        QCOMPARE(formcheck::mismatches(host, dubpanelform::expected()), QStringList());

        // These are the values straight after setupUi, before any panel code has run. The weight
        // runs from 0.0 to 1.0 in steps of 0.1, so one decimal is enough to show each step, and it
        // starts at 0.6.
        QCOMPARE(form.stackedWidget_dub->currentWidget(), form.page_clone);
        QCOMPARE(form.DoubleSpinBox_dub_1->decimals(), 1);
        QCOMPARE(form.DoubleSpinBox_dub_1->minimum(), 0.0);
        QCOMPARE(form.DoubleSpinBox_dub_1->maximum(), 1.0);
        QCOMPARE(form.DoubleSpinBox_dub_1->singleStep(), 0.1);
        QCOMPARE(form.DoubleSpinBox_dub_1->value(), 0.6);
        QVERIFY(form.CheckBox_dub_1->isChecked());
        QVERIFY(!form.CheckBox_dub_2->isChecked() && !form.CheckBox_dub_3->isChecked());
        QCOMPARE(form.LineEdit_dub_1->placeholderText(), QStringLiteral("用愤怒的语气"));
        // The field has to start empty for the hint above to show, because a line edit hides its
        // placeholder once it holds text.
        QVERIFY(form.LineEdit_dub_1->isClearButtonEnabled() && form.LineEdit_dub_1->text().isEmpty());
        QCOMPARE(form.TransparentToolButton_3->toolTip(), QStringLiteral("搜索替换，按Ctrl+F快速调出替换框"));
        QCOMPARE(form.TransparentToolButton_dub_0->toolTip(), QStringLiteral("清除已上传的文件"));
        QCOMPARE(form.CardWidget_dub->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        // Equal minimum and maximum sizes pin the ring at 20 by 20, so the layout can neither
        // stretch nor squeeze it.
        QCOMPARE(form.ProgressRing_dub_1->minimumSize(), QSize(20, 20));
        QCOMPARE(form.ProgressRing_dub_1->maximumSize(), QSize(20, 20));
        QCOMPARE(form.VerticalSeparator->maximumSize(), QSize(2, 16));
    }

    // A new editor shows the options card with start and export and the busy indicator; the
    // rest waits for a mode, a run or the segments.
    void newEditorHidesWhatWaits()
    {
        Session s;
        // The editor must be on screen here: isVisible is false for every child of a window that
        // is not shown, which would fail the checks for visible parts and let the hidden ones pass
        // without proving anything.
        const auto view = makeShownEditor(s.main, dubRecord(s.tmp.filePath("d1")));
        QCOMPARE(view->objectName(), QStringLiteral("DubView"));
        QCOMPARE(formcheck::autoConnectedHooks(*view), QStringList());
        QVERIFY(testsupport::formPart<kit::PrimaryPushButton>(*view, "PrimaryPushButton_dub")->isVisible());
        QVERIFY(testsupport::formPart<kit::DropDownPushButton>(*view, "DropDownPushButton_dub_1")->isVisible());
        QVERIFY(emptyView(*view)->loading->isVisible());
        // The casts give the braced list one element type, which the loop needs. A part also
        // counts as hidden when only a parent of it is hidden, so this doesn't tell which widget
        // was switched off.
        for (QWidget *hidden : {static_cast<QWidget *>(testsupport::formPart<kit::CardWidget>(*view, "CardWidget_tables")), static_cast<QWidget *>(testsupport::formPart<QFrame>(*view, "frame_dub_runload")),
                                static_cast<QWidget *>(testsupport::formPart<kit::PushButton>(*view, "PushButton_dub_5")), static_cast<QWidget *>(testsupport::formPart<QStackedWidget>(*view, "stackedWidget_dub")),
                                static_cast<QWidget *>(testsupport::formPart<kit::TransparentToolButton>(*view, "TransparentToolButton_dub_9")),
                                static_cast<QWidget *>(testsupport::formPart<kit::TransparentToolButton>(*view, "TransparentToolButton_dub_10")),
                                static_cast<QWidget *>(testsupport::formPart<kit::CheckBox>(*view, "CheckBox_dub_2")), static_cast<QWidget *>(testsupport::formPart<kit::CheckBox>(*view, "CheckBox_dub_3")),
                                static_cast<QWidget *>(testsupport::formPart<kit::PushButton>(*view, "PushButton_dub_11")),
                                static_cast<QWidget *>(testsupport::formPart<kit::TransparentToolButton>(*view, "TransparentToolButton_3")),
                                static_cast<QWidget *>(view->findChild<TableSearchBar *>())})
            QVERIFY2(!hidden->isVisible(), qPrintable(hidden->objectName()));
        // The test creates no such folder itself; it has to exist once the record and its editor
        // have been made.
        QVERIFY(QFileInfo(s.tmp.filePath("d1/success_cut")).isDir());
        // Order from the top: options, search bar, table card, placeholder.
        const QVBoxLayout *column = testsupport::formPart<QVBoxLayout>(*view, "verticalLayout");
        // Hidden widgets keep their place in a layout, so the search bar and table card still hold
        // positions 1 and 2. Spacers count as items too, so adding one above would shift these
        // indexes.
        QCOMPARE(column->itemAt(0)->widget(), view->dub_panel());
        QCOMPARE(column->itemAt(1)->widget(), view->findChild<TableSearchBar *>());
        QCOMPARE(column->itemAt(2)->widget(), testsupport::formPart<kit::CardWidget>(*view, "CardWidget_tables"));
        QCOMPARE(column->itemAt(3)->widget(), emptyView(*view));

        // The menu comparisons cover order as well as content. A separator is also an action, so
        // it would show up in the list as an extra empty text.
        QStringList labels;
        for (const QAction *action : testsupport::formPart<kit::DropDownPushButton>(*view, "DropDownPushButton_dub_1")->menu()->actions())
            labels << action->text();
        QCOMPARE(labels, QStringList({".wav", ".mp3", ".m4a", ".flac", ".aac", ".wma", ".aiff", ".ogg"}));
        QStringList modes;
        for (const QAction *action : testsupport::formPart<kit::DropDownPushButton>(*view, "DropDownPushButton_dub_2")->menu()->actions())
            modes << action->text();
        QCOMPARE(modes, QStringList({"固定音色", "原声克隆", "分角色配音"}));
        QStringList emotions;
        for (const QAction *action : testsupport::formPart<kit::DropDownPushButton>(*view, "DropDownPushButton_dub_4")->menu()->actions())
            emotions << action->text();
        QCOMPARE(emotions, QStringList({"与音色情感相同", "使用参考音频情感", "使用文本情感控制"}));
    }

    // Two editors never share their records: one editor's weight leaves the next one's default.
    void editorsStartFromTheirOwnDefaults()
    {
        Session s;
        const auto first = makeEditor(s.main, dubRecord(s.tmp.filePath("a")));
        testsupport::formPart<kit::CompactDoubleSpinBox>(*first, "DoubleSpinBox_dub_1")->setValue(0.2);
        // Confirms that 0.2 really reached the first editor's settings; without this, the check on
        // the second editor would prove little.
        QCOMPARE(first->dub_panel()->emo_json().value("emotion_alpha").toDouble(), 0.2);
        // Built after the change and on the same main object, so a weight kept in shared state
        // would appear here as 0.2 instead of 0.6.
        const auto second = makeEditor(s.main, dubRecord(s.tmp.filePath("b")));
        QCOMPARE(second->dub_panel()->emo_json().value("emotion_alpha").toDouble(), 0.6);
    }

    // The editor's panel above its rows, in the light and the dark theme.
    void screenshotOfTheEditor()
    {
        // QSKIP leaves the function at once and reports the test as skipped, so an ordinary run
        // loads no segments and opens no window here.
        if (!testsupport::screenshotsWanted())
            QSKIP("no screenshot folder");
        Session s;
        const auto view = makeEditor(s.main, dubRecord(s.tmp.filePath("d")));
        // The subtitle file has to be on disk before the segments are loaded from it; its two
        // lines supply the rows below the panel.
        writeFile(s.tmp.filePath("talk.srt"), srtOf({"line 0", "line 1"}));
        loadSegments(*view, s.tmp.filePath("talk.srt"));
        view->dub_panel()->_select_voice_type(QStringLiteral("voice"), QStringLiteral("固定音色"));
        view->dub_panel()->_select_emo_type(2, QStringLiteral("使用参考音频情感"));
        s.main.window.show();
        view->show();
        // Waits for the window system to expose the window before any picture is taken; a timeout
        // fails the test here.
        QVERIFY(QTest::qWaitForWindowExposed(&s.main.window));
        testsupport::saveThemedScreenshots(*view, QStringLiteral("dubview-editor"));
    }
};

// Supplies main with an application object, which widgets need before they can be created, and
// runs the private slots in the order they are declared.
QTEST_MAIN(TestDubViewForm)
#include "tst_dubviewform.moc"
