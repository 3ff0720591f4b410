#include "bus/signalbus.h"
#include "component/videoview/savevideobox.h"
#include "component/videoview/savevideowidget.h"
#include "config/appglobal.h"
#include "server/export/videoexportworker.h"
#include "support/formcheck.h"
#include "support/modalrun.h"
#include "support/screenshot.h"
#include "support/seamfakes.h"
#include "support/testsupport.h"
#include "utils/messages/filedialogs.h"
#include "utils/messages/message.h"
#include "utils/settings/regsettings.h"

#include "kit/messagebox.h"
#include "kit/theme.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>

#include <QTemporaryDir>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <algorithm>

namespace {

// A worker that does what the test says instead of running ffmpeg, and keeps its options.
class ScriptedWorker final : public VideoExportWorker {
public:
    // Succeed creates the output file and reports it, Fail reports the failure text, and
    // WaitForStop keeps the thread busy until a stop is asked for.
    enum Script { Succeed, Fail, WaitForStop };
    // The base gets a null parent, so the worker belongs to whoever holds the unique_ptr that the
    // factory returns.
    ScriptedWorker(const QVariantMap &info, Script script) : VideoExportWorker(nullptr, info), script(script) {}
    Script script;
    QString failure = "压制失败：出错了";
    // Atomic because run() raises it on the worker thread while the tests read it on the main
    // thread.
    std::atomic_int starts{0};

protected:
    // The status text and 40 percent go out before the script branches, so under every script a
    // test can wait for the status to know that the thread has entered run().
    void run() override
    {
        ++starts;
        emit run_message("正在处理视频数据");
        emit run_progress(40);
        if (script == Succeed) {
            // An empty file is enough: the tests look for its presence and its name, not its
            // content. The temporary QFile closes at the end of the statement, so the file is on
            // disk before run_finished announces it.
            QFile(*out_path).open(QIODevice::WriteOnly);
            emit run_finished(true, *out_path);
        } else if (script == Fail) {
            emit run_finished(false, failure);
        } else {
            // Nothing but _is_kill ends this loop, so a dialog that did not set it on stop or on
            // destruction would leave the thread running for good.
            while (!_is_kill)
                msleep(5);
            // A stop is reported through its own signal and without run_finished, so the dialog
            // has to leave its exporting state on this path as well.
            emit onstop_bus();
        }
    }
};

// Hands out scripted workers in place of encoding ones. The script and the failure text are copied
// when the worker is created, so a test sets both before it builds the dialog; changing them later
// does not reach a worker that already exists.
class ScriptedFactory final : public ExportWorkerFactory {
public:
    std::unique_ptr<VideoExportWorker> create(const QVariantMap &videoinfo) override
    {
        auto worker = std::make_unique<ScriptedWorker>(videoinfo, script);
        worker->failure = failure;
        // Ownership moves to the caller on return. This raw pointer lets the test look at the
        // worker and must not be used once the widget holding it is gone.
        last = worker.get();
        return worker;
    }
    ScriptedWorker::Script script = ScriptedWorker::Succeed;
    QString failure = "压制失败：出错了";
    ScriptedWorker *last = nullptr;
};

// Answers a message box without opening it, so a failed export cannot block the test in a modal
// loop, and records what the user would have read.
class AnsweringSink final : public MessageSink {
public:
    int exec(kit::MessageBox &box) override
    {
        // The failure is outside text: shown as written.
        const bool plain = box.contentLabel->textFormat() == Qt::PlainText;
        // Title, content and button text are joined by "|", and "|rich" is added when the label
        // would interpret markup. One string comparison therefore checks the texts and the plain
        // format together: an expected entry without the suffix fails if the label is rich text.
        shown << box.titleLabel->text() + "|" + box.contentLabel->text() + "|" + box.yesButton->text() +
                     (plain ? "" : "|rich");
        return answer;
    }
    // 0 stands for a box that was closed and 1 for the pressed copy button, as the rows of the
    // failure test use them.
    int answer = 0;
    QStringList shown;
};

// The smallest draft the dialog opens on. strtime is the text shown as the length, while duration
// is in seconds and reaches the worker as a number. There is no "vid", so a test about titles kept
// per draft has to insert one.
QVariantMap videoinfo()
{
    return {{"item", QVariantMap{{"title", "Demo"}, {"strtime", "2:14"}, {"duration", 134.5}, {"file_path", "/v/demo.mp4"}}}};
}

}  // namespace

