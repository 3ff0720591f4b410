// The voice library page: its tabs, the two voice grids, the voice cards, and a voice's whole road
// from a recorded sample to the voice picker.
#include "views/voicelibfixture.h"

#include "bus/soundsbus.h"
#include "config/language.h"
#include "config/voicesdata.h"
#include "server/engine/asrsmalltextthread.h"
#include "support/modalrun.h"
#include "support/screenshot.h"
#include "support/seamfakes.h"
#include "utils/messages/dialogrunner.h"
#include "utils/messages/filedialogs.h"
#include "views/sounds/soundsview.h"
#include "views/sounds/view/addsoundbox.h"
#include "views/sounds/view/addsoundpanel.h"
#include "views/sounds/view/listsoundview.h"
#include "views/sounds/view/myaddsoundview.h"
#include "views/sounds/view/sounditem.h"
#include "widgets/soundbox.h"
#include "widgets/soundboxview.h"
#include "widgets/soundsplitpushbutton.h"

#include "kit/flowlayout.h"
#include "kit/fluenticon.h"
#include "kit/lineedit.h"
#include "kit/pivot.h"
#include "kit/plaintextedit.h"
#include "kit/pushbutton.h"
#include "kit/scrollarea.h"
#include "kit/separator.h"
#include "kit/theme.h"
#include "kit/toolbutton.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QStackedLayout>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace voicelibfixture;

namespace {

// Works each dialog with `act` in place of its modal loop and gives the dialog's result.
class ActingRunner final : public DialogRunner {
public:
    // Takes over the callable that will stand for the user. It often captures locals of the test
    // by reference, so the runner must not outlive them.
    explicit ActingRunner(std::function<void(AddSoundBox &)> act) : act(std::move(act)) {}
    // No event loop is started here: the dialog is handed to `act`, which must finish it, for
    // example by clicking yesButton. If it returns early, result() is still the rejected value and
    // the caller sees a cancelled dialog. The reference cast throws for any dialog other than
    // AddSoundBox.
    int exec(QDialog &dialog) override
    {
        ++runs;
        auto &box = dynamic_cast<AddSoundBox &>(dialog);
        act(box);
        return box.result();
    }
    std::function<void(AddSoundBox &)> act;
    // Lets a test tell that the dialog was really opened, and how often.
    int runs = 0;
};

// Gives the cards in layout order. A spacer item has no widget, so the cast yields null and it is
// skipped. The pointers are good only until the grid is rebuilt, so tests call this again after a
// change instead of keeping an old list.
QList<SoundItem *> cards(const SoundCommonView &view)
{
    QList<SoundItem *> out;
    for (int i = 0; i < view.gridLayout_2->count(); ++i)
        if (auto *card = qobject_cast<SoundItem *>(view.gridLayout_2->itemAt(i)->widget()))
            out << card;
    return out;
}

// Names the icon a button shows now, which is how the tests tell playing from stopped. The button
// must hold a kit::FluentIcon, as the result of the cast is used directly.
QString iconName(const kit::TransparentToolButton *button)
{
    return dynamic_cast<const kit::FluentIcon *>(button->kitIcon().fluent())->name();
}

}  // namespace

class TestSoundsView : public QObject {
    Q_OBJECT

private:
    // Created in initTestCase and kept for all slots, since its window receives the toasts and its
    // folder holds the samples.
    std::unique_ptr<Setup> s;
    QString speech;
    // Two separate files, because the player tells previews apart by path.
    QString sampleA, sampleB;

