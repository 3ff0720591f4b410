#include "config/appglobal.h"
#include "support/formcheck.h"
#include "support/screenshot.h"
#include "support/seamfakes.h"
#include "support/testsupport.h"
#include "utils/settings/regsettings.h"
#include "widgets/updatawidget.h"
#include "widgets/updatawidgetstyle.h"

#include "kit/infobar.h"
#include "kit/label.h"
#include "kit/progressring.h"
#include "kit/theme.h"

#include <QDir>
#include <QMimeData>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Sends one drag event of that type carrying the URLs to the drop box; true when accepted.
bool drag(updataWidget &zone, QEvent::Type type, const QList<QUrl> &urls)
{
    QMimeData mime;
    mime.setUrls(urls);
    const QPoint at(20, 20);
    std::unique_ptr<QDropEvent> event;
    if (type == QEvent::DragEnter)
        event = std::make_unique<QDragEnterEvent>(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    else if (type == QEvent::DragMove)
        event = std::make_unique<QDragMoveEvent>(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    else
        event = std::make_unique<QDropEvent>(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    event->setAccepted(false);
    QCoreApplication::sendEvent(zone.qiwdget_biankuang, event.get());
    return event->isAccepted();
}

QList<QUrl> urlsOf(const QStringList &paths)
{
    QList<QUrl> urls;
    for (const QString &p : paths)
        urls << (p.contains(QLatin1String("://")) ? QUrl(p) : QUrl::fromLocalFile(p));
    return urls;
}

bool waiting(const updataWidget &zone) { return !zone.qiwdget_biankuang->isHidden() && zone.widget_load->isHidden(); }

}  // namespace

class TestUpdataWidget : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void formHasItsPartsAndTexts();
    void formLayout();
    void startsWaiting();
    void fileTypes_data();
    void fileTypes();
    void acceptablePaths_data();
    void acceptablePaths();
    void clickOpensTheChooser();
    void otherButtonsAndCancelDoNothing();
    void takenPathIsAbsoluteAndRemembered_data();
    void takenPathIsAbsoluteAndRemembered();
    void drops_data();
    void drops();
    void vanishedFileReturnsToWaiting();
    void folderChooser();
    void validNames_data();
    void validNames();

private:
    QString file(const QString &name);
    QTemporaryDir m_dir{testsupport::testHome() + QStringLiteral("/dropXXXXXX")};
    QWidget m_window;
};

void TestUpdataWidget::initTestCase()
{
    m_window.resize(800, 600);
    appglobal.app_self = &m_window;
}

void TestUpdataWidget::init()
{
    RegWindowSettings.clearSettings();
    appglobal.last_path = std::nullopt;
    qDeleteAll(m_window.findChildren<kit::InfoBar *>());
}

QString TestUpdataWidget::file(const QString &name)
{
    const QString path = m_dir.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
    return path;
}

void TestUpdataWidget::formHasItsPartsAndTexts()
{
    QWidget host;
    Ui_updataWidgetForm form;
    form.setupUi(&host);
    using formcheck::Expected;
    const QList<Expected> table{
        {"Form", "QWidget", "Form"},
        {"horizontalLayout", "QHBoxLayout"},
        {"qiwdget_biankuang", "QWidget"},
        {"verticalLayout_2", "QVBoxLayout"},
        {"widget_4", "QWidget"},
        {"horizontalLayout_2", "QHBoxLayout"},
        {"IconWidget", "kit::IconWidget"},
        {"horizontalLayout_5", "QHBoxLayout"},
        {"BodyLabel", "kit::BodyLabel", "点击添加/拖拽文件到此处"},
        {"widget", "QWidget"},
        {"horizontalLayout_3", "QHBoxLayout"},
        {"CaptionLabel", "kit::CaptionLabel", "要求：\n说明"},
        {"widget_load", "QWidget"},
        {"verticalLayout_4", "QVBoxLayout"},
        {"horizontalLayout_4", "QHBoxLayout"},
        {"IndeterminateProgressRing", "kit::IndeterminateProgressRing"},
        {"CaptionLabel_2", "kit::CaptionLabel", "正在导入素材··"},
    };
    QCOMPARE(formcheck::mismatches(host, table), QStringList());
    QCOMPARE(form.CaptionLabel->lightColor(), QColor(102, 102, 102));
    QCOMPARE(form.CaptionLabel->darkColor(), QColor(213, 213, 213));
    QCOMPARE(form.CaptionLabel->pixelFontSize(), 12);
    QCOMPARE(form.BodyLabel->pixelFontSize(), 15);
    QVERIFY(form.BodyLabel->wordWrap());
    QCOMPARE(form.IndeterminateProgressRing->strokeWidth(), 3);
    QCOMPARE(host.size(), QSize(1047, 740));

    QWidget named;
    named.setObjectName(QStringLiteral("zone"));
    Ui_updataWidgetForm().setupUi(&named);
    QCOMPARE(named.objectName(), QStringLiteral("zone"));
}

void TestUpdataWidget::formLayout()
{
    QWidget host;
    Ui_updataWidgetForm form;
    form.setupUi(&host);
    form.BodyLabel->setText(QString(60, QChar(0x957f)));  // a long prompt wraps inside the box
    host.resize(1200, 600);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCOMPARE(form.qiwdget_biankuang->size(), QSize(410, 220));
    QCOMPARE(form.widget_load->size(), QSize(410, 220));
    QVERIFY(form.widget_load->x() > form.qiwdget_biankuang->geometry().right());
    QCOMPARE(form.qiwdget_biankuang->y(), form.widget_load->y());
    QCOMPARE(form.IconWidget->size(), QSize(50, 50));
    QCOMPARE(form.IndeterminateProgressRing->size(), QSize(30, 30));
    QCOMPARE(form.horizontalLayout->contentsMargins().bottom(), 18);
    QCOMPARE(form.horizontalLayout->contentsMargins().left(),
             host.style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, &host));
    QCOMPARE(form.verticalLayout_2->spacing(), 10);
    QVERIFY(form.BodyLabel->width() <= 410);
}