// All tests share one object and so one temporary folder. Files left by a test are still there for
// the next, and a taken name changes the numbering, so tests that compare exact output paths work
// in subfolders of their own.
class TestSaveVideoBox : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void formPartsAndTexts();
    void formSizes();
    void opensWithItsDefaults();
    void encoderChoices_data();
    void encoderChoices();
    void lengthOfTheExport_data();
    void lengthOfTheExport();
    void remembersFolderAndTitle();
    void naming_data();
    void naming();
    void exportSucceeds();
    void changedTargetExportsAgain();
    void exportFailsAndCopiesOnlyOnRequest_data();
    void exportFailsAndCopiesOnlyOnRequest();
    void stopThenClose();
    void escapeClosesUnlessExporting();
    void closingStopsAndWaits();
    void followsTheTheme();

private:
    QTemporaryDir dir{testsupport::testHome() + "/saveXXXXXX"};
    ScriptedFactory factory;
    // Refers to factory, which is declared above it and therefore outlives it even if cleanup()
    // did not run.
    std::unique_ptr<ScopedExportWorkerFactory> scope;
    std::unique_ptr<QWidget> window;
};

void TestSaveVideoBox::init()
{
    scope = std::make_unique<ScopedExportWorkerFactory>(factory);
    // The factory is a member and keeps the script of the previous test, so it is set back here.
    // The failure text needs no reset, since the one test using Fail sets it for each row.
    factory.script = ScriptedWorker::Succeed;
    window = std::make_unique<QWidget>();
    window->resize(900, 700);
    window->show();
    appglobal.app_self = window.get();
    // The default folder lies in the temporary directory, so exports that leave the folder field
    // alone write there.
    appglobal.outputs = dir.filePath("outputs");
    // No encoder counts as detected. Without this the choice set by a row of encoderChoices would
    // carry over to the tests after it.
    appglobal.set_video_encoder(std::nullopt);
    // These settings outlive a dialog. Left in place, the folder and title stored by one test
    // would replace the default folder and the title "Demo" that others expect.
    for (const char *key : {"video_export_folder", "video_export_title", "video_export_vid"})
        RegWindowSettings.removeValue(QLatin1String(key));
}

void TestSaveVideoBox::cleanup()
{
    // Cleared first, so that appglobal does not point at a window that is being destroyed.
    appglobal.app_self = nullptr;
    window.reset();
    // Comes after the window, so the factory is still installed while anything the window owns is
    // torn down.
    scope.reset();
}

void TestSaveVideoBox::formPartsAndTexts()
{
    QWidget host;
    Ui_SaveVideoForm form;
    form.setupUi(&host);
    using formcheck::Expected;
    // Each row gives an object name, its class and, where it has one, its text. The texts are
    // those of the bare form: "2分14秒" and "进度98%" are fillers that the dialog replaces, as
    // opensWithItsDefaults shows for the length.
    const QList<Expected> table{
        {"Form", "QWidget", "Form"},
        {"verticalLayout", "QVBoxLayout"},
        {"BodyLabel", "kit::BodyLabel", "导出视频"},
        {"HorizontalSeparator", "kit::HorizontalSeparator"},
        {"widget_3", "QWidget"},
        {"verticalLayout_2", "QVBoxLayout"},
        {"horizontalLayout_3", "QHBoxLayout"},
        {"CaptionLabel_3", "kit::CaptionLabel", "时长"},
        {"CaptionLabel_8", "kit::CaptionLabel", "2分14秒"},
        {"horizontalLayout_2", "QHBoxLayout"},
        {"CaptionLabel_2", "kit::CaptionLabel", "标题"},
        {"LineEdit_2", "kit::LineEdit", ""},
        {"horizontalLayout", "QHBoxLayout"},
        {"CaptionLabel", "kit::CaptionLabel", "导出至"},
        {"LineEdit", "kit::LineEdit", ""},
        {"ToolButton", "kit::ToolButton", ""},
        {"horizontalLayout_7", "QHBoxLayout"},
        {"CaptionLabel_7", "kit::CaptionLabel", "格式"},
        {"ComboBox_5", "kit::ComboBox", ""},
        {"horizontalLayout_5", "QHBoxLayout"},
        {"CaptionLabel_5", "kit::CaptionLabel", "帧率"},
        {"ComboBox_3", "kit::ComboBox", ""},
        {"horizontalLayout_9", "QHBoxLayout"},
        {"CaptionLabel_10", "kit::CaptionLabel", "视频质量"},
        {"ComboBox_6", "kit::ComboBox", ""},
        {"horizontalLayout_6", "QHBoxLayout"},
        {"CaptionLabel_6", "kit::CaptionLabel", "视频编码"},
        {"ComboBox_4", "kit::ComboBox", ""},
        {"horizontalLayout_12", "QHBoxLayout"},
        {"CaptionLabel_11", "kit::CaptionLabel", "导出线程"},
        {"ComboBox_7", "kit::ComboBox", ""},
        {"HorizontalSeparator_2", "kit::HorizontalSeparator"},
        {"widget", "QWidget"},
        {"horizontalLayout_8", "QHBoxLayout"},
        {"widget_2", "QWidget"},
        {"horizontalLayout_11", "QHBoxLayout"},
        {"IndeterminateProgressRing", "kit::IndeterminateProgressRing"},
        {"CaptionLabel_9", "kit::CaptionLabel", "进度98%"},
        {"horizontalLayout_10", "QHBoxLayout"},
        {"PrimaryPushButton_2", "kit::PrimaryPushButton", "打开文件"},
        {"PrimaryPushButton", "kit::PrimaryPushButton", "导出"},
        {"PushButton", "kit::PushButton", "取消"},
        {"ProgressBar", "kit::ProgressBar"},
    };
    // Comparing with an empty list, instead of testing a bool, makes a failure print the rows that
    // differ.
    QCOMPARE(formcheck::mismatches(host, table), QStringList());
    // setupUi() names a widget only if it has no name yet: the unnamed host above became "Form",
    // while this one keeps its own name.
    QWidget named;
    named.setObjectName("kept");
    Ui_SaveVideoForm().setupUi(&named);
    QCOMPARE(named.objectName(), QString("kept"));
    const savevideo::uiWidget content(nullptr, videoinfo());
    QCOMPARE(formcheck::autoConnectedHooks(content), QStringList());
}

