/*
 * Drives a DownvideoView through its own widgets while a small shell script takes the downloader's
 * place as a real child process. initTestCase writes that script into a temporary directory; init
 * then stores its path in the settings and clears the FAKE_ switches, so a test sets just the
 * switches it needs before it clicks the start button. The script leaves its arguments,
 * environment and child pid in files that the tests read back through lines(), while the page's
 * log shows what the page made of the run. The start button turning enabled again is the sign that
 * a run is over. The last test turns to MoresView, which hosts the page as a tab.
 */
#include "kit/cardwidget.h"
#include "kit/dropdownbutton.h"
#include "kit/lineedit.h"
#include "kit/plaintextedit.h"
#include "kit/pushbutton.h"
#include "support/formcheck.h"
#include "support/processtree.h"
#include "support/screenshot.h"
#include "utils/settings/regsettings.h"
#include "views/mores/moresview.h"
#include "views/mores/view/downvideo.h"

#include "kit/pivot.h"

#include <QDir>
#include <QFile>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Stands in for yt-dlp: writes its arguments and two environment values to files, prints on
// both channels (a character split over two writes on standard output) and ends as told.
const char kFakeDownloader[] = R"(#!/bin/sh
for a in "$@"; do printf '%s\n' "$a" >> "$FAKE_DIR/args"; done
printf 'NO_PROXY=%s no_proxy=%s\n' "${NO_PROXY-unset}" "${no_proxy-unset}" > "$FAKE_DIR/env"
printf '  [download] 10%%  \n'
printf 'WARNING: subtitles\n' >&2
if [ -n "$FAKE_SPLIT" ]; then printf '\344\270'; sleep 0.3; printf '\255\346\226\207\n'; fi
if [ -n "$FAKE_HOLD" ]; then exec sleep 30; fi
if [ -n "$FAKE_CHILD" ]; then sleep 30 & echo $! > "$FAKE_DIR/child"; wait; fi
if [ -n "$FAKE_ERROR" ]; then printf '%s\n' "$FAKE_ERROR" >&2; fi
exit "${FAKE_EXIT:-0}"
)";

// Gives the non-empty lines of a file. A file that is missing or cannot be opened gives an empty
// list, so a test can poll for one the script has yet to write. The script ends its entries with a
// line break, and the empty part after the last one is skipped: "a\nb\n" gives two entries, not
// three.
QStringList lines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace

class TestDownvideoView : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Absolute path of the script inside m_dir. init stores it in the settings again before each
    // test because some tests put another path there.
    QString m_program;

    // The whole log as plain text, with paragraphs joined by "\n"; the expected strings in the
    // tests count these line breaks exactly.
    QString log(const DownvideoView &page) const { return page.PlainTextEdit->toPlainText(); }