    // Inserts a voice and then sets its language in a second step. An invalid QVariant skips that
    // step and leaves the language as the insert made it. The wav path goes in as given, so
    // several rows may share one sample.
    qint64 addRow(const QString &title, const QVariant &lang, const QString &wav)
    {
        const qint64 id = DbDatabse().add_sounds(title, title + QStringLiteral(" 的参考文本"), wav, 0, 0);
        if (lang.isValid())
            DbDatabse().update_sounds(id, {{QStringLiteral("lang"), lang}});
        return id;
    }

private slots:
    void initTestCase()
    {
        s = std::make_unique<Setup>();
        enginefixture::useStandinEngine();
        // The gallery the build ships with the stand-in engine.
        appglobal.app_is_exe = true;
        appglobal.servicedir = enginefixture::engineDir();
        // A failure in initTestCase stops the run, so a missing gallery is reported here once and
        // not as a string of failing gallery tests.
        QVERIFY(QFileInfo::exists(appglobal.servicedir + QStringLiteral("/voicelist/voicelist.json")));
        speech = s->path("speech10.wav");
        QVERIFY(makeSpeechOf(speech, "hello world. this is a test of speech recognition.", 10));
        sampleA = s->path("a.wav");
        sampleB = s->path("b.wav");
        QVERIFY(makeSilence(sampleA, 16000));
        QVERIFY(makeSilence(sampleB, 16000));
        kit::setTheme(kit::Theme::Light);
    }

    // QTest calls this before every test function and again for each data row, so the rows of
    // gridKeepsThreeColumns do not add up.
    void init()
    {
        // Several tests look for a message among the toasts. One left by an earlier test would let
        // them pass wrongly.
        clearToasts(s->window);
        DbDatabse().clear_all_sounds();  // false when it was empty
        // Playback is shared by the whole process, so a preview left running would affect the card
        // icons of the next test.
        player_manager().stop();
    }

    // The page is never shown here, so nothing depends on the event loop: these are the values its
    // constructor leaves.
    void pageAsBuilt()
    {
        SoundsView page;
        QCOMPARE(page.objectName(), QStringLiteral("SoundsView"));
        QCOMPARE(page.pivot->currentRouteKey(), QStringLiteral("sound_my"));
        QCOMPARE(page.pivot->item("sound_my")->text(), QStringLiteral("我的音色"));
        QCOMPARE(page.pivot->item("sound_list")->text(), QStringLiteral("音色广场"));
        QCOMPARE(page.action_button->text(), QStringLiteral("创建音色"));
        QCOMPARE(page.top_row_layout->contentsMargins(), QMargins(0, 9, 18, 0));
        QCOMPARE(page.top_row_layout->itemAt(2)->widget(), page.action_button);
        QCOMPARE(page.separator->maximumHeight(), 1);
        QCOMPARE(page.stacked_layout->currentWidget(), page.my_sound);
        QCOMPARE(page.stacked_layout->widget(1), page.list_sound);
        QCOMPARE(page.my_sound->objectName(), QStringLiteral("MyAddSoundView"));
        QCOMPARE(page.list_sound->objectName(), QStringLiteral("ListSoundView"));
        // Nothing of the user's yet; the gallery is read but holds no cards.
        QVERIFY(page.my_sound->SingleDirectionScrollArea->isHidden());
        QCOMPARE(page.my_sound->CaptionLabel->text(), QStringLiteral("还没有任何内容"));
        QVERIFY(!page.list_sound->is_init);
        QCOMPARE(page.list_sound->CaptionLabel->text(), QStringLiteral("正在加载···"));
        // The gallery's records are loaded with the page, while the cards wait for the first
        // visit. That is why the list has four entries and the grid has none.
        QCOMPARE(page.list_sound->datalist.size(), 4);
        QCOMPARE(voice_data.voicelist.size(), 4);
        QVERIFY(cards(*page.list_sound).isEmpty());
    }

