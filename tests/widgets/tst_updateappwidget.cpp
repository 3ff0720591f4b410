#include "kit/label.h"
#include "kit/progressring.h"
#include "kit/pushbutton.h"
#include "kit/toolbutton.h"
#include "config/appglobal.h"
#include "platform/detachedstart.h"
#include "platform/shellreveal.h"
#include "support/formcheck.h"
#include "support/seamfakes.h"
#include "support/testsupport.h"
#include "support/webservicefixture.h"
#include "utils/install/installerlaunch.h"
#include "utils/settings/regsettings.h"
#include "widgets/contactusui.h"
#include "widgets/updateappwidget.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

namespace {

// A file that cannot be opened gives an empty array, so to the caller a missing file and an empty
// one look the same.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The smallest offer the content can show. The default argument leaves the isclose key out
// altogether, which is a case of its own beside 0, false and an empty text.
QVariantMap offer(const QVariant &isclose = {})
{
    QVariantMap update{{QStringLiteral("show"), 1},
                       {QStringLiteral("title"), QStringLiteral("发现新版本 1.3.0")},
                       {QStringLiteral("desc"), QStringLiteral("修复了若干问题")},
                       {QStringLiteral("btnname"), QStringLiteral("立即升级")}};
    // A default-constructed QVariant is invalid and adds no key. QVariant(0) and
    // QVariant(QString()) are valid, so they do reach the map.
    if (isclose.isValid())
        update.insert(QStringLiteral("isclose"), isclose);
    return update;
}

}  // namespace

// Keeps the launch real but turns the end of the program into a counter, so the test process lives
// on to inspect what happened.
class RecordingLauncher final : public InstallerLauncher {
public:
    // Starts the installer for real, so its run can be seen; the program does not end.
    bool start(const QString &program, const QStringList &arguments) override
    {
        // Recorded before the launch, so the entry is there even when the start itself fails.
        started << (QStringList{program} + arguments);
        return platform::startDetachedQuietly(program, arguments, QFileInfo(program).absolutePath());
    }
    // Tests wait for this count to reach 1 as the sign that the installer was handed over.
    void endProgram() override { ++ended; }

    // One list for each start, the program first and its arguments after it: first() is the path,
    // mid(1) the arguments.
    QList<QStringList> started;
    int ended = 0;
};

class TestUpdateAppWidget : public QObject {
    Q_OBJECT
private slots:
    // The designed form alone, as setupUi and retranslateUi leave it.
    void formHasItsPartsAndTexts()
    {
        QWidget host;
        Ui_ContactusUIForm form;
        form.setupUi(&host);
        using formcheck::Expected;
        // A row holds an object name, its class and, where one is to be compared, a text. A part
        // that is renamed or changes class in the form needs its row changed too.
        const QList<Expected> table{
            {"Form", "QWidget", "Form"},
            {"verticalLayout", "QVBoxLayout"},
            {"widget", "QWidget"},
            {"horizontalLayout", "QHBoxLayout"},
            {"title", "kit::SubtitleLabel", "更新版本"},
            {"close_button", "kit::TransparentToolButton", ""},
            {"HorizontalSeparator", "kit::HorizontalSeparator"},
            {"widget_2", "QWidget"},
            {"verticalLayout_2", "QVBoxLayout"},
            {"widget_3", "QWidget"},
            {"verticalLayout_3", "QVBoxLayout"},
            {"CaptionLabel", "kit::CaptionLabel", "更新内容"},
            {"widget_4", "QWidget"},
            {"verticalLayout_4", "QVBoxLayout"},
            {"ProgressBar", "kit::ProgressBar"},
            {"widget_5", "QWidget"},
            {"horizontalLayout_2", "QHBoxLayout"},
            {"PrimaryPushButton", "kit::PrimaryPushButton", "现在更新"},
        };
        QCOMPARE(formcheck::mismatches(host, table), QStringList());
        QCOMPARE(form.CaptionLabel->lightColor(), QColor(70, 70, 70));
        QCOMPARE(form.CaptionLabel->darkColor(), QColor(216, 216, 216));
        QVERIFY(form.title->font().bold());

        // Texts the host sets stay until retranslateUi puts the form's back.
        form.title->setText(QStringLiteral("x"));
        form.retranslateUi(&host);
        QCOMPARE(form.title->text(), QStringLiteral("更新版本"));

        // A host that carries a name keeps it.
        QWidget named;
        named.setObjectName(QStringLiteral("content"));
        // The form object is a temporary; what matters here is what setupUi leaves on the host.
        Ui_ContactusUIForm().setupUi(&named);
        QCOMPARE(named.objectName(), QStringLiteral("content"));
        QCOMPARE(named.windowTitle(), QStringLiteral("Form"));
    }