private slots:
    void initTestCase()
    {
        m_program = m_dir.filePath(QStringLiteral("yt-dlp"));
        QFile script(m_program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The text begins with "#!" as its very first bytes, which the kernel needs to find the
        // shell; a line break after the opening of the raw string would spoil that.
        script.write(kFakeDownloader);
        // Closing flushes the text and gives up the write handle. Linux refuses to execute a file
        // that is still open for writing.
        script.close();
        QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        // Child processes inherit the test's environment, which is how the script learns where to
        // leave its files.
        qputenv("FAKE_DIR", m_dir.path().toUtf8());
        // Both spellings are set here so that their removal can be seen. The script prints "unset"
        // just for a variable that is absent, while an empty one would print as nothing, so
        // "unset" in the env file means the page took the variable out.
        qputenv("NO_PROXY", "*");
        qputenv("no_proxy", "*");
    }
    // Qt Test calls this before each test function and before each data row of one, so a path or
    // switch set by one row does not reach the next.
    void init()
    {
        QVERIFY(RegWindowSettings.setValue(QStringLiteral("ytdlp_path"), m_program));
        // Without a stored folder a new page falls back to default_download_dir(), which the form
        // test compares with.
        RegWindowSettings.removeValue(QStringLiteral("downvideo_dir"));
        // The script appends to args, so a leftover file would join two argument lists into one.
        // Its absence is also how the refusal test knows that nothing was started.
        QFile::remove(m_dir.filePath(QStringLiteral("args")));
        // An old pid file would end the wait in the child process test at once and name a process
        // of an earlier run.
        QFile::remove(m_dir.filePath(QStringLiteral("child")));
        // With these unset the script prints its two lines and ends at once with code 0.
        for (const char *name : {"FAKE_SPLIT", "FAKE_HOLD", "FAKE_EXIT", "FAKE_CHILD", "FAKE_ERROR"})
            qunsetenv(name);
    }

    void formHasItsPartsAndTexts()
    {
        DownvideoView page;
        using formcheck::Expected;
        // Object name, class and, where given, the text. LineEdit_5 is listed without a text
        // because it shows the default folder, which is compared on its own below.
        const QList<Expected> table{
            {"DownvideoView", "DownvideoView"},
            {"verticalLayout", "QVBoxLayout"},
            {"CardWidget", "kit::CardWidget"},
            {"verticalLayout_2", "QVBoxLayout"},
            {"verticalLayout_4", "QVBoxLayout"},
            {"StrongBodyLabel_2", "kit::StrongBodyLabel", "视频下载"},
            {"CaptionLabel", "kit::CaptionLabel", "支持YouTube、X、bilibili等1000+网站url"},
            {"LineEdit_4", "kit::LineEdit", ""},
            {"horizontalLayout", "QHBoxLayout"},
            {"DropDownPushButton", "kit::DropDownPushButton", "选择cookie"},
            {"TransparentToolButton", "kit::TransparentToolButton", ""},
            {"PrimaryPushButton", "kit::PrimaryPushButton", "下载"},
            {"PushButton_2", "kit::PushButton", "停止下载"},
            {"CardWidget_2", "kit::CardWidget"},
            {"verticalLayout_3", "QVBoxLayout"},
            {"StrongBodyLabel", "kit::StrongBodyLabel", "下载目录"},
            {"horizontalLayout_2", "QHBoxLayout"},
            {"LineEdit_5", "kit::LineEdit"},
            {"PushButton", "kit::PushButton", "选择"},
            {"PlainTextEdit", "kit::PlainTextEdit"},
        };
        QCOMPARE(formcheck::mismatches(page, table), QStringList());
        QCOMPARE(formcheck::autoConnectedHooks(page), QStringList());
        QCOMPARE(page.LineEdit_4->placeholderText(), QStringLiteral("请输入视频地址"));
        QCOMPARE(page.LineEdit_5->placeholderText(), QStringLiteral("请选择下载目录"));
        QCOMPARE(page.LineEdit_5->text(), DownvideoView::default_download_dir());
        QCOMPARE(page.CardWidget->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    }

    void refusesAddressesThatAreNotWebPages_data()
    {
        QTest::addColumn<QString>("address");
        // U+3000 is the ideographic space that Chinese input methods type. Qt counts it as white
        // space, so this mix of it and plain spaces has to be treated as an empty address.
        QTest::newRow("blank") << QStringLiteral(" \u3000 ");
        // Begins with two dashes, so a command line could take it for a switch rather than an
        // address.
        QTest::newRow("option") << QStringLiteral("--exec=touch x");
        QTest::newRow("local file") << QStringLiteral("file:///etc/passwd");
        QTest::newRow("other scheme") << QStringLiteral("ftp://example.com/v");
        QTest::newRow("no scheme") << QStringLiteral("example.com/v");
    }
    void refusesAddressesThatAreNotWebPages()
    {
        QFETCH(QString, address);
        DownvideoView page;
        // The old text has to be gone afterwards: the exact comparison below fails if the page
        // adds its error to the log instead of starting it afresh.
        page.PlainTextEdit->setPlainText(QStringLiteral("旧日志"));
        page.LineEdit_4->setText(address);
        page.PrimaryPushButton->click();
        QCOMPARE(log(page), QStringLiteral("错误：请输入有效的视频地址！\n"));
        QVERIFY(page.PrimaryPushButton->isEnabled());
        QCOMPARE(page.process->state(), QProcess::NotRunning);
        // The process state alone would not be enough, since a script that had started and already
        // ended is not running either. The missing args file shows that it never ran.
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("args"))));
    }

    void runsOnlyTheConfiguredAbsoluteProgram_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("missing") << m_dir.filePath(QStringLiteral("nothing"));
        // QProcess would look up a bare name in PATH and might find some other program there, so
        // the page has to turn it down before starting anything.
        QTest::newRow("bare name") << QStringLiteral("yt-dlp");
    }
    void runsOnlyTheConfiguredAbsoluteProgram()
    {
        QFETCH(QString, path);
        QVERIFY(RegWindowSettings.setValue(QStringLiteral("ytdlp_path"), path));
        DownvideoView page;
        page.LineEdit_4->setText(QStringLiteral("https://example.com/v"));
        page.PrimaryPushButton->click();
        // The path is shown as it was stored, not made absolute: for the second row the line ends
        // in plain "yt-dlp".
        QCOMPARE(log(page), QStringLiteral("错误：找不到 yt-dlp.exe，路径: ") + path + QStringLiteral("\n"));
        QCOMPARE(page.process->state(), QProcess::NotRunning);
    }

    void downloadsWithItsArgumentsAndLogsTheOutput()
    {
        DownvideoView page;
        // The spaces around the address must be gone both from the first log line and from the
        // argument the script receives.
        page.LineEdit_4->setText(QStringLiteral("  https://example.com/watch?v=1  "));
        page.LineEdit_5->setText(QStringLiteral("downloads/../videos"));
        page.PrimaryPushButton->click();
        // Checked before the event loop runs again, so the button has to be disabled within the
        // click itself; otherwise a second click could come in during the run.
        QVERIFY(!page.PrimaryPushButton->isEnabled());
        QVERIFY(log(page).startsWith(QStringLiteral("正在准备下载，目标地址: https://example.com/watch?v=1\n")));
        QTRY_VERIFY_WITH_TIMEOUT(page.PrimaryPushButton->isEnabled(), 10000);

        // A relative folder is joined to the current directory and then cleaned as text, so the
        // "downloads" part need not exist: with /work as current directory, downloads/../videos
        // becomes /work/videos.
        const QString folder = QDir::cleanPath(QDir::current().absoluteFilePath(QStringLiteral("videos")));
        // The lists must be equal, order included. The address comes last, after a bare "--",
        // which ends the options, so that what follows is not read as one.
        QCOMPARE(lines(m_dir.filePath(QStringLiteral("args"))),
                 (QStringList{"--ignore-config", "-P", folder, "--write-subs", "--write-auto-subs", "--sub-langs", "en",
                              "--convert-subs", "srt", "--", "https://example.com/watch?v=1"}));
        QCOMPARE(lines(m_dir.filePath(QStringLiteral("env"))), QStringList{"NO_PROXY=unset no_proxy=unset"});
        const QStringList paragraphs = log(page).split(QLatin1Char('\n'));
        // The list is searched for a whole paragraph. The script prints this line with two spaces
        // on either side, so finding it without them shows that the page trims what it logs.
        QVERIFY(paragraphs.contains(QStringLiteral("[download] 10%")));
        QVERIFY(paragraphs.contains(QStringLiteral("WARNING: subtitles")));
        // The empty line before the closing message is part of the expected text, and nothing may
        // follow the message.
        QVERIFY(log(page).endsWith(QStringLiteral("\n\n[下载成功] 视频已下载完毕！")));
    }

    // In UTF-8 the first character takes three bytes. The script writes two of them, sleeps 0.3
    // seconds and then writes the third together with the next character. Decoding each read by
    // itself would turn the halves into replacement characters, so the page has to hold back an
    // unfinished character until its rest arrives.
    void characterSplitBetweenReadsIsKept()
    {
        qputenv("FAKE_SPLIT", "1");
        // A code that is neither 0 nor 1 shows that the number in the log is the one the script
        // ended with.
        qputenv("FAKE_EXIT", "3");
        DownvideoView page;
        page.LineEdit_4->setText(QStringLiteral("http://example.com/v"));
        page.PrimaryPushButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(page.PrimaryPushButton->isEnabled(), 10000);
        QVERIFY2(log(page).contains(QStringLiteral("中文")), qPrintable(log(page)));
        QVERIFY(log(page).contains(QStringLiteral("\n[下载结束] 进程退出，状态码: 3\n")));
    }

    void failureSaysWhyInChinese_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not a video page") << "ERROR: Unsupported URL: https://example.com/v"
                                          << "[下载失败] 不支持这个网址：它不是可下载的视频页面，请检查地址是否正确。";
        QTest::newRow("no network")
            << "ERROR: [generic] Unable to download webpage: <urlopen error [Errno -3] Temporary failure in name resolution>"
            << "[下载失败] 无法连接到视频网站，请检查网络连接或代理设置。";
        QTest::newRow("refused by the site") << "ERROR: unable to download video data: HTTP Error 403: Forbidden"
                                             << "[下载失败] 视频网站拒绝了下载请求（HTTP 403），请稍后再试或更新 yt-dlp。";
        QTest::newRow("removed video") << "ERROR: [youtube] abc: Video unavailable. This video has been removed by the uploader"
                                       << "[下载失败] 视频不可用：它可能已被删除、设为私享，或在当前地区无法观看。";
        QTest::newRow("login") << "ERROR: [youtube] abc: Sign in to confirm you're not a bot"
                               << "[下载失败] 该视频需要登录后才能下载，暂不支持。";
        // This row and the next share one reason: an error line that matches no known cause and a
        // missing error line both fall back to the general text, which carries the exit code.
        QTest::newRow("unknown cause") << "ERROR: something new went wrong"
                                       << "[下载失败] 下载失败（yt-dlp 退出码 1），请检查地址和网络后重试。";
        QTest::newRow("no error line") << "" << "[下载失败] 下载失败（yt-dlp 退出码 1），请检查地址和网络后重试。";
    }

    void failureSaysWhyInChinese()
    {
        QFETCH(QString, error);
        QFETCH(QString, reason);
        qputenv("FAKE_EXIT", "1");
        // The error travels in the environment and the script prints it from a quoted variable, so
        // brackets and apostrophes in it need no escaping. For the row without an error the
        // variable stays unset and the script writes no error line.
        if (!error.isEmpty())
            qputenv("FAKE_ERROR", error.toUtf8());
        DownvideoView page;
        page.LineEdit_4->setText(QStringLiteral("https://example.com/v"));
        page.PrimaryPushButton->click();
        QTRY_VERIFY_WITH_TIMEOUT(page.PrimaryPushButton->isEnabled(), 10000);
        // The reason last, the downloader's own line under it as the detail; the whole log above.
        const QString expected = error.isEmpty() ? reason : reason + QStringLiteral("\n详细信息：") + error;
        // Matching the end of the log fixes the order: the exit line with code 1, then the reason,
        // then the detail if there was an error line, and nothing after that.
        QVERIFY2(log(page).endsWith(QStringLiteral("状态码: 1\n") + expected), qPrintable(log(page)));
        QVERIFY(log(page).contains(QStringLiteral("WARNING: subtitles")));
    }

    void stopKillsAndWaitsForTheEnd()
    {
        // The script replaces itself with a 30 second sleep. The waits below give up after 10
        // seconds, so the run has to be ended by the stop and cannot end by itself in time.
        qputenv("FAKE_HOLD", "1");
        DownvideoView page;
        // Stop without a run just adds a hint. The page is new and its log empty, so the hint with
        // its leading line break is the whole text.
        page.PushButton_2->click();
        QCOMPARE(log(page), QStringLiteral("\n[提示] 当前没有正在进行的下载任务。"));
        page.LineEdit_4->setText(QStringLiteral("https://example.com/v"));
        page.PrimaryPushButton->click();
        // The script prints this line before it goes to sleep, so its arrival shows that the
        // process is up and being read.
        QTRY_VERIFY_WITH_TIMEOUT(log(page).contains(QStringLiteral("[download] 10%")), 10000);
        page.PushButton_2->click();
        QVERIFY(log(page).endsWith(QStringLiteral("\n\n[操作提示] 已手动停止下载任务。")));
        // Not before the killed process has ended.
        QVERIFY(!page.PrimaryPushButton->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(page.PrimaryPushButton->isEnabled(), 10000);
        // The number after the text is left out of the check because QProcess gives no valid exit
        // code for a process that was killed.
        QVERIFY(log(page).contains(QStringLiteral("\n[下载结束] 进程退出，状态码: ")));
        // A stop is no failure to explain.
        QVERIFY(!log(page).contains(QStringLiteral("[下载失败]")));
    }

    // yt-dlp runs its own ffmpeg: Stop and closing the page end that child too, not just yt-dlp.
    void stopAndCloseEndTheDownloadersChildren_data()
    {
        QTest::addColumn<bool>("close");
        QTest::newRow("stop") << false;
        QTest::newRow("close") << true;
    }
    void stopAndCloseEndTheDownloadersChildren()
    {
        QFETCH(bool, close);
        qputenv("FAKE_CHILD", "1");
        // Held by pointer so that the "close" row can destroy the page in the middle of the run.
        auto page = std::make_unique<DownvideoView>();
        page->LineEdit_4->setText(QStringLiteral("https://example.com/v"));
        page->PrimaryPushButton->click();
        const QString childFile = m_dir.filePath(QStringLiteral("child"));
        // The shell creates the file before it writes the pid, so the wait is for a line in it,
        // not just for the file.
        QTRY_VERIFY_WITH_TIMEOUT(!lines(childFile).isEmpty(), 10000);
        const qint64 child = lines(childFile).first().toLongLong();
        // Taken while the process runs: processId() gives 0 after it has ended, and in the "close"
        // row the page itself is gone by then.
        const qint64 downloader = page->process->processId();
        QVERIFY(child > 0 && downloader > 0);
        // Without this the final check would also pass for a child that had never been running.
        QVERIFY(testsupport::processRuns(child));
        if (close) {
            page.reset();
        } else {
            page->PushButton_2->click();
            QTRY_VERIFY_WITH_TIMEOUT(page->PrimaryPushButton->isEnabled(), 10000);
        }
        // Both limits are far below the child's 30 second sleep, and the script waits for that
        // child, so neither process gets there by simply finishing.
        QVERIFY(testsupport::endsWithin(downloader, 5000));
        QVERIFY(testsupport::endsWithin(child, 5000));
    }

    void programThatCannotStartGivesTheButtonBack()
    {
        // Something exists at the path, but it cannot run.
        QVERIFY(RegWindowSettings.setValue(QStringLiteral("ytdlp_path"), m_dir.path()));
        DownvideoView page;
        page.LineEdit_4->setText(QStringLiteral("https://example.com/v"));
        page.PrimaryPushButton->click();
        // QProcess reports a failed start through errorOccurred and sends no finished signal for
        // it, so giving the button back cannot depend on finished alone.
        QTRY_VERIFY_WITH_TIMEOUT(page.PrimaryPushButton->isEnabled(), 10000);
        QVERIFY(log(page).contains(QStringLiteral("[下载结束] 无法启动 yt-dlp: ")));
    }

    void morePageHostsTheDownloadTab()
    {
        MoresView page;
        QCOMPARE(page.objectName(), QStringLiteral("MoresView"));
        QCOMPARE(page.stacked_layout->count(), 1);
        QCOMPARE(page.stacked_layout->currentWidget(), page.downvideo_view);
        QCOMPARE(page.pivot->currentRouteKey(), QStringLiteral("setting_downvideo"));
        // With a single tab, choosing it and pressing the action button must leave the page usable
        // and the button hidden.
        page.on_tab_clicked(0);
        page.on_action_button_clicked();
        // isHidden() is asked because the page has not been shown: its children are not visible at
        // this point, whether they were hidden or not.
        QVERIFY(page.action_button->isHidden());
        page.resize(1000, 600);
        testsupport::saveThemedScreenshots(page, QStringLiteral("mores-downvideo"));
    }
};

// Builds a QApplication, which widgets need, and runs the private slots. The test class is
// declared in a .cpp file, so the generated moc code has to be included below it.
QTEST_MAIN(TestDownvideoView)
#include "tst_downvideoview.moc"