    void galleryIsBuiltOnceAfterItsFirstVisit()
    {
        SoundsView page;
        page.resize(1000, 700);
        page.show();
        page.pivot->item("sound_list")->click();
        // The second click comes before the event loop has run, so two builds are pending at once.
        // If both took effect, the grid would hold eight cards and not four.
        page.pivot->item("sound_list")->click();
        QCOMPARE(page.stacked_layout->currentWidget(), page.list_sound);
        QVERIFY(!page.list_sound->CaptionLabel->isHidden());
        // Still empty right after the clicks, with the loading text showing: the cards are made
        // later, from a timer.
        QVERIFY(cards(*page.list_sound).isEmpty());
        // Spins the event loop until the first timer has built the cards.
        QTRY_VERIFY(page.list_sound->is_init);
        QTest::qWait(400);  // the second timer builds nothing more
        const QList<SoundItem *> built = cards(*page.list_sound);
        QCOMPARE(built.size(), 4);
        QVERIFY(page.list_sound->CaptionLabel->isHidden());
        int row = -1, column = -1, span = 0, colspan = 0;
        page.list_sound->gridLayout_2->getItemPosition(page.list_sound->gridLayout_2->indexOf(built.at(3)), &row,
                                                       &column, &span, &colspan);
        // Three cards fill a row, so the fourth, at index 3, lands in column 0 of row 1. The point
        // is written as column, then row.
        QCOMPARE(QPoint(column, row), QPoint(0, 1));
        // A gallery card: listen and add, no edit or delete.
        SoundItem *card = built.first();
        QCOMPARE(card->PillPushButton->text(), QStringLiteral("en"));
        QVERIFY(!card->PushButton->isHidden());
        QVERIFY(card->TransparentToolButton_3->isHidden());
        QVERIFY(card->TransparentToolButton_2->isHidden());
        // A gallery voice points into the engine's own folder. Adding it to the user's voices has
        // to copy that file, as a later test checks.
        QVERIFY(card->item.value("wavpath16k").toString().startsWith(appglobal.servicedir + "/voicelist/paths/"));
        page.pivot->item("sound_my")->click();
        QCOMPARE(page.stacked_layout->currentWidget(), page.my_sound);
    }

    // The spacer belongs in the first row after the cards: one or three voices fill only row 0, so
    // it goes to row 1, while a fourth voice opens row 1 and pushes it to row 2.
    void gridKeepsThreeColumns_data()
    {
        QTest::addColumn<int>("voices");
        QTest::addColumn<int>("spacerRow");
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("three") << 3 << 1;
        QTest::newRow("four") << 4 << 2;
    }

    void gridKeepsThreeColumns()
    {
        QFETCH(int, voices);
        QFETCH(int, spacerRow);
        // Titles count up in the order of insertion, so a title tells a voice's age when the order
        // of the cards is checked.
        for (int i = 0; i < voices; ++i)
            addRow(QStringLiteral("voice %1").arg(i), 1, sampleA);
        MyAddSoundView view;
        view.resize(1200, 700);
        view.show();
        const QList<SoundItem *> built = cards(view);
        QCOMPARE(built.size(), voices);
        // A lone card takes its third of the row, as the gallery's do.
        QTRY_VERIFY(built.first()->width() > 0);
        // In a view 1200 wide a third is about 400 and the limit is 600, which leaves room for
        // margins and spacing but fails a lone card stretched over the whole row.
        QVERIFY2(built.first()->width() < view.width() / 2, qPrintable(QString::number(built.first()->width())));
        // Building the view also publishes its records to voice_data, and the two lists must
        // agree.
        QCOMPARE(voice_data.myvoicesList, view.datalist);
        for (int i = 0; i < voices; ++i) {
            int row = -1, column = -1, span = 0, colspan = 0;
            view.gridLayout_2->getItemPosition(view.gridLayout_2->indexOf(built.at(i)), &row, &column, &span, &colspan);
            // Index 2 gives column 2 of row 0, and index 3 gives column 0 of row 1. With four
            // voices, index 0 carries the title "voice 3" and index 3 "voice 0".
            QCOMPARE(QPoint(column, row), QPoint(i % 3, i / 3));
            // Newest first.
            QCOMPARE(built.at(i)->StrongBodyLabel->text(), QStringLiteral("voice %1").arg(voices - 1 - i));
        }
        int row = -1, column = -1, span = 0, colspan = 0;
        view.gridLayout_2->getItemPosition(view.gridLayout_2->indexOf(view.verticalSpacer), &row, &column, &span,
                                           &colspan);
        // Columns and rows are counted from 0. The spacer covers all three columns, so no card can
        // stand beside it.
        QCOMPARE(row, spacerRow);
        QCOMPARE(colspan, 3);
        QVERIFY(!view.SingleDirectionScrollArea->isHidden());
        QVERIFY(view.CaptionLabel->isHidden());
    }