    // Sides left to the style get the style's margin, not zero.
    void formLayout()
    {
        QWidget host;
        Ui_ContactusUIForm form;
        form.setupUi(&host);
        // Layouts place their children when the window is shown. Before that the geometry read
        // below would be default values.
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const int width = host.width();
        QVERIFY(form.widget->height() >= 40 && form.widget->height() <= 50);
        QCOMPARE(form.HorizontalSeparator->height(), 1);
        QCOMPARE(form.HorizontalSeparator->width(), width);
        QCOMPARE(form.title->x(), 18);
        // QRect::right() is the last pixel inside the rectangle, hence the extra 1. In a row 400
        // wide the button ends at pixel 388, which leaves 389 to 399, 11 pixels, free.
        QCOMPARE(form.close_button->geometry().right(), width - 11 - 1);
        QVERIFY(form.PrimaryPushButton->height() >= 35);
        const int style = host.style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
        // With a style margin of zero the next comparisons could not tell a margin left to the
        // style from one set to zero.
        QVERIFY(style > 0);
        QCOMPARE(form.horizontalLayout_2->contentsMargins().left(), style);
        QCOMPARE(form.verticalLayout_2->contentsMargins().bottom(),
                 host.style()->pixelMetric(QStyle::PM_LayoutBottomMargin));
        // The button fills its row but for the two 40-pixel gaps.
        QCOMPARE(form.PrimaryPushButton->width(), form.widget_5->width() - 2 * style - 80);
        // bottom() is the last row inside, as right() is above: with a host 242 high and a bottom
        // of 231, 242 - 231 - 1 leaves 10 free rows.
        QCOMPARE(host.height() - form.widget_2->geometry().bottom() - 1, 10);
    }

    void contentShowsTheOffer()
    {
        const ContactusUI content(nullptr, offer());
        QCOMPARE(content.title->text(), QStringLiteral("发现新版本 1.3.0"));
        QCOMPARE(content.CaptionLabel->text(), QStringLiteral("修复了若干问题"));
        QCOMPARE(content.PrimaryPushButton->text(), QStringLiteral("立即升级"));
        // The content is never shown, so isVisible() would be false for every part. isHidden()
        // tells whether the part itself was hidden.
        QVERIFY(content.ProgressBar->isHidden());
        QVERIFY(!content.close_button->icon().isNull());
        QCOMPARE(formcheck::autoConnectedHooks(content), QStringList());

        // Without a button name the form's caption stays.
        QVariantMap bare = offer();
        bare.remove(QStringLiteral("btnname"));
        QCOMPARE(ContactusUI(nullptr, bare).PrimaryPushButton->text(), QStringLiteral("现在更新"));
    }

    // Qt Test pairs this with the slot of the same name without _data and runs that slot once for
    // each row.
    void closeButtonUnlessIsclose_data()
    {
        QTest::addColumn<QVariant>("isclose");
        QTest::addColumn<bool>("closable");
        // The invalid QVariant makes offer() leave the key out, so this row covers an offer that
        // does not mention isclose.
        QTest::newRow("missing") << QVariant() << true;
        QTest::newRow("false") << QVariant(false) << true;
        QTest::newRow("0") << QVariant(0) << true;
        QTest::newRow("empty text") << QVariant(QString()) << true;
        QTest::newRow("true") << QVariant(true) << false;
        QTest::newRow("1") << QVariant(1) << false;
        // A text that is not empty counts as set, whatever it says. QVariant::toBool() reads the
        // text "0" as false, so a plain toBool() in the content would fail this row.
        QTest::newRow("text 0") << QVariant(QStringLiteral("0")) << false;
    }
    void closeButtonUnlessIsclose()
    {
        QFETCH(QVariant, isclose);
        QFETCH(bool, closable);
        QCOMPARE(!ContactusUI(nullptr, offer(isclose)).close_button->isHidden(), closable);
    }