void TestUpdataWidget::startsWaiting()
{
    updataWidget zone;
    QCOMPARE(zone.objectName(), QStringLiteral("update"));
    QVERIFY(waiting(zone));
    QVERIFY(zone.CaptionLabel->isHidden());
    QVERIFY(zone.qiwdget_biankuang->acceptDrops());
    QCOMPARE(zone.qiwdget_biankuang->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(zone.qiwdget_biankuang->styleSheet(), updatawidgetstyle::normal());
    QVERIFY(zone.IconWidget->icon().fluent());
    QCOMPARE(formcheck::autoConnectedHooks(zone), QStringList());

    zone.set_title(QStringLiteral("点击添加/拖拽字幕文件到此处"));
    zone.set_desc(QStringLiteral("格式支持：srt"));
    QCOMPARE(zone.BodyLabel->text(), QStringLiteral("点击添加/拖拽字幕文件到此处"));
    QCOMPARE(zone.CaptionLabel->text(), QStringLiteral("格式支持：srt"));
    QVERIFY(!zone.CaptionLabel->isHidden());

    zone.resize(860, 260);
    kit::setTheme(kit::Theme::Light);
    testsupport::saveScreenshot(zone, QStringLiteral("updatawidget-light"));
    kit::setTheme(kit::Theme::Dark);
    testsupport::saveScreenshot(zone, QStringLiteral("updatawidget-dark"));
    kit::setTheme(kit::Theme::Light);
}

void TestUpdataWidget::fileTypes_data()
{
    QTest::addColumn<QStringList>("exts");
    QTest::addColumn<bool>("allFiles");
    QTest::addColumn<QStringList>("accepted");
    QTest::addColumn<QString>("filters");
    QTest::newRow("defaults") << QStringList{"mp4", "mkv", "mov"} << false << QStringList{".mp4", ".mkv", ".mov"}
                              << "选择文件 (*.mp4 *.mkv *.mov)";
    QTest::newRow("mixed forms") << QStringList{" MP4", ".mov", "", "AVI ", "mp4"} << false
                                 << QStringList{".mp4", ".mov", ".avi"} << "选择文件 (*.mp4 *.mov *.avi)";
    QTest::newRow("all files") << QStringList{"srt"} << true << QStringList{".srt"}
                               << "选择文件 (*.srt);;所有文件 (*.*)";
    QTest::newRow("none") << QStringList{} << false << QStringList{} << "选择文件 ()";
}

void TestUpdataWidget::fileTypes()
{
    QFETCH(QStringList, exts);
    QFETCH(bool, allFiles);
    QFETCH(QStringList, accepted);
    QFETCH(QString, filters);
    updataWidget zone;
    zone._set_file_types(exts, allFiles);
    QCOMPARE(zone.accept_exts, accepted);
    QCOMPARE(zone.filters, filters);
}

void TestUpdataWidget::acceptablePaths_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("kept");
    QTest::newRow("case of the extension") << QStringList{"/m/Clip.MP4"} << QStringList{"/m/Clip.MP4"};
    QTest::newRow("only the last extension") << QStringList{"/m/clip.mp4.txt"} << QStringList{};
    QTest::newRow("no dot") << QStringList{"/m/mp4"} << QStringList{};
    QTest::newRow("ending in a dot") << QStringList{"/m/clip."} << QStringList{};
    QTest::newRow("a name that is the extension") << QStringList{"/m/.mp4"} << QStringList{};
    QTest::newRow("dot in the folder") << QStringList{"/m.mp4/clip"} << QStringList{};
    QTest::newRow("order kept") << QStringList{"/b.mp4", "/a.txt", "/a.mp4"} << QStringList{"/b.mp4", "/a.mp4"};
}