    // The record stores a language as an index into the language list. Index 0 is the automatic
    // entry, and every value that does not select a real language must read the same. 51 is the
    // first index past the end, as the language box of the add-voice form holds 51 entries.
    void ownCardShowsItsLanguage_data()
    {
        QTest::addColumn<QVariant>("lang");
        QTest::addColumn<QString>("shown");
        QTest::newRow("second entry") << QVariant(1) << "zh-cn";
        QTest::newRow("placeholder") << QVariant(0) << "auto";
        QTest::newRow("empty") << QVariant(QString()) << "auto";
        QTest::newRow("missing") << QVariant() << "auto";
        QTest::newRow("past the end") << QVariant(51) << "auto";
        QTest::newRow("negative") << QVariant(-1) << "auto";
    }

    void ownCardShowsItsLanguage()
    {
        QFETCH(QVariant, lang);
        QFETCH(QString, shown);
        QVariantMap record{{"id", 5}, {"title", "t"}, {"content", "同一句话"}, {"wavpath16k", sampleA}};
        // An invalid QVariant stands for a record without the key at all, which is a different
        // case from a key holding an empty string.
        if (lang.isValid())
            record.insert("lang", lang);
        SoundItem card;
        // The card works from the map alone, so no row with this id has to exist in the table.
        card.add_data(record);
        QCOMPARE(card.PillPushButton->text(), shown);
        QCOMPARE(card.objectName(), QStringLiteral("SoundItem_同一句话"));
        QVERIFY(card.PushButton->isHidden());
        QVERIFY(!card.TransparentToolButton_3->isHidden());
        QVERIFY(!card.TransparentToolButton_2->isHidden());
    }

    // The three cards have no common parent or grid. What links them is the shared player, so each
    // card has to follow its changes to show the right icon.
    void cardsFollowThePreview()
    {
        SoundItem a, b, missing;
        a.add_data({{"id", 1}, {"title", "a"}, {"content", "a"}, {"lang", 1}, {"wavpath16k", sampleA}});
        b.add_data({{"id", 2}, {"title", "b"}, {"content", "b"}, {"lang", 1}, {"wavpath16k", sampleB}});
        missing.add_data({{"id", 3}, {"title", "m"}, {"content", "m"}, {"lang", 1}, {"wavpath16k", s->path("gone.wav")}});
        a.TransparentToolButton->click();
        QCOMPARE(iconName(a.TransparentToolButton), kit::FluentIcon::PAUSE_BOLD.name());
        missing.TransparentToolButton->click();
        QVERIFY(toasts(s->window).contains(QStringLiteral("音频文件缺失，请检查是否被误删。")));
        // The failed start must not disturb the preview already running: the current path is still
        // that of card a.
        QCOMPARE(player_manager().current_wavpath, std::optional<QString>(sampleA));
        b.TransparentToolButton->click();
        // Card a was not clicked again. It goes back to the headphone because the player moved on
        // to another path.
        QCOMPARE(iconName(a.TransparentToolButton), kit::FluentIcon::HEADPHONE.name());
        QCOMPARE(iconName(b.TransparentToolButton), kit::FluentIcon::PAUSE_BOLD.name());
        // A second click on the playing card stops it, which also empties current_wavpath.
        b.TransparentToolButton->click();
        QCOMPARE(iconName(b.TransparentToolButton), kit::FluentIcon::HEADPHONE.name());
        QVERIFY(!player_manager().current_wavpath);
    }