    // The content alone fills the fixed card: no kit buttons, no margins.
    void dialogHoldsTheContentAlone()
    {
        QWidget window;
        window.resize(900, 700);
        const UpdateAppWidget dialog(&window, offer());
        QVERIFY(dialog.buttonGroup->isHidden());
        QCOMPARE(dialog.ui_widget->parentWidget(), dialog.widget);
        QCOMPARE(dialog.viewLayout->contentsMargins(), QMargins());
        QCOMPARE(dialog.widget->size(), QSize(400, 242));
        // Black at alpha 155 of 255, about 61 percent opaque.
        QCOMPARE(dialog.maskColor(), QColor(0, 0, 0, 155));
        QCOMPARE(formcheck::autoConnectedHooks(dialog), QStringList());
    }

    void closeRejectsAndEscapeIsIgnored()
    {
        QWidget window;
        UpdateAppWidget dialog(&window, offer());
        // Both spies are attached before the dialog is shown, so no early signal is missed.
        QSignalSpy closing(dialog.ui_widget, &ContactusUI::click_close);
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.show();
        // keyClick delivers the key before it returns, so a count of 0 right after it is
        // conclusive and needs no wait.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(finished.count(), 0);
        // One click has to give one click_close from the content and one finished from the dialog.
        // A second connection to the same signal would show up in these counts.
        dialog.ui_widget->close_button->click();
        QCOMPARE(closing.count(), 1);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // Qt Test finds init and cleanup by name and calls them around every test function and every
    // data row. Under another name they would be taken for ordinary tests.
    void init();
    void cleanup();
    void signedInstallerRunsFromTheCheckedCopy_data();
    void signedInstallerRunsFromTheCheckedCopy();
    void unverifiedInstallerNeverRuns_data();
    void unverifiedInstallerNeverRuns();
    void openurlOnlyOpensThePage();
    void addressNoBrowserTakesIsShown_data();
    void addressNoBrowserTakesIsShown();
    void isautoActsDuringConstruction();
    void installerNameKeepsItsLastPart();

private:
    QVariantMap installerOffer(const QString &file = QStringLiteral("VeskAI-setup.sh")) const;
    // cleanPath folds the ".." textually: a binDir of /b/tests gives /b/update.
    QString updateDir() const { return QDir::cleanPath(testsupport::binDir() + QStringLiteral("/../update")); }

    // One folder serves the whole run; cleanup() empties it between tests.
    QTemporaryDir m_dir;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<testsupport::WebServiceFixture> m_service;
    // Declared before m_sink, which is built on a reference to it, so that it is destroyed after
    // m_sink. The same holds for m_launcher and m_launcherScope.
    std::unique_ptr<seamfakes::AnsweringMessageSink> m_messages;
    std::unique_ptr<ScopedMessageSink> m_sink;
    std::unique_ptr<RecordingLauncher> m_launcher;
    std::unique_ptr<ScopedInstallerLauncher> m_launcherScope;
    // First argument of each start that went through the replaced detached launcher, which is the
    // address to open.
    QStringList m_opened;
};

void TestUpdateAppWidget::init()
{
    // Application data goes below the temporary folder, so what a test writes there is gone before
    // the next one.
    appglobal.APPDATA = m_dir.filePath(QStringLiteral("appdata"));
    appglobal.app_is_install = false;
    RegWindowSettings.clearSettings();
    RegWindowSettings.setValue(QStringLiteral("update_pubkey"),
                               QString::fromUtf8(readAll(updateDir() + QStringLiteral("/update-pub.pem"))));
    m_window = std::make_unique<QWidget>();
    m_window->resize(900, 700);
    // A borrowed pointer: m_window keeps ownership, and cleanup() sets this to null before the
    // window goes.
    appglobal.app_self = m_window.get();
    // The signed stand-in installer, and the same script without a signature.
    const QString files = m_dir.filePath(QStringLiteral("files"));
    QDir().mkpath(files);
    // QFile::copy does not overwrite an existing file. It works for every test because cleanup()
    // has emptied the folder.
    for (const QString &name : {QStringLiteral("VeskAI-setup.sh"), QStringLiteral("VeskAI-setup.sh.sig")})
        QFile::copy(updateDir() + QStringLiteral("/files/") + name, files + QLatin1Char('/') + name);
    QFile::copy(updateDir() + QStringLiteral("/files/VeskAI-setup.sh"), files + QStringLiteral("/unsigned.sh"));
    // The port the service gets is read by installerOffer(), so no such offer can be built before
    // this point.
    m_service = std::make_unique<testsupport::WebServiceFixture>(QString(), QString(),
                                                                 QStringList{QStringLiteral("--files"), files});
    m_messages = std::make_unique<seamfakes::AnsweringMessageSink>();
    m_sink = std::make_unique<ScopedMessageSink>(*m_messages);
    m_launcher = std::make_unique<RecordingLauncher>();
    // The assignment above destroys the previous test's launcher. Nothing refers to that one any
    // more, since cleanup() has already ended its scope.
    m_launcherScope = std::make_unique<ScopedInstallerLauncher>(*m_launcher);
    m_opened.clear();
    // Takes the place of the system's opener, so no browser starts, and reports success. Setting
    // it in every init() also removes the failing version that addressNoBrowserTakesIsShown
    // installs.
    platform::setDetachedLauncher([this](const QString &, const QStringList &args) {
        m_opened << args.value(0);
        return true;
    });
    // The installer inherits this variable as a child process and writes its arguments to the file
    // named here.
    qputenv("VESK_STANDIN_INSTALLER_LOG", m_dir.filePath(QStringLiteral("installer.log")).toUtf8());
}

// Scopes end before the objects they point at are replaced, and app_self is cleared before its
// window is destroyed.
void TestUpdateAppWidget::cleanup()
{
    m_launcherScope.reset();
    m_sink.reset();
    m_service.reset();
    appglobal.app_self = nullptr;
    m_window.reset();
    QDir(m_dir.path()).removeRecursively();
    // removeRecursively() deletes the folder itself as well, while QTemporaryDir keeps handing out
    // the same path, so it has to be made again.
    QDir().mkpath(m_dir.path());
}

QVariantMap TestUpdateAppWidget::installerOffer(const QString &file) const
{
    QVariantMap update = offer();
    update.insert(QStringLiteral("isclose"), 0);
    update.insert(QStringLiteral("isauto"), 0);
    update.insert(QStringLiteral("openurl"), QString());
    update.insert(QStringLiteral("downurl"), QStringLiteral("http://127.0.0.1:%1/download/%2").arg(m_service->port).arg(file));
    update.insert(QStringLiteral("exename"), QStringLiteral("VeskAI-setup.sh"));
    return update;
}

void TestUpdateAppWidget::signedInstallerRunsFromTheCheckedCopy_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("installed copy") << true << QStringList{QStringLiteral("/SILENT")};
    // A copy that is not installed passes on its own location, the parent of the working
    // directory: from /opt/app/bin the argument is /DIR=/opt/app.
    QTest::newRow("copy that is not installed")
        << false
        << QStringList{QStringLiteral("/SILENT"), QStringLiteral("/DIR=") + QFileInfo(QDir::currentPath()).absolutePath()};
}