void TestUpdataWidget::acceptablePaths()
{
    QFETCH(QStringList, paths);
    QFETCH(QStringList, kept);
    updataWidget zone;
    zone._set_file_types({QStringLiteral("mp4")});
    QCOMPARE(zone._filter_paths(paths), kept);
}

void TestUpdataWidget::clickOpensTheChooser()
{
    const QString clip = file(QStringLiteral("media/clip.mp4"));
    appglobal.last_path = m_dir.path();
    seamfakes::AnsweringFileDialogs dialogs;
    dialogs.answer = {clip};
    const ScopedFileDialogs scope(dialogs);
    updataWidget zone;
    zone._set_file_types({QStringLiteral("mp4")});
    QSignalSpy taken(&zone, &updataWidget::Filefinished);
    QTest::mousePress(zone.qiwdget_biankuang, Qt::LeftButton);
    QCOMPARE(dialogs.asked.size(), 1);
    QCOMPARE(dialogs.asked[0].caption, QStringLiteral("选择文件"));
    QCOMPARE(dialogs.asked[0].start, m_dir.path());
    QCOMPARE(dialogs.asked[0].filter, QStringLiteral("选择文件 (*.mp4)"));
    QCOMPARE(taken.size(), 1);
    QCOMPARE(taken[0][0].toStringList(), QStringList{clip});
    QVERIFY(zone.qiwdget_biankuang->isHidden());
    QVERIFY(!zone.widget_load->isHidden());
    QVERIFY(zone.IndeterminateProgressRing->isSpinning());
}

void TestUpdataWidget::otherButtonsAndCancelDoNothing()
{
    seamfakes::AnsweringFileDialogs dialogs;
    const ScopedFileDialogs scope(dialogs);
    updataWidget zone;
    zone._set_file_types({QStringLiteral("mp4")});
    QSignalSpy taken(&zone, &updataWidget::Filefinished);
    QTest::mousePress(zone.qiwdget_biankuang, Qt::RightButton);
    QTest::mousePress(zone.qiwdget_biankuang, Qt::MiddleButton);
    QVERIFY(dialogs.asked.isEmpty());
    QTest::mousePress(zone.qiwdget_biankuang, Qt::LeftButton);  // cancelled
    QCOMPARE(dialogs.asked.size(), 1);
    // Without a known folder the chooser starts at its own default.
    QCOMPARE(dialogs.asked[0].start, QString());
    QCOMPARE(taken.size(), 0);
    QVERIFY(waiting(zone));
}

void TestUpdataWidget::takenPathIsAbsoluteAndRemembered_data()
{
    QTest::addColumn<QString>("given");  // relative to the test folder
    QTest::newRow("relative") << "media/clip.mp4";
    QTest::newRow("with dot segments") << "media/./other/../clip.mp4";
}

void TestUpdataWidget::takenPathIsAbsoluteAndRemembered()
{
    QFETCH(QString, given);
    const QString clip = file(QStringLiteral("media/clip.mp4"));
    QDir().mkpath(m_dir.filePath(QStringLiteral("media/other")));
    const QString before = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
    updataWidget zone;
    zone._set_file_types({QStringLiteral("mp4")});
    QSignalSpy taken(&zone, &updataWidget::Filefinished);
    zone.upfile_done({given});
    QDir::setCurrent(before);
    QCOMPARE(taken.size(), 1);
    QCOMPARE(taken[0][0].toStringList(), QStringList{clip});
    QCOMPARE(appglobal.last_path, std::optional<QString>(m_dir.filePath(QStringLiteral("media"))));
    QCOMPARE(RegWindowSettings.getValue(QStringLiteral("last_path")).toString(), m_dir.filePath(QStringLiteral("media")));
}