    void deleteAsksAndReportsAFailure()
    {
        const qint64 id = addRow("to delete", 1, sampleA);
        MyAddSoundView view;
        QCOMPARE(cards(view).size(), 1);
        // Answer 0 declines the question. The sink has to outlive the scope that installs it, so
        // it is declared first.
        seamfakes::AnsweringMessageSink sink(0);
        const ScopedMessageSink scope(sink);
        cards(view).first()->TransparentToolButton_2->click();
        QCOMPARE(sink.title, QStringLiteral("确定删除"));
        QCOMPARE(sink.content, QStringLiteral("to delete"));
        QCOMPARE(sink.yes, QStringLiteral("删除"));
        QVERIFY(sink.danger);
        // Declining leaves the row in place.
        QVERIFY(DbDatabse().get_sounds(id));
        // A row already gone: the failure is shown and the grid shows the table as it is.
        SoundItem *card = cards(view).first();
        // Removes the row without telling the view, so its card is still there and the card's own
        // delete then finds nothing to remove.
        QVERIFY(DbDatabse().delete_sounds(id));
        sink.answer = 1;
        QSignalSpy deleted(card, &SoundItem::delete_bus);
        card->TransparentToolButton_2->click();
        // The signal is sent even though the delete failed. It is expected here together with the
        // error toast, and the view's list is empty afterwards.
        QCOMPARE(deleted.size(), 1);
        QVERIFY(toasts(s->window).contains(QStringLiteral("删除音色失败，请重启软件或联系客服。错误码：sql-0001")));
        // The empty state hides the grid; its old cards wait there for the next rebuild.
        QVERIFY(view.datalist.isEmpty());
        QVERIFY(view.SingleDirectionScrollArea->isHidden());
        QVERIFY(!view.CaptionLabel->isHidden());
        // The sample is still on disk after the declined and the failed delete.
        QVERIFY(QFileInfo::exists(sampleA));
    }

    void galleryVoiceIsCopiedIntoMyVoicesAndThePicker()
    {
        SoundsView page;
        // Builds the cards directly, with no visit to the tab and no wait for its timer.
        page.list_sound->_init_view_load();
        SoundItem *gallery = cards(*page.list_sound).first();
        const QString galleryPath = gallery->item.value("wavpath16k").toString();
        // The folder is listed before the click, so the single new file can be counted without
        // knowing its name.
        const QStringList before = voiceFiles();
        gallery->PushButton->click();
        QVERIFY(toasts(s->window).contains(QStringLiteral("已添加到我的音色列表")));
        QCOMPARE(gallery->PushButton->text(), QStringLiteral("已添加"));
        // The button stays disabled after a success, so a second click on the same card cannot add
        // the voice twice.
        QVERIFY(!gallery->PushButton->isEnabled());
        const QList<SoundItem *> mine = cards(*page.my_sound);
        QCOMPARE(mine.size(), 1);
        const QVariantMap row = DbDatabse().get_sounds().first();
        QCOMPARE(row.value("title").toString(), gallery->item.value("title").toString());
        // The gallery card shows the code "en", but the row must store its index. The new card
        // then turns that index back into "en", which checks both directions.
        QCOMPARE(row.value("lang").toInt(), language_data.langIdList.value("en").index);
        // The user's voice has its own sample, outside the engine folder.
        const QString own = row.value("wavpath16k").toString();
        QVERIFY(own != galleryPath);
        QCOMPARE(QFileInfo(own).absolutePath(), QDir(appglobal.draftdir).filePath("mysound"));
        // Only the sizes are compared, as a sign that the whole file was copied.
        QCOMPARE(QFileInfo(own).size(), QFileInfo(galleryPath).size());
        QCOMPARE(voiceFiles().size(), before.size() + 1);
        QCOMPARE(mine.first()->PillPushButton->text(), QStringLiteral("en"));
        QCOMPARE(voice_data.myvoicesList.size(), 1);

        SoundBox picker;
        // The picker is created after the voice was added and fills itself once the event loop
        // runs, hence the wait for its one button.
        QTRY_COMPARE(picker.SoundBoxView->FlowLayout->count(), 1);
        auto *button = qobject_cast<SoundSplitPushButton *>(picker.SoundBoxView->FlowLayout->itemAt(0)->widget());
        QCOMPARE(button->sounditem.value("title").toString(), row.value("title").toString());
        QCOMPARE(button->sounditem.value("wavpath16k").toString(), own);
    }