void TestUpdateAppWidget::signedInstallerRunsFromTheCheckedCopy()
{
    QFETCH(bool, installed);
    QFETCH(QStringList, arguments);
    // Set before the click because the launch arguments depend on it; init() puts it back to false
    // for the next row.
    appglobal.app_is_install = installed;
    UpdateAppWidget dialog(m_window.get(), installerOffer());
    ContactusUI &content = *dialog.ui_widget;
    content.PrimaryPushButton->click();
    // No event loop runs between the click and these checks, so the click handler itself has to
    // lock the dialog, before any reply from the server.
    QVERIFY(content.close_button->isHidden());
    QVERIFY(!content.PrimaryPushButton->isEnabled());
    QCOMPARE(content.PrimaryPushButton->text(), QStringLiteral("正在更新"));
    // Download, signature check and launch all fit into this wait of up to 20 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(m_launcher->ended, 1, 20000);
    QCOMPARE(m_launcher->started.size(), 1);
    const QString program = m_launcher->started.first().first();
    QCOMPARE(m_launcher->started.first().mid(1), arguments);
    // The program that ran is the checked copy, read-only in a folder of its own; the download stays as it was.
    QVERIFY(program.startsWith(ContactusUI::update_folder() + QStringLiteral("/checked/run-")));
    QCOMPARE(readAll(program), readAll(updateDir() + QStringLiteral("/files/VeskAI-setup.sh")));
    // The mask leaves any write bit that is set, so one for the owner, the group or others is
    // enough to fail.
    QVERIFY(!(QFileInfo(program).permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther)));
    QCOMPARE(readAll(content.save_path), readAll(program));
    QVERIFY(!content.ProgressBar->isHidden());
    // The stand-in installer ran, with the arguments it was given.
    const QString log = m_dir.filePath(QStringLiteral("installer.log"));
    // The installer is a detached process and may still be starting when ended is counted, hence a
    // wait of its own.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(log), 10000);
    // The log has one argument on each line; SkipEmptyParts drops the empty piece after the last
    // newline.
    QCOMPARE(QString::fromUtf8(readAll(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts), arguments);
    QCOMPARE(m_messages->runs, 0);
}

