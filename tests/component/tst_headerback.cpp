/*
 * Tests HeaderBack, the bar with a back button, a title and a file name that heads a workflow
 * page. The tests build it from a record with file_path and flow_title, then look at its form, its
 * labels, the press on the file name and the back button. initTestCase runs first: it creates the
 * one real file and installs a launcher that notes each command in m_started and starts nothing,
 * which the press test depends on. CountingPage plays a page that derives from the header and adds
 * widgets of its own to its layouts.
 */
#include "component/section/headback.h"
#include "platform/shellreveal.h"
#include "support/formcheck.h"
#include "support/formpart.h"
#include "support/screenshot.h"
#include "support/testsupport.h"

#include "kit/cardwidget.h"
#include "kit/fluenticon.h"
#include "kit/label.h"
#include "kit/pushbutton.h"

#include <QBoxLayout>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using testsupport::formPart;

namespace {

// A workflow page as the sections build them: its own back hook, an editor under the card and a
// widget at the card's right end.
class CountingPage final : public HeaderBack {
public:
    using HeaderBack::HeaderBack;
    void on_backhome() override { ++backs; }
    // Raised once for each call of the hook. The using lines below make the form's card and
    // layouts public here, so that a test can add to them from outside.
    int backs = 0;
    using Ui_HeaderBackForm::CardWidget_header;
    using Ui_HeaderBackForm::horizontalLayout_4;
    using Ui_HeaderBackForm::vLayoutHeader;
};


}  // namespace

class TestHeaderBack : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void formHasItsPartsAndTexts();
    void recordTexts_data();
    void recordTexts();
    void pressOnTheFileRevealsIt_data();
    void pressOnTheFileRevealsIt();
    void backButtonCallsThePageHook();
    void pageWidgetsSitAtTheCardsRightEnd();

private:
    // Lives as long as the test object and is deleted with its contents; the launcher must be
    // given exactly this folder.
    QTemporaryDir m_dir{testsupport::testHome() + QStringLiteral("/headerXXXXXX")};
    QString m_file;
    // One entry for each launch: the program and its arguments, joined by spaces.
    QStringList m_started;
};

void TestHeaderBack::initTestCase()
{
    m_file = m_dir.filePath(QStringLiteral("talk.mp4"));
    QFile file(m_file);
    // The file stays empty, since the tests only need it to exist; it is closed when this function
    // returns.
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Stays in place for all the tests that follow. Returning true reports a successful start to
    // the caller.
    platform::setDetachedLauncher([this](const QString &program, const QStringList &args) {
        m_started << program + QLatin1Char(' ') + args.join(QLatin1Char(' '));
        return true;
    });
}

