/*
 * Runs the download dialog from the request for the pack list to the unpacked engine, with one
 * fixture answering for the web service and another handing out the archives and recording what
 * was asked for. The dialog leaves its results in the settings, in appglobal and on disk, so init
 * resets these before each case and cleanup empties the shared temporary directory. Message boxes
 * go to a sink that answers them, and toasts are read from the main window's children. The cases
 * cover stop and resume, refused folders, failed lists, an update that starts by itself, and the
 * tool card that opens the dialog.
 */
#include "bus/downmodelbus.h"
#include "bus/signalbus.h"
#include "component/section/homeitem.h"
#include "config/appglobal.h"
#include "json/orderedjson.h"
#include "support/hubfixture.h"
#include "support/modalrun.h"
#include "support/seamfakes.h"
#include "support/webservicefixture.h"
#include "utils/install/enginepack.h"
#include "utils/settings/regsettings.h"
#include "utils/settings/regsettings_reads.h"
#include "utils/web/downloadthread.h"
#include "widgets/downwidget.h"
#include "widgets/modeldownwidget.h"
#include "widgets/upfilebox.h"

#include "kit/infobar.h"
#include "kit/switchbutton.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>

using testsupport::HubFixture;
using testsupport::WebServiceFixture;

namespace {

// Path of the second archive, used both for the request to the hub and for the file below the
// cache folder.
const QString kModelsPath = QStringLiteral("models/asr-small.7z");

// Reads the same file the web service is started with, so expected sizes are computed from the
// list and follow it when it changes.
QVariantMap packList()
{
    QFile f(testsupport::hubDir() + QStringLiteral("/packlist.json"));
    f.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(f.readAll()).object().toVariantMap();
}

// Finds the bars that still exist as children of the window; one that has been deleted is no
// longer in the list.
QStringList toasts(QWidget *window)
{
    QStringList texts;
    for (const kit::InfoBar *bar : window->findChildren<kit::InfoBar *>())
        texts << bar->content();
    return texts;
}

// A file that cannot be opened gives the same empty array as an empty file. The update case relies
// on this to expect no version stamp after a failure.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestModelDownWidget : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void installRoadWithStopAndResume();
    void folderIsCheckedBeforeAnythingIsStored_data();
    void folderIsCheckedBeforeAnythingIsStored();
    void listFailureKeepsTheRequestingLook_data();
    void listFailureKeepsTheRequestingLook();
    void stopBeforeTheFirstDownloadIsKept();
    void updateOfferRunsByItself_data();
    void updateOfferRunsByItself();
    void escapeNeverCloses();
    void toolCardRunsTheDialog_data();
    void toolCardRunsTheDialog();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QWidget> m_window;
    // The scoped sink is built on this object and declared after it, so it goes first on
    // destruction. cleanup keeps the same order by resetting m_sink and leaving this one to the
    // next init.
    std::unique_ptr<seamfakes::AnsweringMessageSink> m_messages;
    std::unique_ptr<ScopedMessageSink> m_sink;
};

void TestModelDownWidget::init()
{
    appglobal.APPDATA = m_dir.filePath(QStringLiteral("appdata"));
    QDir().mkpath(appglobal.APPDATA);
    // Nothing is created at this path yet. Its parent folder, first, is what the dialog offers as
    // the install folder.
    appglobal.servicedir = m_dir.filePath(QStringLiteral("first/service"));
    appglobal.servicversion = QDir(appglobal.servicedir).filePath(QStringLiteral("veskversion.ini"));
    appglobal.servicecode = 0;
    appglobal.app_is_exe = false;
    // The flag is global and would carry a stop from one case into the next download.
    downmodelBus.stop = false;
    // The folder cases check that servicepath is unset, which needs settings without traces of
    // earlier cases.
    RegWindowSettings.clearSettings();
    m_window = std::make_unique<QWidget>();
    m_window->resize(1100, 700);
    m_window->show();
    appglobal.app_self = m_window.get();
    m_messages = std::make_unique<seamfakes::AnsweringMessageSink>();
    m_sink = std::make_unique<ScopedMessageSink>(*m_messages);
}

void TestModelDownWidget::cleanup()
{
    m_sink.reset();
    // Cleared before the window is destroyed, so appglobal does not keep a pointer to a deleted
    // widget.
    appglobal.app_self = nullptr;
    m_window.reset();
    QDir(m_dir.path()).removeRecursively();
    // The directory object lives as long as the test class, so its folder is made again after
    // being emptied.
    QDir().mkpath(m_dir.path());
    appglobal.app_is_exe = true;
}

