// The proofreading step on every page that has it (the transcription view and the video
// workbench), one row per page: a stop that reaches the run before it has begun, the notices and
// failure of a busy service, and cues without text.
#include "component/asrviewfixture.h"
#include "widgets/loadtextwidget.h"
#include "config/appglobal.h"
#include "component/videoviewfixture.h"
#include "server/steps/proofreadstep.h"
#include "support/chatserver.h"
#include "support/modelapiserver.h"
#include "support/promptanswer.h"
#include "utils/messages/dialogrunner.h"
#include "utils/web/llmclientthread.h"
#include "widgets/inputbox.h"

#include "kit/infobar.h"
#include "kit/label.h"
#include "kit/pushbutton.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using testsupport::ChatServer;
using testsupport::ModelApiServer;
using testsupport::ScriptedReply;

namespace {

const QString kPath = QStringLiteral("/chat/completions");

class Page {
public:
    virtual ~Page() = default;
    virtual QString source(int row) const = 0;
    virtual bool busy() const = 0;
    virtual QPushButton *button(const QString &name) const = 0;
    virtual ProofreadStep *step() const = 0;
    virtual QStringList toasts(kit::InfoBarIcon severity = kit::InfoBarIcon::SUCCESS) const = 0;
    virtual void setSource(int row, const QString &text) = 0;
    virtual const seamfakes::AnsweringMessageSink &sink() const = 0;
    virtual QString overlayText() const = 0;
};

class TranscriptionPage final : public Page {
public:
    explicit TranscriptionPage(int rows)
    {
        view = asrviewfixture::makeView(s.main, asrviewfixture::draftRecord(s.tmp.filePath(QStringLiteral("d"))));
        QStringList texts;
        for (int r = 0; r < rows; ++r)
            texts << QStringLiteral("第%1句。").arg(r);
        asrviewfixture::writeFile(view->transcription_file(), asrviewfixture::srtOf(texts));
        view->add_iteminfo(view->record());
        QTRY_COMPARE_WITH_TIMEOUT(view->subtitle_table()->rowCount(), rows, 3000);
    }
    QString source(int row) const override { return asrviewfixture::cell(*view, row); }
    bool busy() const override { return view->job_running(); }
    QPushButton *button(const QString &name) const override { return view->findChild<QPushButton *>(name); }
    ProofreadStep *step() const override { return &view->proofread_panel()->step(); }
    QStringList toasts(kit::InfoBarIcon severity) const override { return s.main.toasts(severity); }
    void setSource(int row, const QString &text) override { view->subtitle_table()->item(row, 2)->setText(text); }
    const seamfakes::AnsweringMessageSink &sink() const override { return s.sink; }
    QString overlayText() const override { return view->progress_overlay() ? view->progress_overlay()->BodyLabel->text() : QString(); }
    asrviewfixture::Session s;
    std::unique_ptr<AsrView> view;
};

class WorkbenchPage final : public Page {
public:
    explicit WorkbenchPage(int rows)
    {
        s = videoviewfixture::gpuSession();
        page = videoviewfixture::openDraftOfRows(
            *s, videoviewfixture::videoRecord(s->tmp.filePath(QStringLiteral("draft"))), rows,
            [](int r) { return QStringLiteral("第%1句。").arg(r); }, [](int) { return QString(); });
    }
    QString source(int row) const override { return videoviewfixture::cell(*page, row, 0); }
    bool busy() const override { return page->page_busy(); }
    QPushButton *button(const QString &name) const override { return testsupport::formPart<QPushButton>(*page, name); }
    ProofreadStep *step() const override { return &videoviewfixture::proofreadPanel(*page)->step(); }
    QStringList toasts(kit::InfoBarIcon severity) const override { return s->main.toasts(severity); }
    void setSource(int row, const QString &text) override { page->table()->item(row, 0)->setText(text); }
    const seamfakes::AnsweringMessageSink &sink() const override { return s->sink; }
    QString overlayText() const override { return videoviewfixture::loadtextText(*page); }
    std::unique_ptr<asrviewfixture::Session> s;
    std::unique_ptr<VideoView> page;
};

std::unique_ptr<Page> makePage(const QString &name, int rows)
{
    if (name == QLatin1String("workbench"))
        return std::make_unique<WorkbenchPage>(rows);
    return std::make_unique<TranscriptionPage>(rows);
}

void addPages()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("transcription view") << QStringLiteral("transcription");
    QTest::newRow("video workbench") << QStringLiteral("workbench");
}

}  // namespace

