// The transcription step over every page that has it: the transcription editor and the three
// subtitle pages built on it, and the video workbench. The engine is not installed here, so every
// run that reaches the worker fails at once.
#include "component/asrviewfixture.h"
#include "component/videoviewfixture.h"
#include "server/engine/asrthread.h"
#include "server/steps/transcribestep.h"
#include "support/flowdialogs.h"
#include "support/modalrun.h"
#include "views/subtitles/mediaalignview.h"
#include "views/subtitles/mediaasrview.h"
#include "views/subtitles/mediatxtview.h"

#include "kit/combobox.h"
#include "kit/messagebox.h"

#include <QAbstractButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <functional>
#include <thread>

using namespace asrviewfixture;

namespace {

// Answers as the session's sink does and keeps the title of every message shown.
class CountingSink final : public MessageSink {
public:
    explicit CountingSink(MessageSink &inner) : m_inner(inner) {}
    int exec(kit::MessageBox &box) override
    {
        const int answer = m_inner.exec(box);
        titles << box.titleLabel->text();
        return answer;
    }
    int failures() const { return int(titles.count(QStringLiteral("任务失败"))); }
    QStringList titles;

private:
    MessageSink &m_inner;
};

// Runs the stop question through its real modal loop; every other message is answered by `inner`.
class ModalStopQuestion final : public MessageSink {
public:
    explicit ModalStopQuestion(MessageSink &inner) : m_inner(inner) {}
    int exec(kit::MessageBox &box) override
    {
        if (!box.contentLabel->text().startsWith(QStringLiteral("确定要停止")))
            return m_inner.exec(box);
        ++asked;
        return box.exec();
    }
    int asked = 0;

private:
    MessageSink &m_inner;
};

// One page with the transcription step, reached through what every such page has.
struct TranscriptionPage {
    std::unique_ptr<Session> s;
    std::unique_ptr<QWidget> widget;
    TranscribeStep *step = nullptr;
    QAbstractButton *start = nullptr;
    QAbstractButton *stop = nullptr;
    std::function<bool()> busy;
};

template <class Editor>
void fillEditor(TranscriptionPage &page, Editor *view)
{
    page.widget.reset(view);
    view->resize(1235, 620);
    view->transcription_panel()->ComboBox_2->setCurrentIndex(3);
    page.step = &view->transcription_panel()->step();
    page.start = view->transcription_panel()->PrimaryPushButton;
    page.stop = view->transcription_panel()->PushButton_5;
    page.busy = [view] { return view->job_running(); };
}

TranscriptionPage makePage(const QString &kind)
{
    TranscriptionPage page;
    page.s = videoviewfixture::gpuSession();
    const QString dir = draftFolder(page.s->tmp, kind);
    if (kind == QLatin1String("video workbench")) {
        const QVariantMap record = videoviewfixture::videoRecord(dir);
        auto view = videoviewfixture::makePage(page.s->main, record);
        view->show();
        view->add_iteminfo(record);
        testsupport::formPart<kit::ComboBox>(*view, QStringLiteral("ComboBox_4"))->setCurrentIndex(2);
        page.step = &view->transcription_panel()->step();
        page.start = testsupport::formPart<QAbstractButton>(*view, QStringLiteral("PrimaryPushButton"));
        page.stop = testsupport::formPart<QAbstractButton>(*view, QStringLiteral("PushButton_5"));
        VideoView *v = view.get();
        page.busy = [v] { return v->page_busy(); };
        page.widget = std::move(view);
        return page;
    }
    const QVariantMap record = draftRecord(dir);
    if (kind == QLatin1String("media to subtitles"))
        fillEditor(page, new MediaAsrView(&page.s->main.window, record));
    else if (kind == QLatin1String("media to text"))
        fillEditor(page, new MediaTxtView(&page.s->main.window, record));
    else if (kind == QLatin1String("alignment"))
        fillEditor(page, new MediaAlignView(&page.s->main.window, record));
    else
        fillEditor(page, makeView(page.s->main, record).release());
    return page;
}

// A page with the session's answers: every question confirmed, the alignment's script typed.
struct PageRun {
    explicit PageRun(const QString &kind) : page(makePage(kind)), sink(page.s->sink)
    {
        dialogs.typed = QStringLiteral("the script");
    }
    TranscriptionPage page;
    CountingSink sink;
    const ScopedMessageSink sinkScope{sink};
    AnsweringFlowDialogs dialogs;
    const ScopedDialogRunner dialogScope{dialogs};
};

void pages()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"transcription editor", "media to subtitles", "media to text", "alignment", "video workbench"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

}  // namespace

