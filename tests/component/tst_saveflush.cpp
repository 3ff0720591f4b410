#include "component/steps/saveflush.h"
#include "server/steps/subtitlesavestep.h"
#include "support/fulldisk.h"
#include "support/heldwrites.h"
#include "support/mainwindowstandin.h"
#include "support/modalrun.h"
#include "support/screenshot.h"

#include "kit/label.h"
#include "kit/messagebox.h"
#include "kit/pushbutton.h"

#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

// Leaving a page, or the program, whose last change could not be written asks before it drops
// anything: once there is room again, "重试" writes it and the page goes. Only "放弃修改" gives a
// change up; a question not answered, or a write slower than the leave's wait, keeps the change
// writing past its page.
class TestSaveFlush : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void leavingAsksBeforeItDropsAChange();
    void anUnansweredQuestionKeepsTheChange_data();
    void anUnansweredQuestionKeepsTheChange();
    void aSlowWriteOutlivesItsPage();

private:
    // A page of the window with one editor's save queue, whose rows hold `text`.
    SubtitleSaveStep *openPage(const QString &text);
    QByteArray listFile() const;

    std::optional<testsupport::MainWindowStandIn> m_window;
    std::optional<QTemporaryDir> m_tmp;
    SubtitleSave m_save;
    QPointer<QObject> m_page;
};

namespace {

enum class Reply { Retry, GiveUp, Escape };

// Answers the save-failure question as a user would, once it is shown.
void answer(kit::MessageBox &box, Reply reply)
{
    QCOMPARE(box.titleLabel->text(), QStringLiteral("保存失败"));
    QVERIFY2(box.contentLabel->text().startsWith(QStringLiteral("最后的修改未能保存：")), qPrintable(box.contentLabel->text()));
    QCOMPARE(box.yesButton->text(), QStringLiteral("重试"));
    QCOMPARE(box.cancelButton->text(), QStringLiteral("放弃修改"));
    switch (reply) {
    case Reply::Retry:
        QTest::mouseClick(box.yesButton, Qt::LeftButton);
        break;
    case Reply::GiveUp:
        QTest::mouseClick(box.cancelButton, Qt::LeftButton);
        break;
    case Reply::Escape:
        QTest::keyClick(&box, Qt::Key_Escape);
        break;
    }
}

}  // namespace

Q_DECLARE_METATYPE(Reply)

void TestSaveFlush::init()
{
    m_window.emplace();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(&*m_window));
    m_tmp.emplace();
    m_page = new QObject(&*m_window);
}

void TestSaveFlush::cleanup()
{
    delete m_page;
    m_window.reset();
    m_tmp.reset();
}

SubtitleSaveStep *TestSaveFlush::openPage(const QString &text)
{
    m_save.path = m_tmp->filePath(QStringLiteral("trans_srt.srt"));
    m_save.list_path = m_tmp->filePath(QStringLiteral("trans_srt.json"));
    srtrow::srt_row row;
    row.start = QStringLiteral("00:00:01,000");
    row.end = QStringLiteral("00:00:02,000");
    row.text = text;
    m_save.rows = {row};
    return new SubtitleSaveStep([this] { return m_save; }, m_page);
}

QByteArray TestSaveFlush::listFile() const
{
    QFile list(m_save.list_path);
    return list.open(QIODevice::ReadOnly) ? list.readAll() : QByteArray();
}

void TestSaveFlush::leavingAsksBeforeItDropsAChange()
{
    SubtitleSaveStep *step = openPage(QStringLiteral("edited"));
    FullDisk full(0, false);
    std::optional<platform::ScopedFileWrites> disk(std::in_place, full);
    QSignalSpy saved(step, &SubtitleSaveStep::saved);
    step->request();
    QTRY_COMPARE(saved.size(), 1);
    QVERIFY(step->failing());

    testsupport::WhenModal<kit::MessageBox> question([&](kit::MessageBox &box) {
        testsupport::saveThemedScreenshots(*m_window, QStringLiteral("leave-with-a-failed-save"));
        disk.reset();  // the user makes room, then tries again
        answer(box, Reply::Retry);
    });
    QCOMPARE(saveflush::all_within(*m_page), saveflush::Leave::Landed);
    QVERIFY(question.worked);
    QVERIFY(!question.forced);
    QVERIFY(!step->unsaved());
    QVERIFY(listFile().contains("edited"));
}