    void failedGalleryAddKeepsNothing()
    {
        SoundsView page;
        page.list_sound->_init_view_load();
        SoundItem *gallery = cards(*page.list_sound).first();
        const QStringList before = voiceFiles();
        QSignalSpy reloads(&soundsBus, &SoundsSignalBus::add_list_bus);
        // The trigger aborts every insert into the voice table while reads still work, so the add
        // fails at the database step.
        QVERIFY(execSql("CREATE TRIGGER refuse BEFORE INSERT ON veskai_sounds BEGIN SELECT RAISE(ABORT, 'no'); END"));
        gallery->PushButton->click();
        // Dropped before the first check, because a failing check leaves the function at once and
        // the trigger would then break every later test that adds a voice.
        QVERIFY(execSql("DROP TRIGGER refuse"));
        QVERIFY(toasts(s->window).contains(QStringLiteral("添加音色失败，请重启软件或联系客服。错误码：sql-0001")));
        // Unlike after a success, the button keeps its text and stays enabled, so the user can try
        // again.
        QVERIFY(gallery->PushButton->isEnabled());
        QCOMPARE(gallery->PushButton->text(), QStringLiteral("添加到我的音色"));
        QCOMPARE(reloads.size(), 0);
        // The folder must list exactly the same files as before, so no copied sample may be left
        // without a row.
        QCOMPARE(voiceFiles(), before);
    }

    void voiceFromARecordedSample()
    {
        SoundsView page;
        page.resize(1000, 700);
        page.show();
        seamfakes::AnsweringFileDialogs dialogs;
        dialogs.answer = {speech};
        // Installed for the rest of the test, so clicking the upload box gets the speech file at
        // once and no file chooser opens.
        const ScopedFileDialogs files(dialogs);
        // Plays the user's part in order: pick the sample, recognise its text, name the voice,
        // confirm. A failing check in here leaves only the lambda, so the dialog ends unconfirmed
        // and the card count below fails.
        ActingRunner create([&](AddSoundBox &box) {
            add_sound::uiWidget &panel = *box.ui_widget;
            QTest::mouseClick(panel.qiwdget_biankuang, Qt::LeftButton);
            panel.PushButton_2->click();
            QVERIFY(panel.AsrSmallTextThread->wait(60000));
            // wait() blocks this thread, so whatever the worker has queued for the panel arrives
            // only when the event loop runs again. The recognise button coming back marks that
            // point.
            QTRY_VERIFY(!panel.PushButton_2->isHidden());
            QVERIFY(!panel.PlainTextEdit->toPlainText().trimmed().isEmpty());
            panel.LineEdit_3->setText("我的声音");
            box.yesButton->click();
        });
        {
            // The block limits the runner to this one click. Later steps install another runner,
            // or none.
            const ScopedDialogRunner runner(create);
            page.action_button->click();
        }
        QCOMPARE(create.runs, 1);
        QList<SoundItem *> mine = cards(*page.my_sound);
        QCOMPARE(mine.size(), 1);
        // A copy, because it is compared after edits that may have replaced the card it came from.
        const QVariantMap voice = mine.first()->item;
        QCOMPARE(voice.value("title").toString(), QStringLiteral("我的声音"));
        QVERIFY(!voice.value("content").toString().isEmpty());

        // Listened to.
        mine.first()->TransparentToolButton->click();
        QCOMPARE(player()->sources.last(), QUrl::fromLocalFile(voice.value("wavpath16k").toString()));
        player_manager().stop();

        // Edited: the dialog opens on the voice's own sample.
        ActingRunner edit([&](AddSoundBox &box) {
            QCOMPARE(box.ui_widget->wav_path, std::optional<QString>(voice.value("wavpath16k").toString()));
            box.ui_widget->LineEdit_3->setText("改过的声音");
            box.yesButton->click();
        });
        {
            const ScopedDialogRunner runner(edit);
            mine.first()->TransparentToolButton_3->click();
        }
        // Lets pending events run before the cards are looked up again.
        QCoreApplication::processEvents();
        mine = cards(*page.my_sound);
        QCOMPARE(mine.size(), 1);
        QCOMPARE(mine.first()->StrongBodyLabel->text(), QStringLiteral("改过的声音"));
        // The same id and a count of one show that the edit changed the row and did not add
        // another.
        QCOMPARE(mine.first()->item.value("id"), voice.value("id"));

        // Edited again through the dialog's real modal run: the dialog deletes itself on close,
        // and the page still takes the confirmed edit from its run's result.
        testsupport::WhenModal<AddSoundBox> rename([](AddSoundBox &box) {
            box.ui_widget->LineEdit_3->setText("再改的声音");
            QTest::mouseClick(box.yesButton, Qt::LeftButton);
        });
        mine.first()->TransparentToolButton_3->click();
        QVERIFY(rename.worked);
        QVERIFY(!rename.forced);
        // The dialog is deleted through the event loop some time after the click returns, so its
        // pointer is polled until it is null.
        QTRY_VERIFY(!rename.dialog);
        mine = cards(*page.my_sound);
        QCOMPARE(mine.size(), 1);
        QCOMPARE(mine.first()->StrongBodyLabel->text(), QStringLiteral("再改的声音"));

        // Deleted.
        seamfakes::AnsweringMessageSink sink(1);
        const ScopedMessageSink confirm(sink);
        mine.first()->TransparentToolButton_2->click();
        QCOMPARE(DbDatabse().get_sounds().size(), 0);
        QVERIFY(page.my_sound->datalist.isEmpty());
        // Removing the last voice brings back the empty state: no scroll area, and the label in
        // its place.
        QVERIFY(page.my_sound->SingleDirectionScrollArea->isHidden());
        QVERIFY(!page.my_sound->CaptionLabel->isHidden());
        QVERIFY(voice_data.myvoicesList.isEmpty());
    }