// Follows one install through start, stop in the middle, and a second start that resumes. The
// requests recorded by the hub are the evidence that kept data is not fetched again.
void TestModelDownWidget::installRoadWithStopAndResume()
{
    WebServiceFixture service(QString(), QString(),
                              {QStringLiteral("--packlist"), testsupport::hubDir() + QStringLiteral("/packlist.json")});
    HubFixture hub(QString(), 2 * 1048576);
    const QString root = m_dir.filePath(QStringLiteral("VeskAI"));
    QSignalSpy installed(&signalBus, &MainSignalBus::modeldowndone);
    modeldownWidget dialog;
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    downWidget &panel = *dialog.down;
    // The service folder without its last part: first/service is offered as first.
    QCOMPARE(panel.LineEdit->text(), m_dir.filePath(QStringLiteral("first")));
    // Before the start: the pack list's steps and size, not the start-up data's guess.
    const QString packSize = QStringLiteral("%1MB").arg(ojson::float_repr(
        std::round(records::packlist::disksize(packList()).value_or(0) / 1024.0 * 100.0) / 100.0));
    // The list comes in through the event loop. Once the number of steps reads 2, the labels
    // filled from the same list can be compared without waiting. The size is disksize / 1024
    // rounded to two places: 1234 gives 1.21.
    QTRY_COMPARE_WITH_TIMEOUT(panel.CaptionLabel_7->text(), QStringLiteral("2"), 10000);
    QCOMPARE(panel.CaptionLabel_5->text(), QStringLiteral("0"));
    QCOMPARE(panel.CaptionLabel_4->text(), packSize);
    // The blanks around the path must be gone from what is stored, and the engine goes into a
    // service folder below the chosen one.
    panel.LineEdit->setText(QStringLiteral("  ") + root + QStringLiteral(" "));
    panel.PrimaryPushButton_2->click();
    QCOMPARE(RegWindowSettings.getValue(QStringLiteral("servicepath")).toString(), root);
    QCOMPARE(appglobal.servicedir, root + QStringLiteral("/service"));
    QVERIFY(panel.PrimaryPushButton_2->isHidden());
    QVERIFY(!panel.PushButton->isHidden());

    // Stop in the middle of the second archive, in two steps.
    QTRY_VERIFY_WITH_TIMEOUT(panel.CaptionLabel_5->text() == QLatin1String("2") && panel.ProgressBar->value() > 0, 30000);
    QCOMPARE(panel.CaptionLabel_7->text(), QStringLiteral("2"));
    // While a download runs, the close button and the folder row are locked, so the target cannot
    // change under it.
    QVERIFY(!panel.TransparentToolButton->isEnabled());
    QVERIFY(!panel.widget_9->isEnabled());
    panel.PushButton->click();
    // The first click stops nothing; it swaps in the button that asks for confirmation. The second
    // sends the stop, and that button stays disabled until the run has really ended and the start
    // button returns.
    QVERIFY(panel.PushButton->isHidden());
    QVERIFY(!panel.PrimaryPushButton->isHidden());
    panel.PrimaryPushButton->click();
    QVERIFY(!panel.PrimaryPushButton->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!panel.PrimaryPushButton_2->isHidden(), 10000);
    QVERIFY(panel.TransparentToolButton->isEnabled());
    QVERIFY(panel.PrimaryPushButton->isHidden());
    QVERIFY(toasts(m_window.get()).contains(QStringLiteral("下载已停止")));
    const QString cached = QDir(appglobal.APPDATA).filePath(QStringLiteral("Temp/downservice/veskai/engine-pack/") + kModelsPath);
    // Measured before the second start, because resuming adds to this file. At least 1 MiB must be
    // there, so that the later request clearly starts in the middle.
    const qint64 partial = QFileInfo(cached + QStringLiteral(".incomplete")).size();
    QVERIFY(partial >= 1048576);
    // The stop is said, with what is kept of the pack: the first archive whole and the partial second.
    QCOMPARE(panel.HyperlinkLabel->text(), QStringLiteral("已停止"));
    QVERIFY2(panel.CaptionLabel->text().startsWith(QStringLiteral("已停止。已下载的 ")), qPrintable(panel.CaptionLabel->text()));
    QCOMPARE(panel.CaptionLabel_4->text(), packSize);
    // Takes the two letters of the unit off before the number is read.
    const double keptMb = panel.CaptionLabel_2->text().chopped(2).toDouble();
    const double firstMb = double(QFileInfo(QDir(appglobal.APPDATA).filePath(
                                      QStringLiteral("Temp/downservice/veskai/engine-pack/service/engine-core.7z"))).size()) / 1048576.0;
    // The amount must exceed the first archive, so the partial second one is counted, and must not
    // exceed both together. The extra 0.01 leaves room for rounding in the label.
    QVERIFY2(keptMb > firstMb && keptMb <= firstMb + partial / 1048576.0 + 0.01, qPrintable(panel.CaptionLabel_2->text()));
    QVERIFY(panel.ProgressBar->value() > 0 && panel.ProgressBar->value() < 100);
    QVERIFY(panel.HyperlinkLabel_2->text() != QStringLiteral("100.00%"));
    QVERIFY(!QFileInfo::exists(cached));
    // Two requests so far, one for each archive; the resumed run is measured against this number.
    const qsizetype asked = hub.requests().size();
    QCOMPARE(asked, 2);

    // Again: the first archive is in the cache, the second goes on from its partial file.
    panel.PrimaryPushButton_2->click();
    QVERIFY(finished.wait(60000));
    QCOMPARE(installed.count(), 1);
    QCOMPARE(m_messages->runs, 1);
    QCOMPARE(m_messages->content, QStringLiteral("模型下载已完成"));
    const QList<HubFixture::Request> requests = hub.requests();
    // Exactly one more request: the first archive was taken from the cache without asking the hub.
    QCOMPARE(requests.size(), asked + 1);
    QCOMPARE(requests.last().filePath, kModelsPath);
    // An open range from the first missing byte: with 1048576 bytes kept it reads bytes=1048576-.
    // Status 206 confirms that the hub sent just the rest, where 200 would mean the whole file.
    QCOMPARE(requests.last().range, QStringLiteral("bytes=%1-").arg(partial));
    QCOMPARE(requests.last().status, 206);

    const QDir engine(appglobal.servicedir);
    QCOMPARE(readAll(engine.filePath(QStringLiteral("veskversion.ini"))), QByteArray("1000"));
    // The pack's version is kept in three places, the file in the engine folder, the settings and
    // appglobal, and they have to agree after an install.
    QCOMPARE(settingInt(settingkeys::servicecode), 1000);
    QCOMPARE(appglobal.servicecode, 1000);
    // Unpacking has to keep the execute permission of the programs, or the engine could not be
    // started.
    QVERIFY(QFileInfo(engine.filePath(QStringLiteral("cli/cpu/vesk_cli"))).isExecutable());
    QVERIFY(QFileInfo(engine.filePath(QStringLiteral("models/asr_q8_0.gguf"))).isFile());
    QVERIFY(QFileInfo(engine.filePath(QStringLiteral("ffmpeg/ffmpeg"))).isExecutable());
}