void TestSaveVideoBox::formSizes()
{
    QWidget host;
    Ui_SaveVideoForm form;
    form.setupUi(&host);
    host.show();
    // Sizes and positions are settled only after the layout has run, so nothing is measured before
    // the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(host.size(), QSize(773, 486));
    QCOMPARE(form.HorizontalSeparator->height(), 1);
    // The layout keeps 36 px free beside the line, which leaves it 773 - 36 = 737 px.
    QCOMPARE(form.HorizontalSeparator->width(), 773 - 36);
    QCOMPARE(form.IndeterminateProgressRing->size(), QSize(15, 15));
    QCOMPARE(form.IndeterminateProgressRing->strokeWidth(), 2);
    // The captions differ in length, and the shared minimum of 60 px gives the short ones the same
    // column. The casts bring the two-type-safe list down to one element type, QLabel.
    for (QLabel *caption : {(QLabel *)form.CaptionLabel_3, (QLabel *)form.CaptionLabel_2, (QLabel *)form.CaptionLabel,
                            (QLabel *)form.CaptionLabel_7, (QLabel *)form.CaptionLabel_5, (QLabel *)form.CaptionLabel_10,
                            (QLabel *)form.CaptionLabel_6, (QLabel *)form.CaptionLabel_11})
        QVERIFY2(caption->width() >= 60, qPrintable(caption->objectName()));
    QVERIFY(form.CaptionLabel_3->height() >= 33);
    QVERIFY(form.BodyLabel->height() >= 33);
    // Spare height goes between the options and the bottom row; the buttons keep to the right.
    QVERIFY(form.widget->y() - (form.widget_3->y() + form.widget_3->height()) > 40);
    // The button's geometry is relative to form.widget, so that widget's x is added to compare
    // both right edges in the coordinates of the host.
    QCOMPARE(form.PushButton->geometry().right() + form.widget->x(), form.widget->geometry().right());
}

