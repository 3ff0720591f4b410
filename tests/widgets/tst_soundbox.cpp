/*
 * Drives the voice picker SoundBox, its panel and pick_voice() with a fake preview player, so
 * nothing is really played. init() puts three voices into the global voice_data and cleanup()
 * stops the preview and empties the list. The picker fills in its buttons some time after
 * construction, so tests wait for listed() before touching them, and run() then works the open
 * dialog from a timer while exec() blocks. Choices can arrive over the global soundSelectBus and
 * playback states come from the shared player_manager(), so a picker reacts to signals sent from
 * anywhere.
 */
#include "bus/signalbus.h"
#include "config/appglobal.h"
#include "config/voicesdata.h"
#include "support/fakepreviewplayer.h"
#include "support/formcheck.h"
#include "support/formpart.h"
#include "support/seamfakes.h"
#include "utils/media/soundplayermanager.h"
#include "utils/messages/dialogrunner.h"
#include "widgets/soundbox.h"
#include "widgets/soundboxview.h"
#include "widgets/soundselectbus.h"
#include "widgets/soundsplitpushbutton.h"

#include "kit/flowlayout.h"
#include "kit/fluenticon.h"
#include "kit/hyperlinklabel.h"
#include "kit/iconwidget.h"
#include "kit/label.h"
#include "kit/scrollarea.h"
#include "kit/theme.h"
#include "kit/toolbutton.h"

#include <QBoxLayout>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>

#include <functional>

using testsupport::formPart;

namespace {

// Set by the factory in initTestCase() when the player manager asks for its player. It is a plain
// pointer that owns nothing; the fake is handed a QObject parent.
testsupport::FakePreviewPlayer *g_player = nullptr;

// Builds a full voice record. The id also shifts add_time, so id 3 gives 1700000003 and records
// with different ids differ in two fields when whole maps are compared.
QVariantMap voice(int id, const QString &title, const QString &wav)
{
    return {{"id", id},     {"title", title}, {"content", QStringLiteral("你好，欢迎使用")},
            {"wavpath16k", wav}, {"fav", 0},       {"lang", 1},
            {"add_time", 1700000000 + id}};
}

// The ids run down from 3 to 1 while positions run up from 0 to 2, so no id equals its position.
// Position 1 holds id 2, and a test that picks by position would notice if an id were used
// instead.
QList<QVariantMap> threeVoices()
{
    return {voice(3, QStringLiteral("温柔女声"), "/voices/a.wav"), voice(2, QStringLiteral("沉稳男声"), "/voices/b.wav"),
            voice(1, QStringLiteral("童声"), "/voices/c.wav")};
}


// Reads the buttons from the layout, so they come in display order. An item of another class would
// show up as a null entry and not be skipped.
QList<SoundSplitPushButton *> buttons(const SoundBox &box)
{
    QList<SoundSplitPushButton *> out;
    const kit::FlowLayout *flow = box.SoundBoxView->FlowLayout;
    for (int i = 0; i < flow->count(); ++i)
        out << qobject_cast<SoundSplitPushButton *>(flow->itemAt(i)->widget());
    return out;
}

// Gives an empty name when the button's icon is not a FluentIcon, so a comparison with an expected
// name fails without a null access.
QString dropIcon(const SoundSplitPushButton *button)
{
    const auto *icon = dynamic_cast<const kit::FluentIcon *>(button->dropButton->kitIcon().fluent());
    return icon ? icon->name() : QString();
}

// The form part named "widget" holds the loading text and is hidden when the list has been built.
// isHidden() looks at the widget's own state and not at its parents', so this works for a box that
// has not been shown yet.
bool listed(const SoundBox &box) { return formPart<QWidget>(*box.SoundBoxView, "widget")->isHidden(); }

// Runs the picker modally; `act` works it once the run has begun.
void run(SoundBox &box, const std::function<void()> &act)
{
    // The zero timer waits for the event loop that exec() starts. `act` has to end with something
    // that closes the box, or exec() would not return. With the box as context, the call is
    // dropped if the box is destroyed first.
    QTimer::singleShot(0, &box, act);
    box.exec();
}

// Runs every dialog with `act` in place of the modal loop.
class ActingRunner final : public DialogRunner {
public:
    explicit ActingRunner(std::function<void(QDialog &)> act) : act(std::move(act)) {}
    // The dialog is never run modally; `act` clicks its widgets directly. The result is always 0,
    // the value of QDialog::Rejected, so a caller that still gets a voice must have read it from
    // the box and not from this result.
    int exec(QDialog &dialog) override
    {
        ++runs;
        act(dialog);
        return 0;
    }
    std::function<void(QDialog &)> act;
    int runs = 0;
};

}  // namespace

