// The add-voice dialog and its sample panel: taking a sample, recognising it, saving the voice.
#include "views/voicelibfixture.h"

#include "server/engine/asrsmalltextthread.h"
#include "support/seamfakes.h"
#include "support/testsupport.h"
#include "utils/media/mediautil.h"
#include "utils/messages/filedialogs.h"
#include "views/sounds/view/addsoundbox.h"
#include "views/sounds/view/addsoundpanel.h"

#include "kit/combobox.h"
#include "kit/fluenticon.h"
#include "kit/infobar.h"
#include "kit/lineedit.h"
#include "kit/plaintextedit.h"
#include "kit/pushbutton.h"
#include "kit/toolbutton.h"

#include <QMimeData>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

using namespace voicelibfixture;

// Exercises the add-voice panel on its own and inside its dialog, by setting widgets through their
// public members and reading back labels, toasts, database rows and stored files. One Setup and
// two speech samples are made once and shared, while toasts are cleared before each test. The
// database and the voice folder carry over between tests, so a test that counts rows empties the
// table first, and one that checks files compares with a listing taken at its start. Recognition
// runs on the panel's worker thread, so tests that need its outcome go through waitIdle before
// they look.
class TestAddSound : public QObject {
    Q_OBJECT

private:
    // Created in initTestCase and kept for the whole run; its window is where the tests look for
    // toasts, and path() names the sample files.
    std::unique_ptr<Setup> s;
    QString speech;   // 10 s of English speech
    // Differs from speech in words and length, so a test can tell which of two samples the panel
    // holds.
    QString speech2;  // another sample

    // Blocks up to 60 s for the recognition thread and returns false on timeout. QThread::wait()
    // also returns true for a thread that was never started, so true means idle, not that a
    // recognition took place.
    static bool waitIdle(add_sound::uiWidget &panel)
    {
        const bool ended = panel.AsrSmallTextThread->wait(60000);
        // wait() does not run this thread's event loop, so signals queued by the worker are
        // delivered only here. The second pass handles events posted while the first one ran.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return ended;
    }

    // Plays a drag-enter and a drop straight into the sample area, with no real drag. The drop is
    // sent even if the enter was refused, so a refused list also tests that the drop handler
    // leaves the panel alone. Only the answer to the enter is reported. The events keep just a
    // pointer to mime, which therefore has to outlive both sendEvent calls.
    static void drop(add_sound::uiWidget &panel, const QStringList &paths, bool *enterAccepted)
    {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString &p : paths)
            urls << QUrl::fromLocalFile(p);
        mime.setUrls(urls);
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // Starts from the ignored state, so an accepted event afterwards can only be the result of
        // its handling.
        enter.ignore();
        QCoreApplication::sendEvent(panel.qiwdget_biankuang, &enter);
        *enterAccepted = enter.isAccepted();
        QDropEvent dropEvent(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(panel.qiwdget_biankuang, &dropEvent);
    }

private slots:
    void initTestCase()
    {
        s = std::make_unique<Setup>();
        enginefixture::useStandinEngine();
        speech = s->path("speech10.wav");
        speech2 = s->path("speech_other.wav");
        QVERIFY(makeSpeechOf(speech, "hello world. this is a test of speech recognition.", 10));
        QVERIFY(makeSpeechOf(speech2, "good morning to you.", 4));
        const auto [ok, seconds] = utool::get_wav_duration(speech);
        QVERIFY(ok);
        // Rounding lets the generated speech be a fraction of a second off. What matters to the
        // other tests is that it stays below the 15 s limit.
        QCOMPARE(qRound(seconds), 10);
    }

    // Qt Test calls this before each test function and each data row, so a toast check sees only
    // messages raised by that run.
    void init() { clearToasts(s->window); }