void TestSaveVideoBox::opensWithItsDefaults()
{
    auto *box = new SaveVideoBox(window.get(), videoinfo());
    // The dialog is not shown or closed in this test, so WA_DeleteOnClose does not act and the
    // unique_ptr can own it.
    const std::unique_ptr<SaveVideoBox> owner(box);
    savevideo::uiWidget &ui = *box->ui_widget;
    QCOMPARE(box->objectName(), QString("SaveVideoBox"));
    QVERIFY(box->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(box->maskColor(), QColor(0, 0, 0, 155));
    QCOMPARE(box->widget->size(), QSize(520, 460));
    QVERIFY(box->buttonGroup->isHidden());
    QCOMPARE(ui.objectName(), QString("savealert_file"));
    QCOMPARE(ui.LineEdit->text(), appglobal.outputs);
    QCOMPARE(ui.LineEdit_2->text(), QString("Demo"));
    QCOMPARE(ui.CaptionLabel_8->text(), QString("2:14（原视频时长）"));
    // Lists the items in order and appends the selected one as "current:...", so one comparison
    // covers content, order and selection.
    const auto entries = [](kit::ComboBox *b) {
        QStringList t;
        for (int i = 0; i < b->count(); ++i)
            t << b->itemText(i);
        return t + QStringList{"current:" + b->currentText()};
    };
    QCOMPARE(entries(ui.ComboBox_5), (QStringList{"mp4", "mov", "current:mp4"}));
    QCOMPARE(entries(ui.ComboBox_3), (QStringList{"原画", "current:原画"}));
    QCOMPARE(entries(ui.ComboBox_6), (QStringList{"标准", "极佳质量(体积较大)", "极速(有损画质)", "current:标准"}));
    QCOMPARE(entries(ui.ComboBox_7), (QStringList{"标准", "高效(导出时占用更大CPU/内存)", "低速(导出时占用更小CPU/内存)",
                                                  "慢速(导出时占用极小CPU/内存)", "current:标准"}));
    // isHidden() is asked rather than isVisible(): the dialog has not been shown, so isVisible()
    // would be false for every part, including those meant to appear.
    QVERIFY(ui.ProgressBar->isHidden());
    QVERIFY(ui.widget_2->isHidden());
    QVERIFY(ui.PrimaryPushButton_2->isHidden());
    QVERIFY(!ui.PrimaryPushButton->isHidden());
    QVERIFY(!ui.outpath);
}

void TestSaveVideoBox::lengthOfTheExport_data()
{
    QTest::addColumn<QVariantMap>("info");
    QTest::addColumn<QString>("shown");
    // Written to the shared folder because the widget that reads it is built later, in the test
    // function, once for each row.
    const QString segments = dir.filePath("vad.json");
    QFile file(segments);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // As the voice-activity step writes it: samples at 16 kHz.
    file.write(R"({"sample_rate": 16000, "segments": [{"start_sample": 160000, "end_sample": 320000},)"
               R"( {"start_sample": 480000, "end_sample": 676800}]})");
    file.close();
    QVariantMap clip = videoinfo();
    clip.insert("is_clip", true);
    clip.insert("video_clip_json", segments);
    clip.insert("pinghua", 0.0);
    QVariantMap unread = clip;
    // The clip flag stays set but its segment file does not exist, so the length cannot be summed
    // and the label falls back to the original length with its note.
    unread.insert("video_clip_json", dir.filePath("none.json"));
    // The one dubbed line names a sound file that does not exist, which has to end in the same
    // fallback.
    QVariantMap undubbed = videoinfo();
    undubbed.insert("is_dub", true);
    undubbed.insert("srt_data_list", QVariantList{QVariantMap{{"start", "00:00:01,000"}, {"end", "00:00:02,000"},
                                                              {"text", "a"}, {"successpath", dir.filePath("none.wav")}}});
    QTest::newRow("burned-in subtitles") << videoinfo() << "2:14（原视频时长）";
    // 10-20 s and 30-42.3 s are kept: 22.3 s.
    QTest::newRow("silence removed") << clip << "00:22";
    QTest::newRow("segment file gone") << unread << "2:14（原视频时长）";
    QTest::newRow("dubbed clip gone") << undubbed << "2:14（原视频时长）";
}

void TestSaveVideoBox::lengthOfTheExport()
{
    QFETCH(QVariantMap, info);
    QFETCH(QString, shown);
    // Building the widget is enough, as the label is filled in during construction.
    const savevideo::uiWidget ui(nullptr, info);
    QCOMPARE(ui.CaptionLabel_8->text(), shown);
}

// The folder and, for the same draft, the title are there when the dialog opens again, however it
// was closed; the folder chooser starts in the folder.
void TestSaveVideoBox::remembersFolderAndTitle()
{
    QVariantMap info = videoinfo();
    // toMap() returns a copy, so the changed item has to be inserted back into info before it
    // counts. The same goes for the later changes of "vid".
    QVariantMap item = info.value("item").toMap();
    item.insert("vid", "vid-1");
    info.insert("item", item);
    const QString chosen = dir.filePath("chosen");
    seamfakes::AnsweringFileDialogs dialogs;
    dialogs.answer = {chosen};
    const ScopedFileDialogs scoped(dialogs);
    {
        auto *box = new SaveVideoBox(window.get(), info);
        box->show();
        QTest::mouseClick(box->ui_widget->ToolButton, Qt::LeftButton);
        QCOMPARE(box->ui_widget->LineEdit->text(), chosen);
        box->ui_widget->LineEdit_2->setText("成片");
        // Cancelling has to store the choices too. No owner is kept for this box because it
        // deletes itself once closed.
        box->reject();
    }
    auto *again = new SaveVideoBox(window.get(), info);
    const std::unique_ptr<SaveVideoBox> owner(again);
    QCOMPARE(again->ui_widget->LineEdit->text(), chosen);
    QCOMPARE(again->ui_widget->LineEdit_2->text(), QString("成片"));
    QTest::mouseClick(again->ui_widget->ToolButton, Qt::LeftButton);
    QCOMPARE(dialogs.asked.last().start, chosen);
    // Another draft keeps its own title, in the remembered folder.
    item.insert("vid", "vid-2");
    info.insert("item", item);
    const savevideo::uiWidget other(nullptr, info);
    QCOMPARE(other.LineEdit->text(), chosen);
    // The title is stored together with the draft's "vid", so "成片" from vid-1 is not offered to
    // vid-2, while the folder is shared by all drafts.
    QCOMPARE(other.LineEdit_2->text(), QString("Demo"));

    // An export keeps the title it was given, not the numbered name it wrote.
    item.insert("vid", "vid-1");
    info.insert("item", item);
    // The fake chooser only returned a path, so the folder is made here, and "片.mp4" is put into
    // it to force a numbered output name.
    QDir().mkpath(chosen);
    QFile(chosen + "/片.mp4").open(QIODevice::WriteOnly);
    {
        savevideo::uiWidget ui(nullptr, info);
        ui.LineEdit_2->setText("片");
        QTest::mouseClick(ui.PrimaryPushButton, Qt::LeftButton);
        QTRY_VERIFY(!ui.is_exporting());
        // The field shows the name that was written, which is not what the user typed; remembering
        // it would turn "片" into "片(1)" and then number it again on later exports.
        QCOMPARE(ui.LineEdit_2->text(), QString("片(1)"));
        // Called directly because this widget has no dialog around it whose closing would store
        // the choices.
        ui.remember_choices();
    }
    QCOMPARE(savevideo::uiWidget(nullptr, info).LineEdit_2->text(), QString("片"));
}

// An empty name leaves the encoder unset, as init() made it. A detected hardware encoder comes
// first with libx264 still on offer, and a detected libx264 must not appear twice.
void TestSaveVideoBox::encoderChoices_data()
{
    QTest::addColumn<QString>("detected");
    QTest::addColumn<QStringList>("choices");
    QTest::newRow("not yet") << "" << QStringList{"libx264"};
    QTest::newRow("libx264") << "libx264" << QStringList{"libx264"};
    QTest::newRow("nvenc") << "h264_nvenc" << QStringList{"h264_nvenc", "libx264"};
}

void TestSaveVideoBox::encoderChoices()
{
    QFETCH(QString, detected);
    QFETCH(QStringList, choices);
    if (!detected.isEmpty())
        appglobal.set_video_encoder(VideoEncoder{detected, {"-c:v", detected, "#cqtihuan#"}});
    savevideo::uiWidget ui(nullptr, videoinfo());
    QStringList got;
    for (int i = 0; i < ui.ComboBox_4->count(); ++i)
        got << ui.ComboBox_4->itemText(i);
    QCOMPARE(got, choices);
    // The first entry is preselected, so with h264_nvenc detected an untouched dialog exports with
    // it.
    QCOMPARE(ui.ComboBox_4->currentText(), choices.first());
}

// Each row lists what the folder already holds, with a trailing slash marking a subfolder. With
// Demo.mp4 and Demo(1).mp4 present the first free name is Demo(2).mp4; a folder occupies a name
// just as a file does, and another extension does not.
void TestSaveVideoBox::naming_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("name");
    QTest::newRow("free") << QStringList{} << "Demo" << "mp4" << "Demo.mp4";
    QTest::newRow("two taken") << QStringList{"Demo.mp4", "Demo(1).mp4"} << "Demo" << "mp4" << "Demo(2).mp4";
    QTest::newRow("folder blocks") << QStringList{"Demo.mp4/"} << "Demo" << "mp4" << "Demo(1).mp4";
    QTest::newRow("other extension") << QStringList{"Demo.mov"} << "Demo" << "mp4" << "Demo.mp4";
    QTest::newRow("trimmed") << QStringList{} << "  Demo  " << "mov" << "Demo.mov";
    QTest::newRow("empty title") << QStringList{} << "" << "mp4" << ".mp4";
    // Each "/" becomes "_", so "../a/b" turns into the single name ".._a_b" and the file stays in
    // the chosen folder. The dots are kept.
    QTest::newRow("separators stay in the name") << QStringList{} << "../a/b" << "mp4" << ".._a_b.mp4";
}