class TestTranscribePages : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { appglobal.backend = QStringLiteral("cpu"); }

    void startWhileThePreviousRunCleansUp_data() { pages(); }

    // The worker reports its end before its clean-up is over. A start in that span must not wait
    // on the page's thread for the clean-up: the new run counts at once and reaches the worker
    // once the old run's thread has ended; each run ends once.
    void startWhileThePreviousRunCleansUp()
    {
        QFETCH(QString, kind);
        PageRun run(kind);
        TranscriptionPage &page = run.page;
        CountingSink &sink = run.sink;
        AsrThread &worker = page.step->asr();

        // The first run's clean-up lasts until the test lets it go (a watchdog ends the wait of a
        // page that blocks, so that such a page fails instead of hanging).
        QSemaphore cleanup;
        std::atomic_bool holding{true};
        const QMetaObject::Connection linger = connect(
            &worker, &AsrThread::run_error_message, &worker,
            [&] {
                if (holding.exchange(false))
                    cleanup.acquire();
            },
            Qt::DirectConnection);
        QSemaphore passed;
        std::atomic_bool released_by_watchdog{false};
        std::thread watchdog([&] {
            if (passed.tryAcquire(1, 20000))
                return;
            released_by_watchdog = true;
            cleanup.release();
        });
        const auto end_hold = qScopeGuard([&] {
            passed.release();
            watchdog.join();
            if (!released_by_watchdog)
                cleanup.release();
        });

        page.start->click();
        QVERIFY(page.busy());
        QTRY_VERIFY(!page.busy());
        QCOMPARE(sink.failures(), 1);
        QVERIFY(worker.isRunning());  // still in its clean-up

        page.start->click();
        QVERIFY2(!released_by_watchdog, "the start waited for the previous run's clean-up");
        QVERIFY(page.busy());
        QVERIFY(page.step->running());
        QVERIFY(worker.isRunning());
        QCOMPARE(sink.failures(), 1);

        disconnect(linger);
        cleanup.release();
        QTRY_VERIFY(!page.busy());
        QVERIFY(worker.wait(5000));
        QCoreApplication::processEvents();
        QCOMPARE(sink.failures(), 2);
        QVERIFY(!page.start->isHidden());
    }

    void stopQuestionClosesWhenTheRunEnds_data() { pages(); }

    // The run ends on its own while "确定要停止转写吗？" is open: the question closes unanswered, no
    // stop is asked, and the page shows the run's own end once.
    void stopQuestionClosesWhenTheRunEnds()
    {
        QFETCH(QString, kind);
        PageRun run(kind);
        TranscriptionPage &page = run.page;
        page.s->main.window.show();
        ModalStopQuestion modal(run.sink);
        const ScopedMessageSink modalScope(modal);
        QSignalSpy ended(page.step, &StepController::ended);
        QSignalSpy stopAsked(page.step, &StepController::stop_asked);
        HeldRun held(*page.step);

        page.start->click();
        QVERIFY(page.busy());
        const QString stopText = page.stop->text();
        testsupport::WhenModal<kit::MessageBox> question([&held](kit::MessageBox &) { held.release(); });
        page.stop->click();  // returns once the question has closed

        QCOMPARE(modal.asked, 1);
        QVERIFY(question.worked);
        QVERIFY(!question.forced);
        QTRY_VERIFY(!question.dialog || !question.dialog->isVisible());
        QCOMPARE(ended.size(), 1);
        QCOMPARE(stopAsked.size(), 0);
        QVERIFY(!page.busy());
        QCOMPARE(run.sink.failures(), 1);  // the run's own end (no engine here)
        QVERIFY(page.stop->isEnabled());
        QCOMPARE(page.stop->text(), stopText);
    }

    void stopBeforeTheRunBegins_data() { pages(); }

    // A stop pressed while the worker's run has not begun yet: the worker's answer that it has no
    // run is no end; the page stays busy and stopping until the run has really ended, once.
    void stopBeforeTheRunBegins()
    {
        QFETCH(QString, kind);
        PageRun run(kind);
        TranscriptionPage &page = run.page;
        CountingSink &sink = run.sink;
        QSignalSpy ended(page.step, &StepController::ended);
        HeldRun held(*page.step);

        page.start->click();
        QVERIFY(page.busy());
        QVERIFY(page.step->asr().isRunning());
        page.stop->click();
        QCOMPARE(sink.titles.last(), QStringLiteral("提示"));  // the stop was confirmed
        QVERIFY(page.busy());
        QVERIFY(page.step->stopping());
        QCOMPARE(page.stop->text(), QStringLiteral("正在停止"));
        QVERIFY(!page.stop->isEnabled());
        QCOMPARE(sink.failures(), 0);
        QCOMPARE(ended.size(), 0);

        held.release();
        QTRY_VERIFY(!page.busy());
        QVERIFY(page.step->asr().wait(5000));
        QCoreApplication::processEvents();
        QCOMPARE(ended.size(), 1);
        QCOMPARE(sink.failures() + page.s->main.toasts().size(), 1);
        QVERIFY(page.stop->isEnabled());
        QVERIFY(page.stop->isHidden());
    }
};

QTEST_MAIN(TestTranscribePages)
#include "tst_transcribepages.moc"