// kind picks how the offer is spoiled, told is the message expected for it. A file the server
// lacks counts as a failed download, while a file that does not match its signature and key counts
// as unverified.
void TestUpdateAppWidget::unverifiedInstallerNeverRuns_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("told");
    QTest::newRow("another file at the save path") << QStringLiteral("tampered") << ContactusUI::kUnverified;
    QTest::newRow("no signature on the server") << QStringLiteral("unsigned") << ContactusUI::kDownloadFailed;
    QTest::newRow("the built-in release key") << QStringLiteral("otherkey") << ContactusUI::kUnverified;
    QTest::newRow("no installer on the server") << QStringLiteral("missing") << ContactusUI::kDownloadFailed;
}

void TestUpdateAppWidget::unverifiedInstallerNeverRuns()
{
    QFETCH(QString, kind);
    QFETCH(QString, told);
    QVariantMap update = installerOffer(kind == QLatin1String("unsigned") ? QStringLiteral("unsigned.sh")
                                        : kind == QLatin1String("missing") ? QStringLiteral("none.sh")
                                                                            : QStringLiteral("VeskAI-setup.sh"));
    if (kind == QLatin1String("otherkey"))
        RegWindowSettings.removeValue(QStringLiteral("update_pubkey"));
    UpdateAppWidget dialog(m_window.get(), update);
    ContactusUI &content = *dialog.ui_widget;
    // The dialog has to exist first, since save_path comes from its content. The files are planted
    // before the click; a fresh download in their place would pass the check, so the expected
    // kUnverified also shows that a file already at the save path is what gets checked.
    if (kind == QLatin1String("tampered")) {
        QFile file(content.save_path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\necho replaced\n");
        file.close();
        // The signature is genuine but belongs to the original script, not to the bytes just
        // written.
        QFile::copy(updateDir() + QStringLiteral("/files/VeskAI-setup.sh.sig"), content.save_path + QStringLiteral(".sig"));
    }
    content.PrimaryPushButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_messages->runs, 1, 20000);
    QCOMPARE(m_messages->content, told);
    QCOMPARE(m_messages->yes, QStringLiteral("前往官网"));
    QVERIFY(m_launcher->started.isEmpty());
    QCOMPARE(m_launcher->ended, 0);
    // The sink's answer to the message leads to the download page, and nothing else was opened.
    QCOMPARE(m_opened, QStringList{QStringLiteral("https://www.veskai.com/download?from=main-updata-error")});
    // A way out: close, or try again.
    QVERIFY(!content.close_button->isHidden());
    QVERIFY(content.PrimaryPushButton->isEnabled());
    QCOMPARE(content.PrimaryPushButton->text(), QStringLiteral("立即升级"));
    // The refused file has to go, or another try would meet it again at the same path.
    QVERIFY(!QFileInfo::exists(content.save_path));
}

void TestUpdateAppWidget::openurlOnlyOpensThePage()
{
    QVariantMap update = installerOffer();
    update.insert(QStringLiteral("isclose"), 1);
    update.insert(QStringLiteral("openurl"), QStringLiteral("https://veskai.example.com/download"));
    UpdateAppWidget dialog(m_window.get(), update);
    ContactusUI &content = *dialog.ui_widget;
    content.PrimaryPushButton->click();
    content.PrimaryPushButton->click();
    // Two clicks, two entries: opening the page does not use up the button, which stays enabled
    // for another go.
    QCOMPARE(m_opened, QStringList(2, QStringLiteral("https://veskai.example.com/download")));
    QVERIFY(content.PrimaryPushButton->isEnabled());
    QVERIFY(content.ProgressBar->isHidden());
    QVERIFY(!QFileInfo::exists(content.save_path));
    QVERIFY(m_launcher->started.isEmpty());
}