void TestSaveVideoBox::naming()
{
    QFETCH(QStringList, present);
    QFETCH(QString, title);
    QFETCH(QString, ext);
    QFETCH(QString, name);
    // One folder per row, named by the row's tag, so files created for one row do not take names
    // in another.
    const QString folder = dir.filePath(QString("naming/%1").arg(QTest::currentDataTag()));
    QDir().mkpath(folder);
    for (const QString &p : present) {
        if (p.endsWith('/'))
            QDir().mkpath(folder + "/" + p);
        else
            QFile(folder + "/" + p).open(QIODevice::WriteOnly);
    }
    QCOMPARE(savevideo::uiWidget::output_path_for(folder, title, ext), folder + "/" + name);
}

void TestSaveVideoBox::exportSucceeds()
{
    savevideo::uiWidget ui(nullptr, videoinfo());
    // Attached before the click, so that the first progress value is not missed.
    QSignalSpy taskbar(&signalBus, &MainSignalBus::taskbarProgress);
    const QString folder = dir.filePath("deep/new/folder");
    QFile(dir.filePath("placeholder")).open(QIODevice::WriteOnly);
    // The spaces around the path have to be trimmed; the output path compared below has none.
    ui.LineEdit->setText("  " + folder + "  ");
    // The choices are made before the click and are read back from the worker: entry 1 of the
    // quality box gives cq 18, and entry 3 of the thread box gives batch_size 20.
    ui.ComboBox_6->setCurrentIndex(1);
    ui.ComboBox_7->setCurrentIndex(3);
    QDir().mkpath(folder);
    // Demo.mp4 is taken, so the export has to write Demo(1).mp4, and the title field and outpath
    // have to follow that name.
    QFile(folder + "/Demo.mp4").open(QIODevice::WriteOnly);
    QTest::mouseClick(ui.PrimaryPushButton, Qt::LeftButton);
    // Checked with no wait in between: the click itself locks the form and shows the status row,
    // which keeps a second export from being started.
    QVERIFY(!ui.PrimaryPushButton->isEnabled());
    QVERIFY(!ui.widget_3->isEnabled());
    QVERIFY(!ui.widget_2->isHidden());
    QTRY_VERIFY(!ui.is_exporting());
    ScriptedWorker &worker = *factory.last;
    QCOMPARE(worker.cq, 18);
    QCOMPARE(worker.batch_size, 20);
    QCOMPARE(worker.duration, 134.5);
    QCOMPARE(worker.video_path, std::optional<QString>("/v/demo.mp4"));
    QCOMPARE(worker.out_path, std::optional<QString>(folder + "/Demo(1).mp4"));
    QCOMPARE(worker.select_encoder, QString("libx264"));
    QCOMPARE(ui.CaptionLabel_9->text(), QString("导出完成"));
    QCOMPARE(ui.LineEdit_2->text(), QString("Demo(1)"));
    QCOMPARE(ui.outpath, std::optional<QString>(folder + "/Demo(1).mp4"));
    QVERIFY(ui.PrimaryPushButton->isHidden());
    QVERIFY(!ui.PrimaryPushButton_2->isHidden());
    QVERIFY(ui.IndeterminateProgressRing->isHidden());
    QVERIFY(ui.ProgressBar->isHidden());
    QVERIFY(ui.widget_3->isEnabled());
    // 40 is the worker's own report passed on to the taskbar, and 100 comes with the success.
    QCOMPARE(taskbar.first()[0].toInt(), 40);
    QCOMPARE(taskbar.last()[0].toInt(), 100);
}

