// The proofreading step on every page that has it (the transcription view and the video
// workbench), one row per page: a stop that reaches the run before it has begun.
#include "component/asrviewfixture.h"
#include "component/videoviewfixture.h"
#include "server/steps/proofreadstep.h"
#include "support/chatserver.h"
#include "utils/messages/dialogrunner.h"
#include "utils/settings/regsettings.h"
#include "utils/settings/webapisettings.h"
#include "utils/web/llmclientthread.h"
#include "widgets/inputbox.h"

#include "kit/pushbutton.h"

#include <QTest>

using testsupport::ChatServer;
using testsupport::ScriptedReply;

namespace {

const QString kPath = QStringLiteral("/chat/completions");

// Confirms the proofreading prompt as shown.
class ConfirmPrompt final : public DialogRunner {
public:
    int exec(QDialog &dialog) override
    {
        dialog.accept();
        return dialog.result();
    }
};

class Page {
public:
    virtual ~Page() = default;
    virtual QString source(int row) const = 0;
    virtual bool busy() const = 0;
    virtual QPushButton *button(const QString &name) const = 0;
    virtual ProofreadStep *step() const = 0;
    virtual QStringList toasts() const = 0;
};

class TranscriptionPage final : public Page {
public:
    explicit TranscriptionPage(int rows)
    {
        view = asrviewfixture::makeView(s.main, asrviewfixture::draftRecord(s.tmp.filePath(QStringLiteral("d"))));
        QStringList texts;
        for (int r = 0; r < rows; ++r)
            texts << QStringLiteral("第%1句。").arg(r);
        asrviewfixture::writeFile(view->asr_subtitle_file, asrviewfixture::srtOf(texts));
        view->add_iteminfo(view->item);
        QTRY_COMPARE_WITH_TIMEOUT(view->_SubTableWidget->rowCount(), rows, 3000);
    }
    QString source(int row) const override { return asrviewfixture::cell(*view, row); }
    bool busy() const override { return view->run_thread; }
    QPushButton *button(const QString &name) const override { return view->findChild<QPushButton *>(name); }
    ProofreadStep *step() const override { return view->proofread; }
    QStringList toasts() const override { return s.main.toasts(); }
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
    bool busy() const override { return page->run_thread; }
    QPushButton *button(const QString &name) const override { return videoviewfixture::part<QPushButton>(*page, name); }
    ProofreadStep *step() const override { return page->proofread; }
    QStringList toasts() const override { return s->main.toasts(); }
    std::unique_ptr<asrviewfixture::Session> s;
    std::unique_ptr<VideoView> page;
};

}  // namespace

class TestProofreadPages : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        server = std::make_unique<ChatServer>();
        server->serveAsModelApi();
        RegWindowSettings.setValueDecode(QString::fromLatin1(settingkeys::deepseekapi), QStringLiteral("sk-test-key"));
        appglobal.llmconfig = {
            {"models", QVariantList{QVariantMap{{"name", "DeepSeek"}, {"models", QStringList{"deepseek-chat"}}}}},
            {"correct_prompt", QStringLiteral("默认校对提示词")}};
        appglobal.shuyukulist = {QVariantMap{{"title", "无"}, {"content", ""}}};
    }
    void cleanup()
    {
        webapi_settings::setReader({});
        server.reset();
    }

    // Stop pressed at once, before the worker's run has begun: the page stays busy until the run
    // has really ended, and no answer rewrites a row under an idle page.
    void stopBeforeTheRunBegan_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("transcription view") << QStringLiteral("transcription");
        QTest::newRow("video workbench") << QStringLiteral("workbench");
    }
    void stopBeforeTheRunBegan()
    {
        QFETCH(QString, page);
        std::unique_ptr<Page> p;
        if (page == QLatin1String("workbench"))
            p = std::make_unique<WorkbenchPage>(2);
        else
            p = std::make_unique<TranscriptionPage>(2);
        ScriptedReply late = ChatServer::chatAnswer(QStringLiteral(R"({"result": [{"row": 0, "text": "改了"}]})"));
        late.chunks = {late.body.left(10), late.body.mid(10)};
        late.chunkDelayMs = 400;
        server->enqueue(kPath, late);
        ConfirmPrompt prompt;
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

private:
    std::unique_ptr<ChatServer> server;
};

QTEST_MAIN(TestProofreadPages)
#include "tst_proofreadpages.moc"