void TestModelDownWidget::folderIsCheckedBeforeAnythingIsStored_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("toast");
    QTest::newRow("a blank in a name") << QStringLiteral("/tmp/my models") << QStringLiteral("my models");
    QTest::newRow("not ASCII") << QStringLiteral("/tmp/模型") << QStringLiteral("模型");
}

void TestModelDownWidget::folderIsCheckedBeforeAnythingIsStored()
{
    QFETCH(QString, folder);
    QFETCH(QString, toast);
    modeldownWidget dialog;
    dialog.down->LineEdit->setText(folder);
    dialog.down->PrimaryPushButton_2->click();
    // The toast names the offending part of the path, not all of it: /tmp/my models gives my
    // models. Comparing the whole list also shows that there is just one toast.
    QCOMPARE(toasts(m_window.get()), QStringList{QStringLiteral("路径包含特殊字符或不合规的层级:") + toast});
    // The check comes before anything is saved, so a refused folder is not offered again at the
    // next start.
    QVERIFY(!RegWindowSettings.getValue(QStringLiteral("servicepath")).isValid());
    QVERIFY(!dialog.down->PrimaryPushButton_2->isHidden());
    QVERIFY(dialog.down->PushButton->isHidden());
}

void TestModelDownWidget::listFailureKeepsTheRequestingLook_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("no answer") << QStringLiteral("unreachable");
    QTest::newRow("no list in the answer") << QStringLiteral("empty");
}