// After "导出完成" the dialog offers the written file; a new folder or a new title is another
// export, so the dialog is ready for it again. Worked through its real modal run.
void TestSaveVideoBox::changedTargetExportsAgain()
{
    // Unlike the other folder, this one is not created here. The worker's open() does not make
    // folders, so the isFile() check below also shows that the export creates a missing one.
    const QString first = dir.filePath("first");
    const QString other = dir.filePath("other");
    QDir().mkpath(other);
    seamfakes::AnsweringFileDialogs dialogs;
    dialogs.answer = {other};
    const ScopedFileDialogs scope(dialogs);
    QStringList written;
    QList<bool> ready;  // "导出" shown and "打开文件" hidden, after each step
    const auto readyNow = [](savevideo::uiWidget &ui) {
        return !ui.PrimaryPushButton->isHidden() && ui.PrimaryPushButton_2->isHidden() && ui.widget_2->isHidden();
    };
    // A run counts as written only if it ended with the success text, since is_exporting() is also
    // false after a failure. A timeout just leaves the list shorter, and the comparison after
    // exec() reports it.
    const auto exportOnce = [&written](savevideo::uiWidget &ui) {
        QTest::mouseClick(ui.PrimaryPushButton, Qt::LeftButton);
        if (QTest::qWaitFor([&ui] { return !ui.is_exporting() && ui.CaptionLabel_9->text() == "导出完成"; }, 5000))
            written << ui.outpath.value_or(QString());
    };
    // exec() blocks until the dialog closes, so the steps are set up before it and run inside its
    // event loop; the last click on the cancel button lets it return.
    testsupport::WhenModal<SaveVideoBox> run([&](SaveVideoBox &box) {
        savevideo::uiWidget &ui = *box.ui_widget;
        ui.LineEdit->setText(first);
        exportOnce(ui);
        ready << readyNow(ui);
        testsupport::saveThemedScreenshots(box, QStringLiteral("savevideobox-exported"));
        QTest::mouseClick(ui.ToolButton, Qt::LeftButton);  // "导出至": another folder
        ready << readyNow(ui);
        testsupport::saveThemedScreenshots(box, QStringLiteral("savevideobox-new-folder"));
        exportOnce(ui);
        // Selecting first makes the typed text replace "Demo" instead of being added to it.
        ui.LineEdit_2->selectAll();
        QTest::keyClicks(ui.LineEdit_2, "Renamed");
        ready << readyNow(ui);
        exportOnce(ui);
        QTest::mouseClick(ui.PushButton, Qt::LeftButton);
    });
    auto *box = new SaveVideoBox(window.get(), videoinfo());
    box->exec();
    QVERIFY(run.worked);
    QVERIFY(!run.forced);
    // After the first export the dialog offers the file, hence false; changing the folder and then
    // the title each bring the export button back.
    QCOMPARE(ready, QList<bool>({false, true, true}));
    QCOMPARE(written, QStringList({first + "/Demo.mp4", other + "/Demo.mp4", other + "/Renamed.mp4"}));
    for (const QString &path : std::as_const(written))
        QVERIFY(QFileInfo(path).isFile());
    QCOMPARE(RegWindowSettings.getValue(QLatin1String("video_export_folder")).toString(), other);
}