void TestUpdateAppWidget::addressNoBrowserTakesIsShown_data()
{
    QTest::addColumn<QString>("openurl");
    QTest::addColumn<QString>("shown");
    QTest::newRow("the offer's page") << QStringLiteral("https://veskai.example.com/download")
                                      << QStringLiteral("https://veskai.example.com/download");
    // After a failed download the download page is opened, and shown when it cannot be.
    QTest::newRow("the download page") << QString()
                                       << QStringLiteral("https://www.veskai.com/download?from=main-updata-error");
}

void TestUpdateAppWidget::addressNoBrowserTakesIsShown()
{
    QFETCH(QString, openurl);
    QFETCH(QString, shown);
    // Still records the address but returns false, as if nothing could open it. It has to be set
    // after init(), which installed the succeeding version.
    platform::setDetachedLauncher([this](const QString &, const QStringList &args) {
        m_opened << args.value(0);
        return false;
    });
    // none.sh does not exist on the server. In the first row the offer's page is tried instead of
    // a download; in the second the download fails and leads to the download page.
    QVariantMap update = installerOffer(QStringLiteral("none.sh"));
    update.insert(QStringLiteral("openurl"), openurl);
    UpdateAppWidget dialog(m_window.get(), update);
    // Emptied first, so that the address found below can only have been put there after this
    // point.
    QApplication::clipboard()->clear();
    dialog.ui_widget->PrimaryPushButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_opened, QStringList{shown}, 20000);
    // content holds the latest message. In the download page row it replaces the one about the
    // failed download.
    QCOMPARE(m_messages->content, QStringLiteral("无法打开网址，请复制后在浏览器中打开：\n") + shown);
    QCOMPARE(m_messages->yes, QStringLiteral("复制网址"));
    QCOMPARE(QApplication::clipboard()->text(), shown);
    QVERIFY(m_launcher->started.isEmpty());
}

void TestUpdateAppWidget::isautoActsDuringConstruction()
{
    QVariantMap update = installerOffer();
    update.insert(QStringLiteral("isauto"), 1);
    update.insert(QStringLiteral("openurl"), QStringLiteral("https://veskai.example.com/download"));
    {
        // Nothing is clicked in this test. The one opened address is already recorded when the
        // constructor returns, and the inner scope removes this dialog before the second is built.
        const UpdateAppWidget dialog(m_window.get(), update);
        QCOMPARE(m_opened.size(), 1);
        QVERIFY(!dialog.ui_widget->close_button->isHidden());
    }
    update.insert(QStringLiteral("openurl"), QString());
    const UpdateAppWidget dialog(m_window.get(), update);
    // With no page to open, the constructor itself starts the update, so the locked state is there
    // at once.
    QVERIFY(dialog.ui_widget->close_button->isHidden());
    QCOMPARE(dialog.ui_widget->PrimaryPushButton->text(), QStringLiteral("正在更新"));
    // Keeps the dialog and the web service alive until the launch is through; cleanup() would
    // otherwise stop the service in the middle of a download.
    QTRY_COMPARE_WITH_TIMEOUT(m_launcher->ended, 1, 20000);
}

void TestUpdateAppWidget::installerNameKeepsItsLastPart()
{
    QVariantMap update = installerOffer();
    // Both kinds of slash have to count as separators. Cutting at the forward slash alone would
    // leave bin\VeskAI-setup.exe as the name.
    update.insert(QStringLiteral("exename"), QStringLiteral("../../bin\\VeskAI-setup.exe"));
    const ContactusUI content(nullptr, update);
    QCOMPARE(content.save_path, ContactusUI::update_folder() + QStringLiteral("/VeskAI-setup.exe"));
    // The folder has to exist once the content is built, because the download is saved straight
    // into it.
    QVERIFY(QFileInfo(ContactusUI::update_folder()).isDir());
}

// Supplies main() with a QApplication. The .moc include after it is needed because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(TestUpdateAppWidget)
#include "tst_updateappwidget.moc"