    void screenshots()
    {
        for (int i = 0; i < 4; ++i)
            addRow(QStringLiteral("我的音色 %1").arg(i + 1), i % 2 + 1, sampleA);
        SoundsView page;
        page.resize(1100, 620);
        page.show();
        // Pictures are taken only once the window is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        testsupport::saveThemedScreenshots(page, "soundsview-mine");
        page.pivot->item("sound_list")->click();
        QTRY_VERIFY(page.list_sound->is_init);
        QCoreApplication::processEvents();
        testsupport::saveThemedScreenshots(page, "soundsview-gallery");

        // Allocated on the heap because the dialog deletes itself when it closes. The page stays
        // open behind it.
        auto *box = new AddSoundBox;
        box->ui_widget->process_audio_file(speech);
        box->ui_widget->LineEdit_3->setText("温柔女声");
        box->ui_widget->PlainTextEdit->setPlainText("hello world, this is a test of speech recognition.");
        box->show();
        // The language box is filled only after the dialog is shown, so the picture waits for all
        // 51 entries.
        QTRY_COMPARE(box->ui_widget->ComboBox->count(), 51);
        QCoreApplication::processEvents();
        testsupport::saveThemedScreenshots(*box->widget, "addsoundbox");
        // The file does not exist, which puts the panel into its error state for the second pair
        // of pictures.
        box->ui_widget->_chuli_up_filepath(s->path("missing.mp3"));
        testsupport::saveThemedScreenshots(*box->widget, "addsoundbox-error");
        box->_close();
        // There are four voices and the gallery tab is in front, so the empty-state label must not
        // be showing.
        QVERIFY(!page.my_sound->CaptionLabel->isVisible());
    }
};

// The test object is created after the application object and destroyed before it, so the
// fixture's window goes while the application still exists.
QTEST_MAIN(TestSoundsView)
#include "tst_soundsview.moc"