void TestSaveVideoBox::exportFailsAndCopiesOnlyOnRequest_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("clipboard");
    QTest::newRow("closed") << 0 << "压制失败：出错了" << "untouched";
    // Pressing the button puts the Base64 form of the UTF-8 failure text on the clipboard, not the
    // text itself.
    QTest::newRow("copy pressed") << 1 << "压制失败：出错了" << QString::fromLatin1(QString("压制失败：出错了").toUtf8().toBase64());
    // The tags and the lone "<" have to arrive unchanged and in a plain text label, or the
    // recorded entry differs.
    QTest::newRow("markup in the log") << 0 << "<i>Hi</i> a<b c>d" << "untouched";
}

void TestSaveVideoBox::exportFailsAndCopiesOnlyOnRequest()
{
    QFETCH(int, answer);
    QFETCH(QString, failure);
    QFETCH(QString, clipboard);
    factory.script = ScriptedWorker::Fail;
    factory.failure = failure;
    AnsweringSink sink;
    sink.answer = answer;
    const ScopedMessageSink scoped(sink);
    // A known content makes any write to the clipboard visible in the rows where copying was not
    // asked for.
    QGuiApplication::clipboard()->setText("untouched");
    savevideo::uiWidget ui(nullptr, videoinfo());
    QTest::mouseClick(ui.PrimaryPushButton, Qt::LeftButton);
    QTRY_VERIFY(!ui.is_exporting());
    QCOMPARE(sink.shown, QStringList{"导出失败|" + failure + "|复制错误信息"});
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    QCOMPARE(ui.CaptionLabel_9->text(), QString("导出失败"));
    QVERIFY(ui.PrimaryPushButton->isEnabled() && !ui.PrimaryPushButton->isHidden());
    // The same worker starts again.
    QTest::mouseClick(ui.PrimaryPushButton, Qt::LeftButton);
    QTRY_VERIFY(!ui.is_exporting());
    // A count of 2 on the last worker shows it was reused: a newly created one would have started
    // once.
    QCOMPARE(factory.last->starts.load(), 2);
}

// The same button has two roles: during an export it asks the worker to stop and keeps the dialog
// open, and when idle it closes the dialog.
void TestSaveVideoBox::stopThenClose()
{
    factory.script = ScriptedWorker::WaitForStop;
    auto *box = new SaveVideoBox(window.get(), videoinfo());
    // Turns null when the dialog is deleted, which the last check waits for. The ui reference
    // below is dead from then on.
    QPointer<SaveVideoBox> guard(box);
    box->show();
    savevideo::uiWidget &ui = *box->ui_widget;
    QSignalSpy closing(&ui, &savevideo::uiWidget::click_close);
    QTest::mouseClick(ui.PrimaryPushButton, Qt::LeftButton);
    QTRY_COMPARE(ui.CaptionLabel_9->text(), QString("正在处理视频数据"));
    QTest::mouseClick(ui.PushButton, Qt::LeftButton);
    // Disabled from the request until the worker has reported its stop, so the second role cannot
    // be reached while the thread still runs.
    QVERIFY(!ui.PushButton->isEnabled());
    QVERIFY(closing.isEmpty());
    QTRY_VERIFY(!ui.is_exporting());
    QVERIFY(ui.PushButton->isEnabled());
    QVERIFY(ui.PrimaryPushButton->isEnabled());
    QVERIFY(ui.widget_2->isHidden());
    // The status is back at its starting text, so the next export does not open with the old
    // message.
    QCOMPARE(ui.CaptionLabel_9->text(), QString("正在导出..."));
    QVERIFY(box->isVisible());
    QTest::mouseClick(ui.PushButton, Qt::LeftButton);
    QCOMPARE(closing.size(), 1);
    QTRY_VERIFY(guard.isNull());  // closed and deleted
}