void TestUpdataWidget::drops_data()
{
    QTest::addColumn<QStringList>("names");  // files in the test folder, or URLs
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("taken");  // empty: nothing
    QTest::newRow("three videos: the first") << QStringList{"b.mp4", "a.mp4", "c.mp4"} << true << "b.mp4";
    QTest::newRow("text and video") << QStringList{"notes.txt", "a.mp4"} << true << "a.mp4";
    QTest::newRow("only text") << QStringList{"notes.txt"} << false << "";
    QTest::newRow("a web link") << QStringList{"https://example.com/a.mp4"} << false << "";
}

void TestUpdataWidget::drops()
{
    QFETCH(QStringList, names);
    QFETCH(bool, accepted);
    QFETCH(QString, taken);
    QStringList paths;
    for (const QString &name : names)
        paths << (name.contains(QLatin1String("://")) ? name : file(name));
    updataWidget zone;
    zone._set_file_types({QStringLiteral("mp4")});
    QSignalSpy spy(&zone, &updataWidget::Filefinished);

    QCOMPARE(drag(zone, QEvent::DragEnter, urlsOf(paths)), accepted);
    QCOMPARE(zone.qiwdget_biankuang->styleSheet(), accepted ? updatawidgetstyle::hover() : updatawidgetstyle::normal());
    QCOMPARE(drag(zone, QEvent::DragMove, urlsOf(paths)), accepted);
    QCOMPARE(drag(zone, QEvent::Drop, urlsOf(paths)), accepted);
    QCOMPARE(zone.qiwdget_biankuang->styleSheet(), updatawidgetstyle::normal());
    if (taken.isEmpty()) {
        QCOMPARE(spy.size(), 0);
        QVERIFY(waiting(zone));
    } else {
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy[0][0].toStringList(), QStringList{m_dir.filePath(taken)});
        QVERIFY(!waiting(zone));
    }
}

void TestUpdataWidget::vanishedFileReturnsToWaiting()
{
    // A folder that is named like a video, and a file removed before it is taken.
    QDir().mkpath(m_dir.filePath(QStringLiteral("film.mp4")));
    const QString gone = file(QStringLiteral("gone.mp4"));
    QFile::remove(gone);
    for (const QString &path : {m_dir.filePath(QStringLiteral("film.mp4")), gone}) {
        qDeleteAll(m_window.findChildren<kit::InfoBar *>());
        updataWidget zone;
        zone._set_file_types({QStringLiteral("mp4")});
        QSignalSpy spy(&zone, &updataWidget::Filefinished);
        QVERIFY(drag(zone, QEvent::DragEnter, urlsOf({path})));
        drag(zone, QEvent::Drop, urlsOf({path}));
        QCOMPARE(spy.size(), 0);
        QVERIFY(waiting(zone));
        QCOMPARE(appglobal.last_path, std::nullopt);
        const QList<kit::InfoBar *> bars = m_window.findChildren<kit::InfoBar *>();
        QCOMPARE(bars.size(), 1);
        QCOMPARE(bars[0]->severity(), kit::InfoBarIcon::ERROR);
        QCOMPARE(bars[0]->content(), QStringLiteral("文件不存在: ") + path);
    }
}

void TestUpdataWidget::folderChooser()
{
    seamfakes::AnsweringFileDialogs dialogs;
    const ScopedFileDialogs scope(dialogs);
    appglobal.last_path = QStringLiteral("/known");
    updataWidget zone;
    QCOMPARE(zone._open_directory_dialog(), std::nullopt);
    dialogs.answer = {QStringLiteral("/chosen")};
    QCOMPARE(zone._open_directory_dialog(QStringLiteral("/given")), std::optional<QString>(QStringLiteral("/chosen")));
    QCOMPARE(dialogs.asked[0].caption, QStringLiteral("选择文件夹"));
    QCOMPARE(dialogs.asked[0].start, QStringLiteral("/known"));
    QCOMPARE(dialogs.asked[1].start, QStringLiteral("/given"));
}

void TestUpdataWidget::validNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("letters, digits, _ and -") << "Clip_01-final" << true;
    QTest::newRow("Chinese") << "第一集" << true;
    QTest::newRow("blank") << "my clip" << false;
    QTest::newRow("dot") << "clip.mp4" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("trailing line break") << "clip\n" << false;
    QTest::newRow("outside the CJK range") << "テスト" << false;
}

void TestUpdataWidget::validNames()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QCOMPARE(updataWidget::is_valid_filename(name), valid);
}

QTEST_MAIN(TestUpdataWidget)
#include "tst_updatawidget.moc"