class TestProofreadPages : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        server = std::make_unique<ModelApiServer>();
        appglobal.llmconfig = {
            {"models", QVariantList{QVariantMap{{"name", "DeepSeek"}, {"models", QStringList{"deepseek-chat"}}}}},
            {"correct_prompt", QStringLiteral("默认校对提示词")}};
        appglobal.shuyukulist = {QVariantMap{{"title", "无"}, {"content", ""}}};
    }
    void cleanup()
    {
        server.reset();
    }

    // Stop pressed at once, before the worker's run has begun: the page stays busy until the run
    // has really ended, and no answer rewrites a row under an idle page.
    void stopBeforeTheRunBegan_data() { addPages(); }
    void stopBeforeTheRunBegan()
    {
        QFETCH(QString, page);
        const std::unique_ptr<Page> p = makePage(page, 2);
        ScriptedReply late = ChatServer::chatAnswer(QStringLiteral(R"({"result": [{"row": 0, "text": "改了"}]})"));
        late.chunks = {late.body.left(10), late.body.mid(10)};
        late.chunkDelayMs = 400;
        server->enqueue(kPath, late);
        testsupport::AnsweringPromptBox prompt;  // confirms the prompt as shown
        const ScopedDialogRunner scope(prompt);
        p->button(QStringLiteral("PushButton_7"))->click();
        QVERIFY(p->busy());
        p->button(QStringLiteral("PushButton_6"))->click();
        // The worker's at-once answer (no run under way yet) ends nothing: the run is still to come.
        QVERIFY(p->busy());
        QCOMPARE(p->button(QStringLiteral("PushButton_6"))->text(), QStringLiteral("正在停止"));
        QTRY_VERIFY_WITH_TIMEOUT(!p->busy(), 20000);
        // Idle only once the run is over: whatever it still had to say is said by now.
        QVERIFY(p->step()->online_worker()->wait(10000));
        QCoreApplication::processEvents();
        QCOMPARE(p->source(0), QStringLiteral("第0句。"));
        QCOMPARE(p->toasts().count(QStringLiteral("已停止校对")), 1);
        QVERIFY(p->button(QStringLiteral("PushButton_6"))->isHidden());
        QCOMPARE(p->button(QStringLiteral("PushButton_6"))->text(), QStringLiteral("停止校对"));
        QVERIFY(p->button(QStringLiteral("PushButton_6"))->isEnabled());
    }

    // A busy service is waited out with the notices translation shows; a run that gives up says
    // it was proofreading, under the proofreading title, and no retry notice stays over it.
    void failureAndNoticesNameProofreading_data() { addPages(); }
    void failureAndNoticesNameProofreading()
    {
        QFETCH(QString, page);
        const auto p = makePage(page, 2);
        ScriptedReply busy;
        busy.status = 500;
        busy.body = R"({"error": {"message": "overloaded"}})";
        server->setDefault(kPath, busy);
        testsupport::AnsweringPromptBox prompt;  // confirms the prompt as shown
        const ScopedDialogRunner scope(prompt);
        QSignalSpy noticed(p->step(), &ProofreadStep::notice);
        QStringList shownDuringTheRun;
        QObject::connect(p->step(), &ProofreadStep::notice, p->step(), [&] {
            if (shownDuringTheRun.isEmpty())
                shownDuringTheRun = p->toasts(kit::InfoBarIcon::WARNING);
        });
        p->button(QStringLiteral("PushButton_7"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(!p->busy(), 20000);
        QStringList notices;
        for (const QList<QVariant> &args : std::as_const(noticed))
            notices << args.at(0).toString();
        QVERIFY(notices.size() >= 2);
        QCOMPARE(notices.mid(0, 2),
                 QStringList({QStringLiteral("服务出错，1 秒后重试（第 1 次）"), QStringLiteral("服务出错，2 秒后重试（第 2 次）")}));
        QCOMPARE(shownDuringTheRun, QStringList({notices.first()}));  // shown as toasts
        QCOMPARE(p->sink().title, QStringLiteral("校对失败"));
        const int attempts = int(server->requests().size());
        QCOMPARE(notices.size(), attempts - 1);
        QCOMPARE(p->sink().content, QStringLiteral("第 1 批校对连续失败 %1 次，停止处理。\n服务出错 (HTTP 500)，请稍后再试。"
                                                   "本批已等待 120 秒。\n服务返回：overloaded").arg(attempts));
        // The run's notices went with it: none stays over the failure.
        const QList<kit::InfoBar *> bars = appglobal.app_self->findChildren<kit::InfoBar *>();
        QStringList left;
        for (const kit::InfoBar *bar : bars)
            if (bar->isVisible() && notices.contains(bar->content()))
                left << bar->content();
        QCOMPARE(left, QStringList());
    }

    // A plain answer that takes its time: the overlay says the page waits for it, under the progress.
    void waitForAnAnswerIsShown_data() { addPages(); }
    void waitForAnAnswerIsShown()
    {
        QFETCH(QString, page);
        const auto p = makePage(page, 2);
        ScriptedReply late = ChatServer::chatAnswer(QStringLiteral(R"([{"row": 1, "text": "改了"}])"));
        late.chunks = {late.body};
        late.body.clear();
        late.chunkDelayMs = 2600;
        server->enqueue(kPath, late);
        testsupport::AnsweringPromptBox prompt;  // confirms the prompt as shown
        const ScopedDialogRunner scope(prompt);
        p->button(QStringLiteral("PushButton_7"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(p->overlayText().contains(QStringLiteral("等待服务返回结果… 2 秒")), 20000);
        QVERIFY(p->overlayText().startsWith(QStringLiteral("正在校对")));
        QTRY_VERIFY_WITH_TIMEOUT(!p->busy(), 20000);
        QCOMPARE(p->source(1), QStringLiteral("改了"));
        QCOMPARE(server->requests().size(), 1);
    }

    // Cues without text are not sent; the run ends done and the rows sent take their corrections.
    void emptyCuesAreNotSent_data() { addPages(); }
    void emptyCuesAreNotSent()
    {
        QFETCH(QString, page);
        const auto p = makePage(page, 3);
        p->setSource(1, QString());
        server->enqueue(kPath, ChatServer::chatAnswer(QStringLiteral(R"([{"row": 2, "text": "改了"}])")));
        testsupport::AnsweringPromptBox prompt;  // confirms the prompt as shown
        const ScopedDialogRunner scope(prompt);
        p->button(QStringLiteral("PushButton_7"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(!p->busy(), 20000);
        QCOMPARE(p->toasts().count(QStringLiteral("校对完毕！")), 1);
        QCOMPARE(server->requests().size(), 1);
        const auto sent = ojson::loads(
            ojson::loads(server->requests().at(0).body)->value("messages").at(1).value("content").toString().toUtf8());
        QVERIFY(sent);
        QList<int> rows;
        for (const ojson::Value &r : sent->items())
            rows << int(r.value("row").toInt());
        QCOMPARE(rows, QList<int>({0, 2}));
        QCOMPARE(p->source(1), QString());
        QCOMPARE(p->source(2), QStringLiteral("改了"));
    }

private:
    std::unique_ptr<ModelApiServer> server;
};

QTEST_MAIN(TestProofreadPages)
#include "tst_proofreadpages.moc"