// Esc closes the dialog as every dialog does, through its real modal run; during an export it
// leaves both the export and the dialog alone, and says how to stop it, the stop button focused.
void TestSaveVideoBox::escapeClosesUnlessExporting()
{
    factory.script = ScriptedWorker::WaitForStop;
    // The results are collected in flags and checked after exec(), because a QVERIFY inside the
    // lambda would leave only the lambda and not the test.
    bool keptWhileExporting = false;
    bool exportStillRan = false;
    bool namedTheStop = false;
    // The hint is searched among all widgets of the application, so the test does not depend on
    // which window carries it.
    const auto shown = [](const QString &text) {
        const QList<QWidget *> widgets = QApplication::allWidgets();
        return std::any_of(widgets.begin(), widgets.end(), [&text](QWidget *w) {
            const auto *label = qobject_cast<QLabel *>(w);
            return label && label->isVisible() && label->text() == text;
        });
    };
    testsupport::WhenModal<SaveVideoBox> run([&](SaveVideoBox &box) {
        savevideo::uiWidget &ui = *box.ui_widget;
        QTest::mouseClick(ui.PrimaryPushButton, Qt::LeftButton);
        if (!QTest::qWaitFor([&ui] { return ui.is_exporting() && ui.CaptionLabel_9->text() == "正在处理视频数据"; }, 5000))
            return;
        QTest::keyClick(&box, Qt::Key_Escape);
        namedTheStop = ui.PushButton->hasFocus() && shown(QStringLiteral("正在导出视频，如需停止请点击“取消”"));
        // Esc is also sent to a line edit, since a key pressed in a child must not close the
        // dialog by another route.
        QTest::keyClick(ui.LineEdit_2, Qt::Key_Escape);
        keptWhileExporting = box.isVisible();
        exportStillRan = ui.is_exporting() && ui.PushButton->isEnabled();
        QTest::mouseClick(ui.PushButton, Qt::LeftButton);  // the close button stops the export
        if (!QTest::qWaitFor([&ui] { return !ui.is_exporting(); }, 5000))
            return;
        QTest::keyClick(ui.LineEdit_2, Qt::Key_Escape);
    });
    auto *box = new SaveVideoBox(window.get(), videoinfo());
    const int result = box->exec();
    QVERIFY(run.worked);
    QVERIFY(!run.forced);
    QVERIFY(keptWhileExporting);
    QVERIFY(exportStillRan);
    QVERIFY(namedTheStop);
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!run.dialog);  // closed by Esc, and deleted
}

void TestSaveVideoBox::closingStopsAndWaits()
{
    factory.script = ScriptedWorker::WaitForStop;
    auto ui = std::make_unique<savevideo::uiWidget>(nullptr, videoinfo());
    QTest::mouseClick(ui->PrimaryPushButton, Qt::LeftButton);
    // One start means the thread is inside run() and waiting in its loop, so the reset below meets
    // a worker that is busy.
    QTRY_COMPARE(factory.last->starts.load(), 1);
    QVERIFY(factory.last->isRunning());
    // Qt aborts the program when a running QThread is destroyed, so getting past this line is
    // itself the check.
    ui.reset();  // the worker is stopped and its thread waited for, not left running
}

void TestSaveVideoBox::followsTheTheme()
{
    auto *box = new SaveVideoBox(window.get(), videoinfo());
    const std::unique_ptr<SaveVideoBox> owner(box);
    box->show();
    // The progress row is shown and filled by hand, so the pictures contain it without an export
    // running.
    box->ui_widget->widget_2->show();
    box->ui_widget->CaptionLabel_9->setText("导出进度：42%");
    box->ui_widget->ProgressBar->setValue(42);
    box->ui_widget->ProgressBar->show();
    QImage shots[2];
    for (bool dark : {false, true}) {
        kit::setTheme(dark ? kit::Theme::Dark : kit::Theme::Light);
        QTest::qWait(50);  // the layout takes in the new status text
        shots[dark] = box->widget->grab().toImage();
        testsupport::saveScreenshot(*box->widget, dark ? "savevideobox-dark" : "savevideobox-light");
    }
    // The theme is global, so light is restored for later tests, and before the checks because a
    // failing QVERIFY returns at once.
    kit::setTheme(kit::Theme::Light);
    // A point in the middle, 3 px below the top edge, shows the card's background and no text. The
    // gray value runs from 0 to 255, and the wide limits of 180 and 80 leave room for changes of
    // shade.
    const QPoint inside(box->widget->width() / 2, 3);
    QVERIFY(qGray(shots[0].pixel(inside)) > 180);
    QVERIFY(qGray(shots[1].pixel(inside)) < 80);
}

QTEST_MAIN(TestSaveVideoBox)
#include "tst_savevideobox.moc"