    void panelAsBuilt()
    {
        add_sound::uiWidget panel;
        QVERIFY(!panel.wav_path);
        QVERIFY(panel.escclose);
        QCOMPARE(panel.BodyLabel_5->text(), QStringLiteral("点击上传参考音频"));
        QCOMPARE(panel.CaptionLabel_3->text(), QStringLiteral("音频长度不能大于15s,请保持音质干净。"));
        // isHidden() is used instead of isVisible() because the panel is never shown: isVisible()
        // would be false for each child, while isHidden() tells whether the child itself was
        // hidden.
        QVERIFY(panel.TransparentToolButton->isHidden());
        QVERIFY(panel.CaptionLabel_4->isHidden());
        QVERIFY(panel.PushButton->isHidden());
        QCOMPARE(panel.contentsMargins(), QMargins(24, 24, 24, 24));
        // The list is empty right after construction and is filled once events run. This check has
        // to stay ahead of the QTRY below, which spins the event loop.
        QCOMPARE(panel.ComboBox->count(), 0);
        QTRY_COMPARE(panel.ComboBox->count(), 51);
        QCOMPARE(panel.ComboBox->currentIndex(), 0);
    }

    // Lengths are sample counts at 16000 per second: 240000 / 16000 = 15.0 s is still accepted,
    // and 240160 / 16000 = 15.01 s is refused, so the limit is inclusive. An empty error column
    // means the file is taken.
    void sampleLength_data()
    {
        QTest::addColumn<int>("samples");
        QTest::addColumn<QString>("error");
        QTest::newRow("15.0 s") << 240000 << QString();
        // A readable file of zero length counts as a valid sample; only an unreadable duration or
        // one above the limit is refused.
        QTest::newRow("no samples") << 0 << QString();
        QTest::newRow("15.01 s") << 240160 << QStringLiteral("音频时长不能大于15秒");
        // The -1 is a marker, not a length: sampleLength writes plain text into the file for
        // negative values.
        QTest::newRow("not audio") << -1 << QStringLiteral("无法获得音频时长,请检查音频文件");
    }