// When the list cannot be had, the panel keeps its running look with the start button hidden and
// the stop button shown. The close button is enabled, so the user can still leave.
void TestModelDownWidget::listFailureKeepsTheRequestingLook()
{
    QFETCH(QString, fault);
    std::unique_ptr<WebServiceFixture> service;
    if (fault == QLatin1String("unreachable")) {
        service = std::make_unique<WebServiceFixture>();
        service->proc.kill();
        // The process has to be gone before the dialog asks, or the request might still be
        // answered.
        service->proc.waitForFinished();
    } else {
        service = std::make_unique<WebServiceFixture>(fault);
    }
    modeldownWidget dialog;
    dialog.down->LineEdit->setText(m_dir.filePath(QStringLiteral("VeskAI")));
    dialog.down->PrimaryPushButton_2->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_messages->runs, 1, 30000);
    QCOMPARE(m_messages->content, QStringLiteral("获取模型信息失败，请检查网络或重试。"));
    QVERIFY(dialog.down->PrimaryPushButton_2->isHidden());
    QVERIFY(!dialog.down->PushButton->isHidden());
    QVERIFY(dialog.down->TransparentToolButton->isEnabled());
    QVERIFY(!dialog.threads->isRunning());
}

void TestModelDownWidget::stopBeforeTheFirstDownloadIsKept()
{
    WebServiceFixture service(QString(), QString(),
                              {QStringLiteral("--packlist"), testsupport::hubDir() + QStringLiteral("/packlist.json")});
    HubFixture hub;
    modeldownWidget dialog;
    dialog.down->LineEdit->setText(m_dir.filePath(QStringLiteral("VeskAI")));
    dialog.down->PrimaryPushButton_2->click();
    // Both steps of the stop while the list is still being asked for.
    dialog.down->PushButton->click();
    dialog.down->PrimaryPushButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(toasts(m_window.get()).contains(QStringLiteral("下载已停止")), 30000);
    QVERIFY(!dialog.down->PrimaryPushButton_2->isHidden());
    // The stop was given before there was a download to stop. It must survive until the list is in
    // and then prevent the first archive from being requested.
    QVERIFY(hub.requests().isEmpty());
}

void TestModelDownWidget::updateOfferRunsByItself_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("stamped");
    QTest::newRow("installs") << QString() << QStringLiteral("模型下载已完成") << true;
    QTest::newRow("an archive that is not the listed one")
        << QStringLiteral("digest")
        << QStringLiteral("下载的文件与模型清单中的校验值不符，已删除该文件，下次下载时将重新获取。") << false;
    QTest::newRow("an archive the hub does not have")
        << QStringLiteral("missing") << QStringLiteral("下载推理模型失败，请重试或联系客服！") << false;
}