// init() and cleanup() run around each test slot, and again for each row of the data-driven one,
// so a test may change the voice list freely.
class TestSoundBox : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formMatchesItsTable();
    void formKeepsAGivenRootName();
    void dialogAndPanelAsBuilt();
    void placeholderThenOneButtonPerVoice();
    void emptyListShowsAnEmptyArea();
    void choiceClosesWithTheWholeRecord();
    void everyOtherEndKeepsNothingAndStopsThePreview_data();
    void everyOtherEndKeepsNothingAndStopsThePreview();
    void listeningFollowsThePlayer();
    void positionOutsideTheListIsIgnored();
    void listIsReadOnce();
    void releasedBeforeTheListBuildsNothing();
    void globalVoiceModeShowsTheChoice();
    void pickVoiceAsTheEditorsDo();

private:
    // Reached by the pickers through appglobal.app_self and used as their parent. It stays shown
    // across all the tests.
    QWidget m_window;
};

void TestSoundBox::initTestCase()
{
    // Installed before the first player_manager() call, which is what creates the player. The
    // check on g_player proves that the factory was really used.
    setPreviewPlayerFactory([](QObject *parent) { return g_player = new testsupport::FakePreviewPlayer(parent); });
    player_manager();
    QVERIFY(g_player);
    appglobal.app_self = &m_window;
    m_window.resize(1422, 880);
    m_window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    kit::setTheme(kit::Theme::Light);
}

void TestSoundBox::init() { voice_data.myvoicesList = threeVoices(); }

void TestSoundBox::cleanup()
{
    // The manager is shared by all the tests, so a sample left playing would reach the next one.
    player_manager().stop();
    voice_data.myvoicesList.clear();
}