    // Loads one good sample, then offers the file under test through the panel's own upload
    // handler. Accepted files must replace the first sample and leave the error label hidden;
    // refused ones must show their message.
    void sampleLength()
    {
        QFETCH(int, samples);
        QFETCH(QString, error);
        // The count is part of the name, so each data row writes its own file, for example
        // len_240160.wav.
        const QString file = s->path(QStringLiteral("len_%1.wav").arg(samples));
        if (samples < 0) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not audio at all");
        } else {
            QVERIFY(makeSilence(file, samples));
        }
        add_sound::uiWidget panel;
        panel.process_audio_file(speech2);  // an earlier sample
        panel._chuli_up_filepath(file);
        if (error.isEmpty()) {
            QCOMPARE(panel.wav_path, std::optional<QString>(file));
            QCOMPARE(panel.CaptionLabel_3->text(), file);
            QCOMPARE(panel.BodyLabel_5->text(), QStringLiteral("重新上传"));
            QVERIFY(panel.CaptionLabel_4->isHidden());
        } else {
            // A refused file keeps the earlier sample.
            QCOMPARE(panel.wav_path, std::optional<QString>(speech2));
            QCOMPARE(panel.CaptionLabel_3->text(), speech2);
            QVERIFY(!panel.CaptionLabel_4->isHidden());
            QCOMPARE(panel.CaptionLabel_4->text(), error);
        }
    }

    // Of several dropped files the first acceptable one wins: notes.txt is passed over, the
    // upper-case .WAV suffix is recognised, and speech, third in the list, is not used.
    void dropTakesTheFirstAcceptedFile()
    {
        const QString upper = s->path("UPPER.WAV");
        // QFile::copy does not overwrite, so this name must not exist yet in the setup folder.
        QVERIFY(QFile::copy(speech2, upper));
        add_sound::uiWidget panel;
        bool accepted = false;
        drop(panel, {s->path("notes.txt"), upper, speech}, &accepted);
        QVERIFY(accepted);
        QCOMPARE(panel.wav_path, std::optional<QString>(upper));
        QVERIFY(!panel.TransparentToolButton->isHidden());
        // With no acceptable entry the enter is refused, and the drop that follows it must keep
        // the sample taken before.
        drop(panel, {s->path("a.aac"), s->path("notes.txt")}, &accepted);
        QVERIFY(!accepted);
        QCOMPARE(panel.wav_path, std::optional<QString>(upper));
    }

    // Replaces the file chooser with scripted answers for the length of the test. Cancelling is
    // not the same as choosing a bad file: a refused file keeps the earlier sample, as
    // sampleLength shows, while a cancelled chooser empties the panel and restores its first
    // prompt.
    void clickOpensTheChooserAndCancelEmpties()
    {
        seamfakes::AnsweringFileDialogs dialogs;
        const ScopedFileDialogs scope(dialogs);
        add_sound::uiWidget panel;
        panel.show();
        dialogs.answer = {speech};
        QTest::mouseClick(panel.qiwdget_biankuang, Qt::LeftButton);
        QCOMPARE(panel.wav_path, std::optional<QString>(speech));
        QCOMPARE(dialogs.asked.size(), 1);
        QCOMPARE(dialogs.asked.first().caption, QStringLiteral("选择音频文件"));
        QCOMPARE(dialogs.asked.first().filter, QStringLiteral("音频文件 (*.mp3 *.wav *.flac *.m4a *.aac)"));
        // An empty answer plays the part of the user cancelling the chooser.
        dialogs.answer = {};
        QTest::mouseClick(panel.qiwdget_biankuang, Qt::LeftButton);
        // The second chooser opens in the folder of the sample held at that moment, so the start
        // folder has to be worked out before the cancel clears wav_path.
        QCOMPARE(dialogs.asked.last().start, QFileInfo(speech).absolutePath());
        QVERIFY(!panel.wav_path);
        QCOMPARE(panel.BodyLabel_5->text(), QStringLiteral("点击上传参考音频"));
        QVERIFY(panel.TransparentToolButton->isHidden());
    }

    // The button's icon must follow the state of the shared player, not just the clicks on the
    // button: the first change comes from a click, the second from the player alone.
    void listeningFollowsThePlayer()
    {
        add_sound::uiWidget panel;
        panel.process_audio_file(speech);
        QTest::mouseClick(panel.TransparentToolButton, Qt::LeftButton);
        QCOMPARE(player_manager().current_wavpath, std::optional<QString>(speech));
        QCOMPARE(player()->sources.last(), QUrl::fromLocalFile(speech));
        // Reads the icon afresh on each call, because the button swaps it. The cast requires the
        // button to carry a kit::FluentIcon.
        const auto iconName = [&panel] {
            return dynamic_cast<const kit::FluentIcon *>(panel.TransparentToolButton->kitIcon().fluent())->name();
        };
        QCOMPARE(iconName(), kit::FluentIcon::PAUSE_BOLD.name());
        player()->setState(PreviewPlayer::State::Stopped);  // played to its end
        QCOMPARE(iconName(), kit::FluentIcon::HEADPHONE.name());
    }

    // While recognition runs, PushButton_2 gives way to PushButton and the caption changes; the
    // end of the run swaps them back. The recognised text replaces what was typed.
    void recognitionFillsTheTranscript()
    {
        add_sound::uiWidget panel;
        panel.process_audio_file(speech);
        panel.PlainTextEdit->setPlainText("typed");
        QTest::mouseClick(panel.PushButton_2, Qt::LeftButton);
        // These three checks run before any event is processed, so a result queued by the worker
        // cannot have changed the panel yet.
        QCOMPARE(panel.BodyLabel->text(), QStringLiteral("正在识别"));
        QVERIFY(panel.PushButton_2->isHidden());
        QVERIFY(!panel.PushButton->isHidden());
        QVERIFY(waitIdle(panel));
        QCOMPARE(panel.BodyLabel->text(), QStringLiteral("参考文本"));
        QVERIFY(panel.PushButton->isHidden());
        QVERIFY(!panel.PushButton_2->isHidden());
        // Any one of three words is enough, in either case, so the test does not depend on the
        // exact transcript.
        const QString text = panel.PlainTextEdit->toPlainText().toLower();
        QVERIFY2(text.contains("hello") || text.contains("world") || text.contains("test"), qPrintable(text));
        QVERIFY(toasts(s->window).contains(QStringLiteral("识别成功")));
    }

    // Calls the recognition slot directly with no sample set. The failure has to show twice, in
    // the panel's error label and as a toast in the window.
    void recognitionWithoutSampleShowsTheFailure()
    {
        add_sound::uiWidget panel;
        panel.on_shibie();
        QVERIFY(waitIdle(panel));
        QCOMPARE(panel.CaptionLabel_4->text(), QStringLiteral("音频文件转换16k失败"));
        QVERIFY(!panel.CaptionLabel_4->isHidden());
        QVERIFY(toasts(s->window).contains(QStringLiteral("音频文件转换16k失败")));
    }

    // Changes the sample while a slowed recognition of the first one is under way. Its late result
    // belongs to speech, not speech2, so it must not overwrite the user's text, yet the buttons
    // must still return to their idle state.
    void resultOfAReplacedSampleIsDropped()
    {
        // The engine's behaviour is chosen through the environment, so both variables are set
        // before the recognition starts.
        qputenv("VESK_ENGINE_FAIL", "slow");
        qputenv("VESK_ENGINE_SLOW_MS", "100");
        add_sound::uiWidget panel;
        panel.process_audio_file(speech);
        panel.PlainTextEdit->setPlainText("mine");
        panel.on_shibie();
        panel.process_audio_file(speech2);  // the user takes another sample meanwhile
        // The outcome is stored and checked only after the variables are unset. QVERIFY returns
        // from the function on failure, which would otherwise leave the slow mode on for later
        // tests.
        const bool ended = waitIdle(panel);
        qunsetenv("VESK_ENGINE_FAIL");
        qunsetenv("VESK_ENGINE_SLOW_MS");
        QVERIFY(ended);
        QCOMPARE(panel.PlainTextEdit->toPlainText(), QStringLiteral("mine"));
        QVERIFY(!panel.PushButton_2->isHidden());
        QVERIFY(panel.PushButton->isHidden());
    }

    // Closing the dialog during a recognition must stop the worker before reject() returns, and
    // must do so quietly.
    void closingStopsTheRecognition()
    {
        qputenv("VESK_ENGINE_FAIL", "silent");
        // Far longer than the test needs, so the worker is still busy when the dialog is closed.
        qputenv("VESK_ENGINE_SLOW_MS", "5000");
        QPointer<AddSoundBox> box = new AddSoundBox;
        box->ui_widget->process_audio_file(speech);
        box->ui_widget->on_shibie();
        QPointer<AsrSmallTextThread> worker = box->ui_widget->AsrSmallTextThread;
        QVERIFY(worker->isRunning());
        box->reject();
        // Evaluated right after reject() with no event processing in between, so it proves that
        // the stop is synchronous. The worker pointer is tested first because a QPointer turns
        // null if its object is gone.
        const bool stopped = worker && !worker->isRunning();
        qunsetenv("VESK_ENGINE_FAIL");
        qunsetenv("VESK_ENGINE_SLOW_MS");
        QVERIFY(stopped);
        QTRY_VERIFY(!box);  // deleted once closed
        // Gives a late message from the worker the chance to appear before its absence is checked.
        QCoreApplication::processEvents();
        QVERIFY(!toasts(s->window).contains(QStringLiteral("任务已停止")));
    }

    // Saving checks sample, name and transcript in that order and stops at the first one missing.
    // Each comparison is with the full toast list, so a second message from the same click would
    // fail it.
    void saveChecksInOrder()
    {
        QPointer<AddSoundBox> box = new AddSoundBox;
        QCOMPARE(box->yesButton->text(), QStringLiteral("创建"));
        QCOMPARE(box->cancelButton->text(), QStringLiteral("取消"));
        QCOMPARE(box->objectName(), QStringLiteral("AddSound_box"));
        QCOMPARE(box->widget->size(), QSize(780, 420));
        QTest::mouseClick(box->yesButton, Qt::LeftButton);
        QCOMPARE(toasts(s->window), QStringList{QStringLiteral("请上传参考音频")});
        box->ui_widget->process_audio_file(speech);
        clearToasts(s->window);
        box->yesButton->click();
        QCOMPARE(toasts(s->window), QStringList{QStringLiteral("请输入音色名称")});
        // A single blank passes as a name: the next message asks for the transcript, not for the
        // name again.
        box->ui_widget->LineEdit_3->setText(" ");
        clearToasts(s->window);
        box->yesButton->click();
        QCOMPARE(toasts(s->window), QStringList{QStringLiteral("请输入参考文本")});
        box->_close();
        QCOMPARE(box->result(), int(QDialog::Rejected));
    }

    void createStoresACopyAndItsRow()
    {
        DbDatabse().clear_all_sounds();  // false when it was empty
        const QStringList before = voiceFiles();
        QPointer<AddSoundBox> box = new AddSoundBox;
        box->ui_widget->process_audio_file(speech);
        // The slash and colon must survive in the title but play no part in the file name, which
        // is checked below to be 32 hex digits.
        box->ui_widget->LineEdit_3->setText("男声/1:2");
        box->ui_widget->PlainTextEdit->setPlainText("hello world");
        // The languages arrive after construction, so the test waits for them; before that there
        // is no entry 2 to select.
        QTRY_COMPARE(box->ui_widget->ComboBox->count(), 51);
        box->ui_widget->ComboBox->setCurrentIndex(2);
        box->yesButton->click();
        QCOMPARE(box->result(), int(QDialog::Accepted));
        QVERIFY(toasts(s->window).contains(QStringLiteral("音色创建成功")));
        const QList<QVariantMap> rows = DbDatabse().get_sounds();
        QCOMPARE(rows.size(), 1);
        const QVariantMap row = rows.first();
        QCOMPARE(row.value("title").toString(), QStringLiteral("男声/1:2"));
        QCOMPARE(row.value("content").toString(), QStringLiteral("hello world"));
        QCOMPARE(row.value("lang").toInt(), 2);
        QCOMPARE(row.value("fav").toInt(), 0);
        const QFileInfo stored(row.value("wavpath16k").toString());
        QCOMPARE(stored.absolutePath(), QDir(appglobal.draftdir).filePath("mysound"));
        QVERIFY(QRegularExpression("^[0-9a-f]{32}\\.wav$").match(stored.fileName()).hasMatch());
        QVERIFY(stored.exists());
        // Exactly one file is added, so no intermediate file is left beside the stored copy.
        QCOMPARE(voiceFiles().size(), before.size() + 1);
    }

    void failedWritesRemoveTheCopy_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::newRow("insert") << false;
        QTest::newRow("update of a missing row") << true;
    }

    // By the time the database write fails the voice file has already been copied, so the dialog
    // has to delete it again. Creation is made to fail by a trigger that aborts inserts; editing
    // fails because its record names an id that has no row.
    void failedWritesRemoveTheCopy()
    {
        QFETCH(bool, edit);
        QVERIFY(execSql("CREATE TRIGGER IF NOT EXISTS refuse BEFORE INSERT ON veskai_sounds "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        const QStringList before = voiceFiles();
        const QVariantMap record{{"id", 987654}, {"title", "gone"}, {"content", "x"}, {"lang", 1},
                                 {"wavpath16k", speech}, {"wavpath", speech}};
        QPointer<AddSoundBox> box = new AddSoundBox(edit ? record : QVariantMap());
        box->ui_widget->process_audio_file(speech);
        box->ui_widget->LineEdit_3->setText("name");
        box->ui_widget->PlainTextEdit->setPlainText("text");
        box->yesButton->click();
        // Dropped ahead of the checks, since a failing check leaves the function and the trigger
        // would then block inserts in later tests.
        QVERIFY(execSql("DROP TRIGGER refuse"));
        // The dialog must still exist and not be accepted, so that the user keeps the input and
        // can try again.
        QVERIFY(box);
        QVERIFY(box->result() != QDialog::Accepted);
        QVERIFY(toasts(s->window).contains(edit ? QStringLiteral("编辑音色失败，请重启软件或联系客服。错误码：sql-0001")
                                                : QStringLiteral("创建音色失败，请重启软件或联系客服。错误码：sql-0001")));
        QCOMPARE(voiceFiles(), before);
        box->_close();
    }

    // The 16 kHz copy does not fit under the file-size limit: an error, with its cause, and the
    // dialog stays; nothing of the copy is kept.
    void aCopyThatDoesNotFitIsAnErrorWithItsCause()
    {
        const QDir folder(QDir(appglobal.draftdir).filePath("mysound"));
        // Hidden files are listed too, so a partly written file under a hidden name would also be
        // noticed.
        const QStringList before = folder.entryList(QDir::Files | QDir::Hidden);
        QPointer<AddSoundBox> box = new AddSoundBox;
        box->ui_widget->process_audio_file(speech);
        box->ui_widget->LineEdit_3->setText(QStringLiteral("我的声音"));
        box->ui_widget->PlainTextEdit->setPlainText("hello world");
        // Ten seconds at 16 kHz is 160000 samples, far more than 4096 bytes can hold, so the write
        // has to fail midway. Only the click runs under the limit.
        QVERIFY(testsupport::withFileSizeLimit(4096, [&] { box->yesButton->click(); }));
        // Rejected is 0, which is also a QDialog's result before it is finished, so this shows
        // only that the dialog was not accepted.
        QCOMPARE(box->result(), int(QDialog::Rejected));
        const QList<kit::InfoBar *> bars = s->window.findChildren<kit::InfoBar *>();
        QCOMPARE(bars.size(), 1);
        QCOMPARE(bars.first()->severity(), kit::InfoBarIcon::ERROR);
        // Compares only the start, because the generated file name follows the folder.
        QVERIFY2(bars.first()->content().startsWith(QStringLiteral("音频文件转换16k失败：文件超过了系统允许的大小，无法写入文件：")
                                                    + QDir(appglobal.draftdir).filePath("mysound/")),
                 qPrintable(bars.first()->content()));
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), before);
        box->_close();
    }

    // Editing goes through the same save path as creating: although only the name changes, the
    // sample is stored again under a new name, the row is updated in place and the old file is
    // left on disk.
    void editReplacesTheRowAndKeepsTheOldFile()
    {
        DbDatabse().clear_all_sounds();  // false when it was empty
        const QString old = QDir(appglobal.draftdir).filePath("mysound/old.wav");
        QVERIFY(QFile::copy(speech2, old));
        // The 2 is the language, which the dialog must preselect, and 1000 is an add time far in
        // the past, so the later check can tell that the edit renewed it.
        const qint64 id = DbDatabse().add_sounds("before", "good morning", old, 0, 2, 1000);
        QVERIFY(id > 0);
        QVariantMap record = *DbDatabse().get_sounds(id);
        // The dialog takes its sample from the wavpath entry, so it is filled in by hand here.
        record.insert("wavpath", old);
        QPointer<AddSoundBox> box = new AddSoundBox(record);
        QCOMPARE(box->yesButton->text(), QStringLiteral("确定"));
        QCOMPARE(box->ui_widget->SubtitleLabel->text(), QStringLiteral("编辑音色"));
        QCOMPARE(box->ui_widget->LineEdit_3->text(), QStringLiteral("before"));
        QCOMPARE(box->ui_widget->wav_path, std::optional<QString>(old));
        // The stored language can be selected only once the list has been filled, hence the wait.
        QTRY_COMPARE(box->ui_widget->ComboBox->currentIndex(), 2);
        box->ui_widget->LineEdit_3->setText("after");
        box->yesButton->click();
        QCOMPARE(box->result(), int(QDialog::Accepted));
        QVERIFY(toasts(s->window).contains(QStringLiteral("音色编辑成功")));
        const QVariantMap row = *DbDatabse().get_sounds(id);
        QCOMPARE(row.value("title").toString(), QStringLiteral("after"));
        QCOMPARE(row.value("lang").toInt(), 2);
        QVERIFY(row.value("add_time").toLongLong() > 1000);
        QVERIFY(row.value("wavpath16k").toString() != old);
        QVERIFY(QFileInfo::exists(row.value("wavpath16k").toString()));
        QVERIFY(QFileInfo::exists(old));
    }
};

// The .moc include that follows is needed because a Q_OBJECT class is defined in a source file;
// through it Qt Test finds the private slots to run.
QTEST_MAIN(TestAddSound)
#include "tst_addsound.moc"