// An offer already carries its pack list, so no web service is started here and nobody presses
// start. The rows differ in what happens to the second archive and in whether the version is
// stamped.
void TestModelDownWidget::updateOfferRunsByItself()
{
    QFETCH(QString, change);
    QFETCH(QString, message);
    QFETCH(bool, stamped);
    QDir().mkpath(appglobal.servicedir);
    HubFixture hub;
    QVariantMap pack = packList();
    // Differs from the 1000 that the installs from the plain list leave, so the stamp below must
    // come from the offer.
    pack.insert(QStringLiteral("servicecode"), 1005);
    QVariantList list = pack.value(QStringLiteral("list")).toList();
    QVariantMap second = list.at(1).toMap();
    // 64 hexadecimal digits have the right length for a SHA-256 value but do not match the
    // archive. The other change keeps the digest and names a file the hub lacks.
    if (change == QLatin1String("digest"))
        second.insert(QStringLiteral("sha256"), QString(64, QLatin1Char('a')));
    else if (change == QLatin1String("missing"))
        second.insert(QStringLiteral("filename"), QStringLiteral("models/none.7z"));
    // The lists and maps are values, so the changed copy has to be put back at each level to reach
    // the offer.
    list[1] = second;
    pack.insert(QStringLiteral("list"), list);
    const QVariantMap offer{{QStringLiteral("show"), 1}, {QStringLiteral("list"), pack}};

    modeldownWidget dialog(nullptr, offer);
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    downWidget &panel = *dialog.down;
    QCOMPARE(panel.SubtitleLabel->text(), QStringLiteral("模型更新"));
    QCOMPARE(panel.CaptionLabel->text(), QStringLiteral("正在更新模型文件，请勿关闭。"));
    QVERIFY(panel.PrimaryPushButton_2->isHidden());
    QVERIFY(panel.SwitchButton->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(!hub.requests().isEmpty(), 10000);
    // The offer's own run has no stop.
    QVERIFY(panel.PushButton->isHidden());
    // The two failures end differently: a wrong digest closes the dialog after its message, as a
    // success does, while a missing archive leaves it open and brings the start button back for
    // another try.
    if (stamped || change == QLatin1String("digest"))
        QVERIFY(finished.wait(60000));
    else
        QTRY_VERIFY_WITH_TIMEOUT(!panel.PrimaryPushButton_2->isHidden(), 30000);
    QCOMPARE(m_messages->runs, 1);
    QCOMPARE(m_messages->content, message);
    // After either failure there is no version file, which reads as empty, and the code stays at
    // the 0 set by init. A partly fetched pack must not pass for an installed one.
    QCOMPARE(readAll(appglobal.servicversion), stamped ? QByteArray("1005") : QByteArray());
    QCOMPARE(appglobal.servicecode, stamped ? 1005 : 0);
}

void TestModelDownWidget::escapeNeverCloses()
{
    modeldownWidget dialog;
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    // QDialog rejects itself on Escape by default, which would end a download unasked; this dialog
    // has to keep that from happening.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    QCOMPARE(finished.count(), 0);
    // The close button closes it while nothing runs.
    dialog.down->TransparentToolButton->click();
    QCOMPARE(finished.count(), 1);
}

void TestModelDownWidget::toolCardRunsTheDialog_data()
{
    QTest::addColumn<bool>("install");
    QTest::newRow("installed") << true;
    QTest::newRow("closed") << false;
}

// A tool card that needs the missing engine runs the download dialog for real: closed, the card
// opens nothing; installed, the card goes on to its new-project dialog.
void TestModelDownWidget::toolCardRunsTheDialog()
{
    QFETCH(bool, install);
    WebServiceFixture service(QString(), QString(),
                              {QStringLiteral("--packlist"), testsupport::hubDir() + QStringLiteral("/packlist.json")});
    HubFixture hub;
    appglobal.serviceisdown = false;
    // The main window takes the engine for installed once the dialog reports it.
    QSignalSpy installed(&signalBus, &MainSignalBus::modeldowndone);
    // In spite of its name the flag is true once the engine is installed. The window is the
    // context object, so the connection ends with it in cleanup and later cases are not affected.
    connect(&signalBus, &MainSignalBus::modeldowndone, m_window.get(), [] { appglobal.serviceisdown = true; });
    const QString root = m_dir.filePath(QStringLiteral("VeskAI"));
    // Both watchers have to exist before show_upload_dialog is called, because that call blocks
    // while the dialogs are open. This one works the download dialog and allows a minute for the
    // install.
    testsupport::WhenModal<modeldownWidget> download(
        [install, root](modeldownWidget &dialog) {
            if (!install) {
                QTest::mouseClick(dialog.down->TransparentToolButton, Qt::LeftButton);
                return;
            }
            dialog.down->LineEdit->setText(root);
            QTest::mouseClick(dialog.down->PrimaryPushButton_2, Qt::LeftButton);
        },
        60000);
    testsupport::WhenModal<UpfileBox> project([](UpfileBox &box) {
        // The new-project dialog is closed without choosing a file, which is why the card hands
        // nothing over even when the install succeeds.
        QTest::mouseClick(box.findChild<QAbstractButton *>(QStringLiteral("close_button")), Qt::LeftButton);
    });
    HomeItemWidget card;
    card.add_data(ojson::Value::object({{"flow_name", "media_to_srt"},
                                        {"flow_title", "媒体转字幕"},
                                        {"flow_in", "media"},
                                        {"flow_out", "srt"},
                                        {"flow_filetype", "audio"},
                                        {"flow_formats", ojson::Value::array({"mp3", "wav"})}}));
    QSignalSpy handed(&card, &HomeItemWidget::upfile_done);
    card.show_upload_dialog();
    // The flag is copied and reset before the first check, since a failing QVERIFY leaves the
    // function at once and would leave the global set for whatever runs next.
    const bool ready = appglobal.serviceisdown;
    appglobal.serviceisdown = false;

    QVERIFY(download.worked);
    QVERIFY(!download.forced);
    QCOMPARE(handed.size(), 0);
    if (!install) {
        QCOMPARE(installed.size(), 0);
        QVERIFY(!ready);
        // With the download dialog closed, the card must stop there: no project dialog, no archive
        // requested and no version file.
        QVERIFY(!project.worked);
        QVERIFY(hub.requests().isEmpty());
        QVERIFY(!QFileInfo::exists(appglobal.servicversion));
        return;
    }
    QCOMPARE(installed.size(), 1);
    QVERIFY(ready);
    QCOMPARE(readAll(appglobal.servicversion), QByteArray("1000"));
    QCOMPARE(m_messages->content, QStringLiteral("模型下载已完成"));
    QVERIFY(project.worked);
    QVERIFY(!project.forced);
}

QTEST_MAIN(TestModelDownWidget)
#include "tst_modeldownwidget.moc"