void TestSoundBox::formMatchesItsTable()
{
    QWidget host;
    // Sets the form up on a bare widget, so what is checked here is the form alone, before the
    // panel changes its styles, icons or visibility.
    Ui_SoundBoxViewForm form;
    form.setupUi(&host);
    using formcheck::Expected;
    // A row holds the object name, the class and, where it matters, the text. Names and classes
    // are strings, so renaming a form part means changing its row too.
    const QList<Expected> table{
        {"Form", "QWidget", "Form"},
        {"verticalLayout", "QVBoxLayout"},
        {"horizontalLayout", "QHBoxLayout"},
        {"title", "kit::SubtitleLabel", "我的音色"},
        {"close_button", "kit::TransparentToolButton", ""},
        {"HorizontalSeparator", "kit::HorizontalSeparator"},
        {"frame", "QFrame"},
        {"verticalLayout_2", "QVBoxLayout"},
        {"horizontalLayout_2", "QHBoxLayout"},
        {"BodyLabel", "kit::BodyLabel", "参考音色:"},
        {"horizontalLayout_3", "QHBoxLayout"},
        {"IconWidget", "kit::IconWidget"},
        {"HyperlinkLabel", "kit::HyperlinkLabel", "发言人"},
        {"PushButton", "kit::PushButton", "设为全局统一音色"},
        {"HorizontalSeparator_2", "kit::HorizontalSeparator"},
        {"widget", "QWidget"},
        {"verticalLayout_3", "QVBoxLayout"},
        {"CaptionLabel", "kit::CaptionLabel", QString::fromUtf8("loading\u00b7\u00b7")},
        {"SmoothScrollArea", "kit::SmoothScrollArea"},
        {"scrollAreaWidgetContents_2", "QWidget"},
    };
    QCOMPARE(formcheck::mismatches(host, table), QStringList());
    QCOMPARE(host.size(), QSize(678, 481));

    // Nesting, in the order of the items.
    auto widgetsOf = [](const QLayout *layout) {
        // Names the items of a layout in order: a widget or nested layout by its object name, and
        // anything else as "spacer". This catches a part that exists but sits in the wrong place,
        // which the table does not express.
        QStringList names;
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem *item = layout->itemAt(i);
            names << (item->widget()   ? item->widget()->objectName()
                      : item->layout() ? item->layout()->objectName()
                                       : QStringLiteral("spacer"));
        }
        return names;
    };
    QCOMPARE(widgetsOf(form.verticalLayout),
             (QStringList{"horizontalLayout", "HorizontalSeparator", "frame", "widget", "SmoothScrollArea"}));
    QCOMPARE(widgetsOf(form.horizontalLayout), (QStringList{"title", "spacer", "close_button"}));
    QCOMPARE(widgetsOf(form.verticalLayout_2), (QStringList{"horizontalLayout_2", "HorizontalSeparator_2"}));
    QCOMPARE(widgetsOf(form.horizontalLayout_2),
             (QStringList{"BodyLabel", "horizontalLayout_3", "PushButton", "spacer"}));
    QCOMPARE(widgetsOf(form.horizontalLayout_3), (QStringList{"IconWidget", "HyperlinkLabel"}));
    QCOMPARE(widgetsOf(form.verticalLayout_3), QStringList{"CaptionLabel"});
    QCOMPARE(form.SmoothScrollArea->widget(), form.scrollAreaWidgetContents_2);
    // The form leaves the scroll contents without a layout; the voice buttons sit in the
    // FlowLayout that belongs to the panel.
    QCOMPARE(form.scrollAreaWidgetContents_2->layout(), nullptr);

    QCOMPARE(form.horizontalLayout->contentsMargins(), QMargins(9, 4, 9, 4));
    QCOMPARE(form.verticalLayout_2->contentsMargins(), QMargins(0, 0, 0, 0));
    QCOMPARE(form.horizontalLayout_2->contentsMargins(), QMargins(9, 0, 9, 0));
    QCOMPARE(form.horizontalLayout_2->spacing(), 9);
    QCOMPARE(form.horizontalLayout_3->contentsMargins(), QMargins(0, 0, 0, 0));
    QCOMPARE(form.horizontalLayout_3->spacing(), 3);
    QCOMPARE(form.title->sizePolicy(), QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed));
    QCOMPARE(form.title->font().family(), QStringLiteral("Microsoft YaHei"));
    QCOMPARE(form.title->font().pointSize(), 12);
    QVERIFY(form.title->font().bold());
    QCOMPARE(form.frame->frameShape(), QFrame::StyledPanel);
    QCOMPARE(form.frame->frameShadow(), QFrame::Raised);
    QCOMPARE(form.BodyLabel->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(form.widget->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(form.HyperlinkLabel->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(form.HyperlinkLabel->url().isEmpty());
    QCOMPARE(form.CaptionLabel->alignment(), Qt::AlignCenter);
    QVERIFY(form.SmoothScrollArea->widgetResizable());
    QCOMPARE(form.SmoothScrollArea->styleSheet(), QString());  // the owner sets it

    // Sizes that hold whatever room the panel gets.
    host.resize(1200, 700);
    // The layouts are applied when the widget is shown, so sizes are read only after the window is
    // exposed.
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(form.IconWidget->size(), QSize(13, 13));
    QCOMPARE(form.HorizontalSeparator->height(), 1);
    QCOMPARE(form.HorizontalSeparator_2->height(), 1);
    // Compared with the layout's inner rectangle, as the separator spans the width between the
    // margins and not the whole host.
    QCOMPARE(form.HorizontalSeparator->width(), form.verticalLayout->contentsRect().width());

    QCOMPARE(form.BodyLabel->textColor(), QColor(102, 102, 102));
    // The label must change its colour when the theme changes, without being built anew. The light
    // theme is put back for the slots that follow.
    kit::setTheme(kit::Theme::Dark);
    QCOMPARE(form.BodyLabel->textColor(), QColor(170, 170, 170));
    kit::setTheme(kit::Theme::Light);
}

void TestSoundBox::formKeepsAGivenRootName()
{
    QWidget host;
    // The host in the previous test had no name and became "Form". A name given beforehand has to
    // survive setupUi(), while the window title is set either way.
    host.setObjectName(QStringLiteral("panel"));
    Ui_SoundBoxViewForm form;
    form.setupUi(&host);
    QCOMPARE(host.objectName(), QStringLiteral("panel"));
    QCOMPARE(host.windowTitle(), QStringLiteral("Form"));
}

void TestSoundBox::dialogAndPanelAsBuilt()
{
    SoundBox box;
    QCOMPARE(box.objectName(), QStringLiteral("sound_box"));
    QVERIFY(box.isHidden());
    // No parent was passed to the constructor; it comes from appglobal.app_self, which is why
    // initTestCase() sets that first.
    QCOMPARE(box.parentWidget(), &m_window);
    QCOMPARE(box.maskColor(), QColor(0, 0, 0, 155));
    // Equal minimum and maximum sizes pin the card to 780 by 450 whatever the main window
    // measures.
    QCOMPARE(box.widget->minimumSize(), QSize(780, 450));
    QCOMPARE(box.widget->maximumSize(), QSize(780, 450));
    QVERIFY(box.buttonGroup->isHidden());
    QCOMPARE(box.vBoxLayout->contentsMargins(), QMargins(0, 0, 0, 0));
    QCOMPARE(box.viewLayout->contentsMargins(), QMargins(0, 0, 0, 0));
    QCOMPARE(box.viewLayout->indexOf(box.SoundBoxView), 0);
    QCOMPARE(box.SoundBoxView->objectName(), QStringLiteral("SoundBoxView"));
    QVERIFY(!box.SoundBoxView->allsound);
    QVERIFY(box.SoundBoxView->select_voice.isEmpty());
    QCOMPARE(formcheck::autoConnectedHooks(*box.SoundBoxView), QStringList());

    const auto *close = formPart<kit::TransparentToolButton>(*box.SoundBoxView, "close_button");
    const auto *closeIcon = dynamic_cast<const kit::FluentIcon *>(close->kitIcon().fluent());
    QVERIFY(closeIcon && *closeIcon == kit::FluentIcon::CLOSE);
    QCOMPARE(formPart<QScrollArea>(*box.SoundBoxView, "SmoothScrollArea")->styleSheet(),
             QStringLiteral("background-color: rgba(0, 0, 0, 0);border:none;"));
    // The microphone of the global-voice row is drawn in the theme colour.
    auto *mic = formPart<kit::IconWidget>(*box.SoundBoxView, "IconWidget");
    QVERIFY(mic->icon().fluent());
    // Both values of the first argument must give the same colour, so the icon keeps the
    // application's colour in either case and does not fall back to the invalid colour passed
    // here.
    QCOMPARE(mic->icon().fluent()->fillFor(false, QColor()), QColor(appglobal.color));
    QCOMPARE(mic->icon().fluent()->fillFor(true, QColor()), QColor(appglobal.color));
}

void TestSoundBox::placeholderThenOneButtonPerVoice()
{
    SoundBox box;
    box.show();
    // At first: the header, the separator and the placeholder only.
    QVERIFY(formPart<QFrame>(*box.SoundBoxView, "frame")->isHidden());
    QVERIFY(formPart<QWidget>(*box.SoundBoxView, "SmoothScrollArea")->isHidden());
    QVERIFY(!formPart<QWidget>(*box.SoundBoxView, "widget")->isHidden());
    QVERIFY(buttons(box).isEmpty());
    // Still empty after 200 ms: the list comes with a real delay and not merely in the next turn
    // of the event loop.
    QTest::qWait(200);
    QVERIFY(buttons(box).isEmpty());

    QTRY_VERIFY(listed(box));
    QVERIFY(!formPart<QWidget>(*box.SoundBoxView, "SmoothScrollArea")->isHidden());
    QVERIFY(formPart<QFrame>(*box.SoundBoxView, "frame")->isHidden());
    const QList<SoundSplitPushButton *> shown = buttons(box);
    QCOMPARE(shown.size(), 3);
    const QList<QVariantMap> voices = threeVoices();
    // Checks that the button, its position and its record agree at each index. soundindex is the
    // place in the list, while sounditem is the complete map that a choice later hands back.
    for (int i = 0; i < shown.size(); ++i) {
        QCOMPARE(shown[i]->text(), voices[i].value("title").toString());
        QCOMPARE(shown[i]->soundindex, i);
        QCOMPARE(shown[i]->wav_path, voices[i].value("wavpath16k").toString());
        QCOMPARE(shown[i]->sounditem, voices[i]);
        QCOMPARE(shown[i]->objectName(), QStringLiteral("SoundSplitPushButton"));
        QCOMPARE(dropIcon(shown[i]), QStringLiteral("HEADPHONE"));
        QVERIFY(!shown[i]->shitingstate);
        QCOMPARE(shown[i]->parentWidget(), formPart<QWidget>(*box.SoundBoxView, "scrollAreaWidgetContents_2"));
    }
    // The panel keeps its own list of the voices it built the buttons from; the read-once test
    // below relies on that.
    QCOMPARE(box.SoundBoxView->datalist, voices);
    // Painting must be on again after the buttons were added, otherwise the list area would stay
    // unpainted.
    QVERIFY(formPart<QWidget>(*box.SoundBoxView, "scrollAreaWidgetContents_2")->updatesEnabled());
    box.hide();
}

void TestSoundBox::emptyListShowsAnEmptyArea()
{
    voice_data.myvoicesList.clear();
    SoundBox box;
    // The box has not been shown at this point, so the list is started by construction and not by
    // showing.
    QTRY_VERIFY(listed(box));
    QVERIFY(!formPart<QWidget>(*box.SoundBoxView, "SmoothScrollArea")->isHidden());
    QVERIFY(buttons(box).isEmpty());
    // With no voice to choose, the close button is used to end the run, and it must leave the
    // choice empty.
    run(box, [&box] { QTest::mouseClick(formPart<QToolButton>(*box.SoundBoxView, "close_button"), Qt::LeftButton); });
    QVERIFY(box.isHidden());
    QVERIFY(box.SoundBoxView->select_voice.isEmpty());
}

void TestSoundBox::choiceClosesWithTheWholeRecord()
{
    SoundBox box;
    QTRY_VERIFY(listed(box));
    // Noted inside the lambda and verified after the run: a failing QVERIFY in there would leave
    // just the lambda, before the click that closes the box.
    bool shownWhilePlaying = false;
    run(box, [&] {
        const QList<SoundSplitPushButton *> shown = buttons(box);
        // The two halves of a split button do different things: dropButton plays the sample and
        // keeps the box open, button makes the choice and closes it.
        QTest::mouseClick(shown[0]->dropButton, Qt::LeftButton);
        shownWhilePlaying = box.isVisible() && player_manager().current_wavpath == QStringLiteral("/voices/a.wav");
        QTest::mouseClick(shown[1]->button, Qt::LeftButton);
    });
    QVERIFY(shownWhilePlaying);
    QVERIFY(box.isHidden());
    // Index 1 must return the record with id 2, all its fields included and not just the title.
    QCOMPARE(box.SoundBoxView->select_voice, threeVoices()[1]);
    // The sample stopped with the choice.
    QVERIFY(!player_manager().current_wavpath);
    // Checked on the fake player as well as on the manager, so that the sound itself has stopped
    // and not just the note of which sample is playing.
    QCOMPARE(g_player->playbackState(), PreviewPlayer::State::Stopped);
    QCOMPARE(dropIcon(buttons(box)[0]), QStringLiteral("HEADPHONE"));
    // Single-pick mode: the global-voice row stays hidden and unchanged.
    QVERIFY(formPart<QFrame>(*box.SoundBoxView, "frame")->isHidden());
    QCOMPARE(formPart<kit::HyperlinkLabel>(*box.SoundBoxView, "HyperlinkLabel")->text(), QStringLiteral("发言人"));
}

void TestSoundBox::everyOtherEndKeepsNothingAndStopsThePreview_data()
{
    QTest::addColumn<QString>("how");
    // For the first two rows the value is also the object name of the button to click; "close" and
    // "esc" are handled separately.
    QTest::newRow("close button") << "close_button";
    QTest::newRow("global-voice row button") << "PushButton";
    QTest::newRow("close request") << "close";
    QTest::newRow("Esc") << "esc";
}

void TestSoundBox::everyOtherEndKeepsNothingAndStopsThePreview()
{
    QFETCH(QString, how);
    auto *box = new SoundBox;
    // Shows whether the box is still there after it closed. Callers read select_voice after the
    // run, so closing must hide the box and not delete it.
    QPointer<SoundBox> alive(box);
    QTRY_VERIFY(listed(*box));
    // That button lies in the global-voice row, which is hidden until this mode is switched on.
    if (how == "PushButton")
        box->SoundBoxView->set_sound_mode(true);
    run(*box, [&] {
        // Starts the third sample first, so that each way of closing has a preview to stop.
        QTest::mouseClick(buttons(*box)[2]->dropButton, Qt::LeftButton);
        if (how == "close")
            box->close();
        else if (how == "esc")
            QTest::keyClick(box, Qt::Key_Escape);
        else
            QTest::mouseClick(formPart<QAbstractButton>(*box->SoundBoxView, qPrintable(how)), Qt::LeftButton);
    });
    // Carries out any pending deleteLater() now. Without this, a box already marked for deletion
    // would still look alive in the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(alive);
    QVERIFY(box->isHidden());
    QVERIFY(box->SoundBoxView->select_voice.isEmpty());
    QVERIFY(!player_manager().current_wavpath);
    QCOMPARE(dropIcon(buttons(*box)[2]), QStringLiteral("HEADPHONE"));
    delete box;
}

void TestSoundBox::listeningFollowsThePlayer()
{
    SoundBox box;
    QTRY_VERIFY(listed(box));
    const QList<SoundSplitPushButton *> shown = buttons(box);
    SoundSplitPushButton *a = shown[0];
    SoundSplitPushButton *b = shown[1];

    // Listening needs no open dialog: the box is never shown here, and the button, the manager and
    // the fake player are linked by their signals alone.
    QTest::mouseClick(a->dropButton, Qt::LeftButton);
    QCOMPARE(g_player->sources.last(), QUrl::fromLocalFile("/voices/a.wav"));
    QCOMPARE(dropIcon(a), QStringLiteral("PAUSE_BOLD"));
    QVERIFY(a->shitingstate);
    // The second click on A stops it.
    QTest::mouseClick(a->dropButton, Qt::LeftButton);
    // current_wavpath is an optional that is empty when nothing plays, so this checks for no
    // sample at all and not for an empty path.
    QVERIFY(!player_manager().current_wavpath);
    QCOMPARE(dropIcon(a), QStringLiteral("HEADPHONE"));
    QVERIFY(!a->shitingstate);

    // B while A plays: A stops first, only B plays.
    QTest::mouseClick(a->dropButton, Qt::LeftButton);
    QTest::mouseClick(b->dropButton, Qt::LeftButton);
    // The expected path is wrapped in an optional too, so an empty one fails the comparison and is
    // not dereferenced.
    QCOMPARE(player_manager().current_wavpath, std::optional<QString>(QStringLiteral("/voices/b.wav")));
    QCOMPARE(dropIcon(a), QStringLiteral("HEADPHONE"));
    QCOMPARE(dropIcon(b), QStringLiteral("PAUSE_BOLD"));
    QCOMPARE(dropIcon(shown[2]), QStringLiteral("HEADPHONE"));
    // Every button takes the player's state, whichever sample it is about.
    QVERIFY(a->shitingstate);
    // A clicked now plays A, it does not stop B as if A were playing.
    QTest::mouseClick(a->dropButton, Qt::LeftButton);
    QCOMPARE(player_manager().current_wavpath, std::optional<QString>(QStringLiteral("/voices/a.wav")));
    QCOMPARE(dropIcon(a), QStringLiteral("PAUSE_BOLD"));
    QCOMPARE(dropIcon(b), QStringLiteral("HEADPHONE"));

    // A played to its end.
    g_player->setState(PreviewPlayer::State::Stopped);
    // The fake reports the stop by itself here, with no click and no stop() call. The manager must
    // forget the path and pass the state on, or the button would keep its pause icon.
    QCOMPARE(dropIcon(a), QStringLiteral("HEADPHONE"));
    QVERIFY(!a->shitingstate);
    QVERIFY(!player_manager().current_wavpath);
}

void TestSoundBox::positionOutsideTheListIsIgnored()
{
    SoundBox box;
    QTRY_VERIFY(listed(box));
    bool stayedOpen = false;
    run(box, [&] {
        // With three voices the valid positions are 0 to 2, so -1 lies just before the list, 3
        // just past it and 99 far outside. They are sent over the bus directly because no button
        // carries such a position.
        for (const int index : {-1, 3, 99})
            emit soundSelectBus.selctBus(index);
        stayedOpen = box.isVisible() && box.SoundBoxView->select_voice.isEmpty();
        // A valid position has to follow, as it is what closes the box and lets the run return.
        emit soundSelectBus.selctBus(2);
    });
    QVERIFY(stayedOpen);
    QCOMPARE(box.SoundBoxView->select_voice, threeVoices()[2]);
}

void TestSoundBox::listIsReadOnce()
{
    SoundBox box;
    QTRY_VERIFY(listed(box));
    // The global list changes after the buttons were built. The open box must go on showing and
    // returning its own three voices, or a click could pick a record other than the one displayed.
    voice_data.myvoicesList = {voice(9, QStringLiteral("新的音色"), "/voices/n.wav")};
    QCOMPARE(buttons(box).size(), 3);
    run(box, [&box] { QTest::mouseClick(buttons(box)[0]->button, Qt::LeftButton); });
    QCOMPARE(box.SoundBoxView->select_voice, threeVoices()[0]);

    // The next pick starts empty and shows the list of its moment.
    SoundBox next;
    // Built while the first box still exists with its choice, so this also shows that the choice
    // belongs to one panel and is not shared.
    QVERIFY(next.SoundBoxView->select_voice.isEmpty());
    QTRY_VERIFY(listed(next));
    QCOMPARE(buttons(next).size(), 1);
    QCOMPARE(buttons(next)[0]->text(), QStringLiteral("新的音色"));
}

void TestSoundBox::releasedBeforeTheListBuildsNothing()
{
    auto *box = new SoundBox;
    // Closes the box as soon as the run begins, before the delayed list is due, which the
    // placeholder check after it confirms.
    run(*box, [box] { QTest::mouseClick(formPart<QToolButton>(*box->SoundBoxView, "close_button"), Qt::LeftButton); });
    QVERIFY(!listed(*box));
    QVERIFY(box->SoundBoxView->select_voice.isEmpty());
    // Deleted while the list may still be pending. A timer or connection that outlived the panel
    // would then call into freed memory during the wait or the two signals below.
    delete box;
    // Neither the pending list nor a stray click reaches the released panel.
    QTest::qWait(450);
    emit soundSelectBus.selctBus(0);
    emit player_manager().playing_state_changed(QStringLiteral("/voices/a.wav"), true);
}

void TestSoundBox::globalVoiceModeShowsTheChoice()
{
    SoundBox box;
    // Switched on before the list is built; the global-voice row shows at once, while the voices
    // still arrive later.
    box.SoundBoxView->set_sound_mode(true);
    QVERIFY(box.SoundBoxView->allsound);
    QVERIFY(!formPart<QFrame>(*box.SoundBoxView, "frame")->isHidden());
    QTRY_VERIFY(listed(box));
    run(box, [&box] { QTest::mouseClick(buttons(box)[1]->button, Qt::LeftButton); });
    QVERIFY(box.isHidden());
    QCOMPARE(box.SoundBoxView->select_voice, threeVoices()[1]);
    // In this mode the label takes the title of the chosen voice, whereas after a single pick it
    // keeps its default text. The row also stays visible until the mode is switched off.
    QCOMPARE(formPart<kit::HyperlinkLabel>(*box.SoundBoxView, "HyperlinkLabel")->text(), QStringLiteral("沉稳男声"));
    QVERIFY(!formPart<QFrame>(*box.SoundBoxView, "frame")->isHidden());
    box.SoundBoxView->set_sound_mode(false);
    QVERIFY(formPart<QFrame>(*box.SoundBoxView, "frame")->isHidden());
}

void TestSoundBox::pickVoiceAsTheEditorsDo()
{
    // Plays the part of the user for message boxes and answers 1, which means yes. It is declared
    // before the scoped object that installs it, so it outlives the installation; the dialog
    // runner follows the same order.
    seamfakes::AnsweringMessageSink sink(1);
    const ScopedMessageSink messages(sink);
    // Read by the runner through a reference, so changing it steers the next pick: 0 or more is
    // the voice to click, a negative value presses the close button.
    int choose = 1;
    ActingRunner runner([&choose](QDialog &dialog) {
        // The cast is unchecked and relies on pick_voice() running no dialog but a SoundBox
        // through the runner.
        auto &box = static_cast<SoundBox &>(dialog);
        QVERIFY(box.SoundBoxView->select_voice.isEmpty());
        QTRY_VERIFY(listed(box));
        if (choose >= 0)
            QTest::mouseClick(buttons(box)[choose]->button, Qt::LeftButton);
        else
            QTest::mouseClick(formPart<QToolButton>(*box.SoundBoxView, "close_button"), Qt::LeftButton);
    });
    const ScopedDialogRunner dialogs(runner);

    // The preview stops before anything else, a picker or a notice.
    player_manager().play_sound(QStringLiteral("/voices/x.wav"));
    // An empty list must lead to the message and not to a picker. The sample started above has to
    // be stopped all the same.
    voice_data.myvoicesList.clear();
    QSignalSpy toLibrary(&signalBus, &MainSignalBus::openVoiceLibrary);
    QVERIFY(!pick_voice());
    QVERIFY(!player_manager().current_wavpath);
    QCOMPARE(sink.runs, 1);
    QCOMPARE(sink.content, QStringLiteral("还没有可用的音色，请在音色库上传音色或在音色广场添加音色。"));
    QCOMPARE(sink.yes, QStringLiteral("前往音色库"));
    // Answering yes asks for the voice library once, while pick_voice() still returns nothing.
    QCOMPARE(toLibrary.count(), 1);
    // Cancelled: the user stays where they are.
    sink.answer = 0;
    // The message appears again, but with the answer 0 the signal count stays at 1.
    QVERIFY(!pick_voice());
    QCOMPARE(toLibrary.count(), 1);
    sink.answer = 1;
    // Neither of the two calls with an empty list opened a picker.
    QCOMPARE(runner.runs, 0);

    voice_data.myvoicesList = threeVoices();
    // value_or() turns a missing result into an empty map, so a failed pick shows up as a plain
    // mismatch.
    QCOMPARE(pick_voice().value_or(QVariantMap()), threeVoices()[1]);
    choose = -1;
    QVERIFY(!pick_voice());
    // A voice without a title is no choice.
    voice_data.myvoicesList = {voice(4, QString(), "/voices/d.wav")};
    // The only voice, at position 0, is clicked and its title is empty, so the result must be the
    // same as when the picker is closed without a choice.
    choose = 0;
    QVERIFY(!pick_voice());
    // Three pickers ran: the successful pick, the closed one and the untitled voice. The two
    // messages both came from the empty list, so an untitled voice raises none.
    QCOMPARE(runner.runs, 3);
    QCOMPARE(sink.runs, 2);
}

// Provides main() and runs the slots in declaration order. The moc output has to be included below
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestSoundBox)
#include "tst_soundbox.moc"