void TestHeaderBack::formHasItsPartsAndTexts()
{
    const HeaderBack header(nullptr, {{QStringLiteral("file_path"), m_file}, {QStringLiteral("flow_title"), "视频翻译"}});
    using formcheck::Expected;
    const QList<Expected> table{
        {"Form", "HeaderBack", "Form"},
        {"vLayoutHeader", "QVBoxLayout"},
        {"hLayout_header", "QHBoxLayout"},
        {"CardWidget_header", "kit::CardWidget"},
        {"horizontalLayout_4", "QHBoxLayout"},
        {"header_back_button", "kit::PushButton", "返回"},
        {"header_title", "kit::StrongBodyLabel", "视频翻译"},
        {"VerticalSeparator_header", "kit::VerticalSeparator"},
        {"header_file_text", "kit::CaptionLabel", m_file},
    };
    // The helper returns the differences it finds, so an empty list means that the form matches
    // the table.
    QCOMPARE(formcheck::mismatches(header, table), QStringList());
    QCOMPARE(formcheck::autoConnectedHooks(header), QStringList());
    // The header is not shown here, so this is still the form's own size. Laid out, the card and
    // its margins need 9 + 60 + 9 = 78 px, more than these 70.
    QCOMPARE(header.size(), QSize(1207, 70));

    auto *layout = formPart<QVBoxLayout>(header, "vLayoutHeader");
    QCOMPARE(layout->spacing(), 9);
    QCOMPARE(layout->contentsMargins(), QMargins(9, 9, 9, 9));
    auto *card = formPart<kit::CardWidget>(header, "CardWidget_header");
    QCOMPARE(card->minimumHeight(), 60);
    QCOMPARE(card->maximumHeight(), 60);
    QCOMPARE(card->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(formPart<QHBoxLayout>(header, "horizontalLayout_4")->spacing(), 9);
    auto *separator = formPart<QWidget>(header, "VerticalSeparator_header");
    // The smallest and largest width are both 2, which fixes the line's thickness, while its
    // height may go up to 18.
    QCOMPARE(separator->minimumSize(), QSize(2, 0));
    QCOMPARE(separator->maximumSize(), QSize(2, 18));

    auto *back = formPart<kit::PushButton>(header, "header_back_button");
    QCOMPARE(back->kitIcon().fluent()->path(), kit::FluentIcon::RETURN.path());
    auto *file = formPart<kit::CaptionLabel>(header, "header_file_text");
    QCOMPARE(file->toolTip(), QStringLiteral("打开文件所在目录"));
    QCOMPARE(file->maximumWidth(), 600);
    QCOMPARE(file->font().family(), QStringLiteral("Segoe UI"));
    QVERIFY(file->font().underline());
    QVERIFY(!file->font().bold());
    QCOMPARE(file->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(file->lightColor(), QColor(102, 102, 102));
    QCOMPARE(file->darkColor(), QColor(177, 177, 177));
    // The record names a media file, yet the header makes no audio bar from it and leaves the
    // audio path empty.
    QVERIFY(!header.audiobar);
    QVERIFY(header.audio_path.isEmpty());
}

void TestHeaderBack::recordTexts_data()
{
    QTest::addColumn<QVariantMap>("item");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("file");
    QTest::newRow("both") << QVariantMap{{"file_path", "/media/a.srt"}, {"flow_title", "字幕翻译"}} << "字幕翻译"
                          << "/media/a.srt";
    QTest::newRow("typed text") << QVariantMap{{"file_path", ""}, {"flow_title", "文本配音"}} << "文本配音" << "";
    // Missing keys give the same empty labels as keys with empty texts.
    QTest::newRow("empty record") << QVariantMap() << "" << "";
    // A file name is outside text: markup in it shows as written.
    QTest::newRow("markup in a name") << QVariantMap{{"file_path", "/m/<b>x</b>.mp4"}} << "" << "/m/<b>x</b>.mp4";
}

void TestHeaderBack::recordTexts()
{
    QFETCH(QVariantMap, item);
    QFETCH(QString, title);
    QFETCH(QString, file);
    const HeaderBack header(nullptr, item);
    auto *titleLabel = formPart<QLabel>(header, "header_title");
    auto *fileLabel = formPart<QLabel>(header, "header_file_text");
    QCOMPARE(titleLabel->text(), title);
    QCOMPARE(fileLabel->text(), file);
    // With plain text set, Qt does not look for markup, so the tags in a file name stay visible.
    QCOMPARE(titleLabel->textFormat(), Qt::PlainText);
    QCOMPARE(fileLabel->textFormat(), Qt::PlainText);
    // The divider stands only between a title and a file name.
    QCOMPARE(formPart<QWidget>(header, "VerticalSeparator_header")->isVisibleTo(&header), !file.isEmpty());
}

void TestHeaderBack::pressOnTheFileRevealsIt_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("reveals");
    // m_file is already set at this point, because initTestCase runs before the data functions.
    QTest::newRow("left") << m_file << int(Qt::LeftButton) << true;
    QTest::newRow("right") << m_file << int(Qt::RightButton) << true;
    QTest::newRow("middle") << m_file << int(Qt::MiddleButton) << true;
    QTest::newRow("empty label") << QString() << int(Qt::LeftButton) << false;
    // The folder exists and only the file is missing, which must be enough to keep the file
    // manager from starting.
    QTest::newRow("moved away") << m_dir.filePath(QStringLiteral("gone.mp4")) << int(Qt::LeftButton) << false;
}

void TestHeaderBack::pressOnTheFileRevealsIt()
{
    QFETCH(QString, path);
    QFETCH(int, button);
    QFETCH(bool, reveals);
    HeaderBack header(nullptr, {{QStringLiteral("file_path"), path}});
    auto *label = formPart<QLabel>(header, "header_file_text");
    // The rows share this list, so launches of an earlier row have to go first.
    m_started.clear();
    QTest::mousePress(label, Qt::MouseButton(button));
    // A second press on the same label, to show that the first does not use up the reaction. For
    // the real file the list then holds the same "xdg-open" line twice.
    QTest::mousePress(label, Qt::MouseButton(button));
    // Each press starts the file manager anew, on the file's folder, with the path as one argument.
    const QStringList expected = reveals ? QStringList(2, QStringLiteral("xdg-open ") + m_dir.path()) : QStringList();
    QCOMPARE(m_started, expected);
}

void TestHeaderBack::backButtonCallsThePageHook()
{
    // The header's own hook does nothing: the page stays.
    HeaderBack plain;
    // No value is compared here; the click has only to run through on a header built without a
    // record.
    QTest::mouseClick(formPart<QPushButton>(plain, "header_back_button"), Qt::LeftButton);

    CountingPage page(nullptr, {});
    QTest::mouseClick(formPart<QPushButton>(page, "header_back_button"), Qt::LeftButton);
    QTest::mouseClick(formPart<QPushButton>(page, "header_back_button"), Qt::LeftButton);
    // Two clicks give two calls, so the button reaches the override in the derived page, once for
    // each click.
    QCOMPARE(page.backs, 2);
}

void TestHeaderBack::pageWidgetsSitAtTheCardsRightEnd()
{
    // 7 + 300 + 4 = 311 characters, far wider than the 600 px the label may take, so the path
    // presses against the widget to its right.
    const QString longPath = QStringLiteral("/media/") + QString(300, QLatin1Char('a')) + QStringLiteral(".mp4");
    CountingPage page(nullptr, {{QStringLiteral("file_path"), longPath}, {QStringLiteral("flow_title"), "媒体转字幕"}});
    auto *bar = new kit::BodyLabel(QStringLiteral("播放条"), page.CardWidget_header);
    page.horizontalLayout_4->addWidget(bar);
    auto *editor = new QWidget(&page);
    // The stretch of 1 gives the editor the height that the fixed card leaves over.
    page.vLayoutHeader->addWidget(editor, 1);
    page.resize(1207, 500);
    page.show();
    // The positions below are valid only after the window is shown and its layouts have run.
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    QCOMPARE(page.CardWidget_header->height(), 60);
    QVERIFY(formPart<QLabel>(page, "header_file_text")->width() <= 600);
    // The card's area without the layout's margins, which is the room its widgets can use. Both
    // right edges come from QRect::right(), so they compare without an offset of one.
    const QRect inner = page.CardWidget_header->contentsRect() - page.horizontalLayout_4->contentsMargins();
    QCOMPARE(bar->geometry().right(), inner.right());
    // From the top: a 9 px margin, the card, 9 px spacing, the editor.
    QCOMPARE(page.CardWidget_header->y(), 9);
    QCOMPARE(editor->y(), 9 + 60 + 9);

    testsupport::saveThemedScreenshots(page, QStringLiteral("headerback"));
}

QTEST_MAIN(TestHeaderBack)
#include "tst_headerback.moc"