void TestSaveFlush::anUnansweredQuestionKeepsTheChange_data()
{
    QTest::addColumn<Reply>("atExit");
    QTest::addColumn<int>("leave");
    QTest::newRow("asked again and left unanswered") << Reply::Escape << int(saveflush::Leave::Kept);
    QTest::newRow("given up at the exit") << Reply::GiveUp << int(saveflush::Leave::GivenUp);
    QTest::newRow("tried again at the exit") << Reply::Retry << int(saveflush::Leave::Landed);
}

// Esc on the question is no answer: the change stays, goes on being tried after the page has gone,
// and is asked about again before the program ends.
void TestSaveFlush::anUnansweredQuestionKeepsTheChange()
{
    QFETCH(Reply, atExit);
    QFETCH(int, leave);
    SubtitleSaveWaits pace;
    pace.retry_ms = 20;
    const ScopedSubtitleSaveWaits paced(pace);
    QPointer<SubtitleSaveStep> step = openPage(QStringLiteral("edited"));
    FullDisk full(0, false);
    std::optional<platform::ScopedFileWrites> disk(std::in_place, full);
    QSignalSpy saved(step, &SubtitleSaveStep::saved);
    step->request();
    QTRY_COMPARE(saved.size(), 1);

    {
        testsupport::WhenModal<kit::MessageBox> question([](kit::MessageBox &box) { answer(box, Reply::Escape); });
        QCOMPARE(saveflush::all_within(*m_page), saveflush::Leave::Kept);
        QVERIFY(question.worked && !question.forced);
    }
    delete m_page;  // the page goes; its change does not
    QVERIFY(step);
    QVERIFY(step->failing());
    const int tries = step->writes();
    QTRY_VERIFY(step->writes() > tries);  // still tried after the pause
    QVERIFY(step && step->failing());

    {
        testsupport::WhenModal<kit::MessageBox> question([&](kit::MessageBox &box) {
            if (atExit == Reply::Retry)
                disk.reset();
            answer(box, atExit);
        });
        QCOMPARE(int(saveflush::before_exit(*m_window)), leave);
        QVERIFY(question.worked && !question.forced);
    }
    if (atExit == Reply::Escape) {
        QVERIFY(step && step->failing());
        disk.reset();  // room again: the kept change lands by itself
        QTRY_VERIFY(listFile().contains("edited"));
    } else {
        QCOMPARE(listFile().contains("edited"), atExit == Reply::Retry);
    }
    // A change that has landed or was given up goes with nothing left to write.
    QTRY_VERIFY(!step);
    if (atExit == Reply::GiveUp)
        QVERIFY(!listFile().contains("edited"));
}

// A write held past the leave's wait (a stalled drive) keeps its queue past the page, without a
// question: the change queued behind it lands once the drive moves again.
void TestSaveFlush::aSlowWriteOutlivesItsPage()
{
    SubtitleSaveWaits pace;
    pace.interval_ms = 0;
    const ScopedSubtitleSaveWaits paced(pace);
    testsupport::HeldWrites held;
    const ScopedSeam<SubtitleWriteHooks> holding(held);
    QPointer<SubtitleSaveStep> step = openPage(QStringLiteral("first"));
    step->request();
    QTRY_COMPARE(held.started(), 1);
    m_save.rows[0].text = QStringLiteral("second");
    step->request();

    testsupport::WhenModal<kit::MessageBox> question([](kit::MessageBox &box) { box.reject(); });
    QCOMPARE(saveflush::all_within(*m_page), saveflush::Leave::Kept);
    QVERIFY(!question.worked);
    delete m_page;
    m_save.rows[0].text = QStringLiteral("after the page");  // no longer read
    QVERIFY(step && step->unsaved());
    held.letGo(16);
    QTRY_VERIFY(listFile().contains("second"));
    QTRY_VERIFY(!step);
    QVERIFY(!listFile().contains("after the page"));
}

QTEST_MAIN(TestSaveFlush)
#include "tst_saveflush.moc"
