// The translation step on every page that has it (the subtitle translation editor and the video
// workbench), one row per page: refusals before anything is cleared, the stop button after a
// stopped run that ended on its own, and a close during a slow request.
#include "bus/subtitlesbus.h"
#include "bus/videosbus.h"
#include "component/subtitletablefixture.h"
#include "component/panels/translationpanel.h"
#include "component/videoviewfixture.h"
#include "server/steps/translationstep.h"
#include "support/chatserver.h"
#include "support/modelapiserver.h"
#include "support/testsupport.h"
#include "utils/settings/regsettings.h"
#include "utils/settings/regsettings_reads.h"
#include "utils/settings/webapisettings.h"
#include "utils/web/llamaclientthread.h"
#include "utils/web/llmclientthread.h"
#include "utils/web/llmwaits.h"
#include "config/appglobal.h"

#include "kit/checkbox.h"
#include "kit/infobar.h"
#include "widgets/loadtextwidget.h"
#include "kit/label.h"
#include "kit/combobox.h"
#include "kit/pushbutton.h"
#include "kit/spinbox.h"

#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <tuple>

using testsupport::ChatFailure;
using testsupport::ChatServer;
using testsupport::ModelApiServer;
using testsupport::RowAnswer;
using testsupport::RowCase;
using testsupport::ScriptedReply;

namespace {

const QString kPath = QStringLiteral("/chat/completions");

// One page with the translation step, driven through its own controls.
class Page {
public:
    virtual ~Page() = default;
    // Loads `rows` rows, every one translated already.
    virtual void loadTranslated(int rows) = 0;
    virtual void chooseTarget() = 0;
    // "目标语言": its items are the language table's titles.
    virtual kit::ComboBox *targets() = 0;
    virtual void chooseLocal() = 0;
    virtual QPushButton *startButton() = 0;
    virtual QPushButton *stopButton() = 0;
    virtual bool busy() const = 0;
    virtual TranslationStep *step() = 0;
    virtual QString translation(int row) const = 0;
    virtual QString source(int row) const = 0;
    // "跳过已翻译".
    virtual void setSkipTranslated(bool on) = 0;
    virtual void clearTranslation(int row) = 0;
    virtual void setSource(int row, const QString &text) = 0;
    virtual QString messageShown() const = 0;
    virtual QString scratch() const = 0;
    virtual void setBatchSize(int rows) = 0;
    virtual void setStream(bool on) = 0;
    virtual QStringList notices() = 0;
    // The busy overlay's text.
    virtual QString overlayText() const = 0;
    virtual void close() = 0;
    // Opens the draft again with `stored` in its record, one row loaded.
    virtual void reopen(const QVariantMap &stored) = 0;
    // "模型厂商" and "选择模型", and the record's column of the vendor.
    virtual kit::ComboBox *vendors() = 0;
    // The page's own row of export tools beside the panel, locked with it.
    virtual QWidget *exportRow() = 0;
    virtual kit::ComboBox *models() = 0;
    virtual QString vendorColumn() const = 0;
};

// The page's notice bars still on screen.
QStringList barsShown()
{
    QStringList out;
    for (const kit::InfoBar *bar : appglobal.app_self->findChildren<kit::InfoBar *>()) {
        if (!bar->isHidden())
            out << bar->content();
    }
    return out;
}

class TablePage final : public Page {
public:
    TablePage() { t = std::make_unique<tablefixture::Table>(); }
    void loadTranslated(int rows) override
    {
        t->loadWorkingCopy(tablefixture::srtText(rows));
        t->table->translation_panel()->CheckBox_4->setChecked(false);  // re-translate: the confirmation would clear
    }
    void chooseTarget() override { t->table->translation_panel()->ComboBox_9->setCurrentIndex(2); }
    kit::ComboBox *targets() override { return t->table->translation_panel()->ComboBox_9; }
    void chooseLocal() override { t->table->translation_panel()->ComboBox_10->setCurrentIndex(1); }
    QPushButton *startButton() override { return t->table->translation_panel()->PrimaryPushButton_2; }
    QPushButton *stopButton() override { return t->table->translation_panel()->PushButton_17; }
    bool busy() const override { return t->table->busy(); }
    TranslationStep *step() override { return t->table->translation_panel()->step(); }
    QString translation(int row) const override { return t->cell(row, 3); }
    QString source(int row) const override { return t->cell(row, 2); }
    void setSkipTranslated(bool on) override { t->table->translation_panel()->CheckBox_4->setChecked(on); }
    void clearTranslation(int row) override { t->table->grid()->item(row, 3)->setText(QString()); }
    void setSource(int row, const QString &text) override { t->table->grid()->item(row, 2)->setText(text); }
    QString messageShown() const override { return t->sink.content; }
    QString scratch() const override { return t->dir.path(); }
    void setBatchSize(int rows) override { t->table->translation_panel()->CompactSpinBox_5->setValue(rows); }
    void setStream(bool on) override { t->table->translation_panel()->CheckBox_5->setChecked(on); }
    QStringList notices() override { return t->takeToasts(); }
    QString overlayText() const override { return t->overlay() ? t->overlay()->BodyLabel->text() : QString(); }
    void close() override { t->table.reset(); }
    void reopen(const QVariantMap &stored) override
    {
        t.reset();
        t = std::make_unique<tablefixture::Table>(stored);
        loadTranslated(1);
    }
    kit::ComboBox *vendors() override { return t->table->translation_panel()->ComboBox_10; }
    QWidget *exportRow() override { return tablefixture::formPart<QFrame>(*t->table, "frame_2"); }
    kit::ComboBox *models() override { return t->table->translation_panel()->ComboBox_11; }
    QString vendorColumn() const override { return QStringLiteral("selectid4"); }
    std::unique_ptr<tablefixture::Table> t;
};

class WorkbenchPage final : public Page {
public:
    WorkbenchPage() { s = videoviewfixture::gpuSession(); }
    void loadTranslated(int rows) override
    {
        QVariantMap record = videoviewfixture::videoRecord(s->tmp.filePath(QStringLiteral("draft")));
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            record.insert(it.key(), it.value());
        page = videoviewfixture::openDraftOfRows(
            *s, record, rows,
            [](int r) { return QStringLiteral("line %1").arg(r); }, [](int r) { return QStringLiteral("旧%1").arg(r); });
        page->up_subcachepath();  // the rows hold a translation
        videoviewfixture::waitSaved(*page);
        testsupport::formPart<kit::CheckBox>(*page, QStringLiteral("CheckBox_4"))->setChecked(false);
    }
    void chooseTarget() override { testsupport::formPart<kit::ComboBox>(*page, QStringLiteral("ComboBox_9"))->setCurrentIndex(2); }
    kit::ComboBox *targets() override { return testsupport::formPart<kit::ComboBox>(*page, QStringLiteral("ComboBox_9")); }
    void chooseLocal() override { testsupport::formPart<kit::ComboBox>(*page, QStringLiteral("ComboBox_10"))->setCurrentIndex(1); }
    QPushButton *startButton() override { return testsupport::formPart<QPushButton>(*page, QStringLiteral("PrimaryPushButton_2")); }
    QPushButton *stopButton() override { return testsupport::formPart<QPushButton>(*page, QStringLiteral("PushButton_17")); }
    bool busy() const override { return page->page_busy(); }
    TranslationStep *step() override { return page->findChild<TranslationPanel *>()->step(); }
    QString translation(int row) const override { return videoviewfixture::cell(*page, row, 1); }
    QString source(int row) const override { return videoviewfixture::cell(*page, row, 0); }
    void setSkipTranslated(bool on) override { testsupport::formPart<kit::CheckBox>(*page, QStringLiteral("CheckBox_4"))->setChecked(on); }
    void clearTranslation(int row) override { page->table()->item(row, 1)->setText(QString()); }
    void setSource(int row, const QString &text) override { page->table()->item(row, 0)->setText(text); }
    QString messageShown() const override { return s->sink.content; }
    QString scratch() const override { return s->tmp.path(); }
    void setBatchSize(int rows) override { testsupport::formPart<kit::CompactSpinBox>(*page, QStringLiteral("CompactSpinBox_5"))->setValue(rows); }
    void setStream(bool on) override { testsupport::formPart<kit::CheckBox>(*page, QStringLiteral("CheckBox_5"))->setChecked(on); }
    QStringList notices() override { return s->main.toasts(kit::InfoBarIcon::WARNING); }
    QString overlayText() const override { return videoviewfixture::loadtextText(*page); }
    void close() override { page.reset(); }
    void reopen(const QVariantMap &stored_) override
    {
        page.reset();
        stored = stored_;
        loadTranslated(1);
    }
    kit::ComboBox *vendors() override { return testsupport::formPart<kit::ComboBox>(*page, QStringLiteral("ComboBox_10")); }
    QWidget *exportRow() override { return testsupport::formPart<QFrame>(*page, QStringLiteral("frame_5")); }
    kit::ComboBox *models() override { return testsupport::formPart<kit::ComboBox>(*page, QStringLiteral("ComboBox_11")); }
    QString vendorColumn() const override { return QStringLiteral("selectid8"); }
    std::unique_ptr<asrviewfixture::Session> s;
    std::unique_ptr<VideoView> page;
    QVariantMap stored;
};

std::unique_ptr<Page> makePage(const QString &name)
{
    if (name == QLatin1String("workbench"))
        return std::make_unique<WorkbenchPage>();
    return std::make_unique<TablePage>();
}

// A streamed answer of {row, text, translation} records, thirty characters an event.
ScriptedReply streamedRows(const QList<std::tuple<int, QString, QString>> &rows)
{
    ojson::Value list = ojson::Value::array();
    for (const auto &[row, text, translation] : rows)
        list.append(ojson::Value::object({{"row", row}, {"text", text}, {"translation", translation}}));
    const QString content = QString::fromUtf8(ojson::dumps(ojson::Value::object({{"result", list}}), false));
    ScriptedReply r;
    r.contentType = "text/event-stream";
    for (qsizetype i = 0; i < content.size(); i += 30)
        r.chunks << ChatServer::sseEvent(content.mid(i, 30));
    r.chunks << ChatServer::sseDone();
    return r;
}

// Points the local model at the stand-in server with `script` (its JSON model file).
void useLocalModel(const QString &scratch, const ojson::Value &script)
{
    const QString model = testsupport::writeFixture(scratch, QStringLiteral("model.gguf"), ojson::dumps(script, false));
    const QString program = testsupport::binDir() + QStringLiteral("/vesk_llamaserver");
    webapi_settings::setReader([program, model](const QString &key) {
        return key == QLatin1String("llama_server_path")  ? QVariant(program)
               : key == QLatin1String("llama_model_path") ? QVariant(model)
                                                          : QVariant();
    });
}

void addPages()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("subtitle table") << QStringLiteral("table");
    QTest::newRow("video workbench") << QStringLiteral("workbench");
}

}  // namespace

class TestTranslationPages : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        server = std::make_unique<ModelApiServer>();
    }
    void cleanup()
    {
        server.reset();
    }

    // "模型厂商" is the draft's: the local model chosen is chosen still when the draft opens again,
    // and the next run goes to it; "选择模型" offers the chosen vendor's models only, and the
    // online model's setting is the online vendor's alone.
    void vendorIsTheDrafts_data() { addPages(); }
    void vendorIsTheDrafts()
    {
        QFETCH(QString, page);
        RegWindowSettings.setValue(QString::fromLatin1(settingkeys::llm_model), 1);
        const auto p = makePage(page);
        QSignalSpy subtitleWrites(&subtitlesBus, &SubtitlesSignalBus::up_home_dbdata);
        QSignalSpy videoWrites(&videosBus, &VideosSignalBus::up_home_dbdata);
        const auto vendorWrites = [&] {
            QList<QVariant> out;
            for (const QSignalSpy *spy : {&subtitleWrites, &videoWrites})
                for (const QList<QVariant> &args : *spy)
                    if (args.at(1).toString() == p->vendorColumn())
                        out << args.at(2);
            return out;
        };
        const auto items = [](const kit::ComboBox *box) {
            QStringList out;
            for (int i = 0; i < box->count(); ++i)
                out << box->itemText(i);
            return out;
        };
        p->loadTranslated(1);
        QCOMPARE(p->vendors()->currentText(), QStringLiteral("DeepSeek"));
        QCOMPARE(items(p->models()), (QStringList{"deepseek-chat", "deepseek-reasoner"}));
        QCOMPARE(p->models()->currentIndex(), 1);
        QVERIFY(vendorWrites().isEmpty());  // restoring stores nothing

        p->chooseLocal();
        QCOMPARE(items(p->models()), QStringList{QStringLiteral("翻译模型")});
        QCOMPARE(vendorWrites(), QList<QVariant>{1});
        QCOMPARE(settingInt(settingkeys::llm_model), 1);
        p->vendors()->setCurrentIndex(0);
        QCOMPARE(p->models()->currentText(), QStringLiteral("deepseek-reasoner"));
        p->models()->setCurrentIndex(0);
        QCOMPARE(settingInt(settingkeys::llm_model), 0);

        p->reopen({{p->vendorColumn(), 1}});
        QCOMPARE(p->vendors()->currentText(), QStringLiteral("本地离线模型"));
        QCOMPARE(items(p->models()), QStringList{QStringLiteral("翻译模型")});
        useLocalModel(p->scratch(), ojson::Value::object());
        p->chooseTarget();
        p->startButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!p->busy(), 30000);
        QVERIFY(p->step()->local_worker());
        QVERIFY(!p->step()->online_worker());
        QVERIFY(server->requests().isEmpty());
        QVERIFY(p->step()->local_worker()->wait(10000));
    }

    // A re-translation refused for want of a key keeps every translation: nothing is cleared
    // before the checks that can refuse the run.
    void refusalClearsNothing_data() { addPages(); }
    void refusalClearsNothing()
    {
        QFETCH(QString, page);
        const auto p = makePage(page);
        p->loadTranslated(3);
        const QStringList before{p->translation(0), p->translation(1), p->translation(2)};
        QVERIFY(!before.first().isEmpty());
        p->chooseTarget();
        RegWindowSettings.removeValue(QString::fromLatin1(settingkeys::deepseekapi));
        p->startButton()->click();
        QCOMPARE(p->messageShown(), QStringLiteral("未配置APIKey，请前往设置页面配置DeepSeek的APIKey"));
        QVERIFY(!p->busy());
        QCOMPARE((QStringList{p->translation(0), p->translation(1), p->translation(2)}), before);
        QVERIFY(server->requests().isEmpty());
    }

    // Stop pressed while the local model answers the last row: the run ends by its last row
    // (or by that row's failure), and the stop button is ready for the next run all the same.
    void stopButtonAfterAnEndOfItsOwn_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("failing");
        QTest::newRow("subtitle table, last row done") << QStringLiteral("table") << false;
        QTest::newRow("subtitle table, last row failed") << QStringLiteral("table") << true;
        QTest::newRow("video workbench, last row done") << QStringLiteral("workbench") << false;
        QTest::newRow("video workbench, last row failed") << QStringLiteral("workbench") << true;
    }
    void stopButtonAfterAnEndOfItsOwn()
    {
        QFETCH(QString, page);
        QFETCH(bool, failing);
        const auto p = makePage(page);
        p->loadTranslated(1);
        const QString record = QDir(p->scratch()).filePath(QStringLiteral("requests.jsonl"));
        const QString hold = QDir(p->scratch()).filePath(QStringLiteral("release"));
        ojson::Value script = ojson::Value::object({{"record", record}, {"hold_until", hold}});
        if (failing)
            script.insert("fail_first", 10);
        useLocalModel(p->scratch(), script);
        p->chooseTarget();
        p->chooseLocal();
        p->startButton()->click();
        QVERIFY(p->busy());
        // The panel's busy view: the stop button in place of the start, its choices locked.
        auto *panel = p->startButton()->parentWidget();
        QVERIFY(p->startButton()->isHidden() && !p->stopButton()->isHidden());
        for (const char *row : {"frame_8", "frame_9", "frame_6"})
            QVERIFY(!panel->findChild<QFrame *>(QLatin1String(row))->isEnabled());
        QVERIFY(!p->exportRow()->isEnabled());
        QCOMPARE(p->overlayText(), QStringLiteral("正在翻译"));
        // The last row's request is in: the loop will not look at the stop again.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(record).size() > 0, 30000);
        p->stopButton()->click();
        QCOMPARE(p->stopButton()->text(), QStringLiteral("正在停止"));
        QVERIFY(!p->stopButton()->isEnabled());
        testsupport::writeFixture(p->scratch(), QStringLiteral("release"), "go");
        QTRY_VERIFY_WITH_TIMEOUT(!p->busy(), 30000);
        QCOMPARE(p->stopButton()->text(), QStringLiteral("停止翻译"));
        QVERIFY(p->stopButton()->isEnabled());
        QVERIFY(!p->startButton()->isHidden() && p->stopButton()->isHidden());
        for (const char *row : {"frame_8", "frame_9", "frame_6"})
            QVERIFY(panel->findChild<QFrame *>(QLatin1String(row))->isEnabled());
        QVERIFY(p->exportRow()->isEnabled());
        if (!failing)
            QCOMPARE(p->translation(0), page == QLatin1String("workbench")  // the stand-in echoes the text
                                            ? QStringLiteral("line 0")
                                            : QStringLiteral("This is the English source text of line 0"));
        QVERIFY(p->step()->local_worker()->wait(10000));
    }

    // An answer that leaves a row untranslated fails its batch on every page once its attempts are
    // spent; an echo of the source that a model normalised (case, spaces, punctuation) still
    // names its row and keeps its translation, one with other words does not.
    void unansweredRowFailsTheRun_data() { addPages(); }
    void unansweredRowFailsTheRun()
    {
        QFETCH(QString, page);
        const auto p = makePage(page);
        p->loadTranslated(3);
        p->chooseTarget();
        p->setStream(true);
        p->setBatchSize(3);
        server->setDefault(kPath, streamedRows({{0, QStringLiteral("  ") + p->source(0).toUpper() + QStringLiteral(" !"), QStringLiteral("新0")},
                                                {1, p->source(1) + QStringLiteral(" and more"), QStringLiteral("新1")},
                                                {2, p->source(2), QStringLiteral("新2")}}));
        p->startButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!p->busy(), 20000);
        // The rows that came back right were kept; only row 1 was asked for again, and its
        // refusal is said.
        QVERIFY2(p->messageShown().startsWith(QStringLiteral("第 1 批翻译连续失败 3 次，停止处理。\n回答缺少部分字幕的译文。\n"
                                                             "详情：第 1 项 text 不匹配")),
                 qPrintable(p->messageShown()));
        QCOMPARE(p->translation(0), QStringLiteral("新0"));
        QCOMPARE(p->translation(2), QStringLiteral("新2"));
        QVERIFY(p->translation(1) != QStringLiteral("新1"));
    }

    // A film that opens with a credit line and a web address, which the service rightly keeps as
    // they are: each row is judged on its own, so the batch goes on and the run ends done in either
    // mode. A line it keeps that has something to translate is asked for again alone, then named;
    // the other rows stay translated.
    void filmOpeningWithCredits_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("stream");
        QTest::addColumn<int>("kept");  // the first rows the service keeps as they are
        for (const char *page : {"table", "workbench"}) {
            for (const bool stream : {false, true}) {
                QTest::addRow("%s %s, credits kept", page, stream ? "stream" : "plain") << QString::fromLatin1(page) << stream << 2;
                QTest::addRow("%s %s, a line kept too", page, stream ? "stream" : "plain") << QString::fromLatin1(page) << stream << 3;
            }
        }
    }
    void filmOpeningWithCredits()
    {
        QFETCH(QString, page);
        QFETCH(bool, stream);
        QFETCH(int, kept);
        constexpr int kCues = 30;
        const auto p = makePage(page);
        p->loadTranslated(kCues);
        const QStringList opening{QStringLiteral("VESK FILMS PRESENTS"), QStringLiteral("www.veskfilms.example"),
                                  QStringLiteral("Subtitles by the fan team")};
        for (int r = 0; r < opening.size(); ++r)
            p->setSource(r, opening.at(r));
        p->targets()->setCurrentIndex(p->targets()->findText(QString::fromUtf8("中文(简体)")));
        p->setStream(stream);
        p->setBatchSize(10);
        server->answerRows(kPath, [kept](int) { return RowCase{RowAnswer::KeepFirst, kept}; });
        p->startButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!p->busy(), 30000);
        QCOMPARE(p->translation(0), opening.at(0));
        QCOMPARE(p->translation(1), opening.at(1));
        for (int r = 3; r < kCues; ++r)
            QCOMPARE(p->translation(r), ChatServer::translationOf(r));
        if (kept == 2) {
            QCOMPARE(p->translation(2), ChatServer::translationOf(2));
            // The one message was the re-translation's confirmation: the run ended done.
            QCOMPARE(p->messageShown(), QString::fromUtf8("重新翻译将清空现有的译文，确定要继续吗？"));
            QCOMPARE(server->requests().size(), 3);
        } else {
            QVERIFY(p->translation(2) != opening.at(2));
            QCOMPARE(p->messageShown(), QString::fromUtf8("第 3 条（共 1 条）译文与原文相同，重新请求后仍是如此，这些字幕没有翻译。\n"
                                                          "有 1 条字幕没有收到译文，请勾选“跳过已翻译”后重新翻译。"));
            // The kept line alone was asked for again.
            QCOMPARE(server->requests().size(), 4);
            QCOMPARE(ChatServer::requestRows(server->requests().at(1).body).size(), 1);
        }
    }

    // Cues without text are not sent: they keep an empty translation, count as answered, and the
    // run ends done in either mode.
    void emptyCuesAreNotSent_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("stream");
        for (const char *page : {"table", "workbench"}) {
            QTest::addRow("%s, plain", page) << QString::fromLatin1(page) << false;
            QTest::addRow("%s, streamed", page) << QString::fromLatin1(page) << true;
        }
    }
    void emptyCuesAreNotSent()
    {
        QFETCH(QString, page);
        QFETCH(bool, stream);
        const auto p = makePage(page);
        p->loadTranslated(4);
        p->setSource(1, QString());
        p->setSource(2, QStringLiteral("  "));
        p->chooseTarget();
        p->setStream(stream);
        p->setBatchSize(10);
        const QList<std::tuple<int, QString, QString>> answer{{0, p->source(0), QStringLiteral("新0")},
                                                              {3, p->source(3), QStringLiteral("新3")}};
        if (stream) {
            server->enqueue(kPath, streamedRows(answer));
        } else {
            ojson::Value list = ojson::Value::array();
            for (const auto &[row, text, translation] : answer)
                list.append(ojson::Value::object({{"row", row}, {"text", text}, {"translation", translation}}));
            server->enqueue(kPath, ChatServer::chatAnswer(QString::fromUtf8(ojson::dumps(list, false))));
        }
        QSignalSpy ended(p->step(), &StepController::ended);
        p->startButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!p->busy(), 20000);
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.at(0).at(0).value<StepController::End>(), StepController::End::Done);
        QCOMPARE(server->requests().size(), 1);
        const auto sent = ojson::loads(ojson::loads(server->requests().at(0).body)->value("messages").at(1).value("content").toString().toUtf8());
        QVERIFY(sent);
        QList<int> rows;
        for (const ojson::Value &r : sent->items())
            rows << int(r.value("row").toInt());
        QCOMPARE(rows, QList<int>({0, 3}));
        QCOMPARE(p->translation(0), QStringLiteral("新0"));
        QCOMPARE(p->translation(1), QString());
        QCOMPARE(p->translation(2), QString());
        QCOMPARE(p->translation(3), QStringLiteral("新3"));
    }

    // While the local model loads, the page's busy text says so with the seconds waited.
    void localModelLoadingShown_data() { addPages(); }
    void localModelLoadingShown()
    {
        QFETCH(QString, page);
        const auto p = makePage(page);
        p->loadTranslated(1);
        useLocalModel(p->scratch(), ojson::Value::object({{"load_seconds", 0.5}}));
        LlmWaits quick;
        quick.second_ms = 20;
        const ScopedLlmWaits waits(quick);
        QSignalSpy waiting(p->step(), &TranslationStep::waiting_notice);
        QSignalSpy ended(p->step(), &StepController::ended);
        p->chooseTarget();
        p->chooseLocal();
        p->startButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!p->busy(), 30000);
        QVERIFY(p->step()->local_worker()->wait(10000));
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.at(0).at(0).value<StepController::End>(), StepController::End::Done);
        QVERIFY(waiting.size() > 0);
        QCOMPARE(waiting.at(0).at(0).toString(), llamaClientThread::loading_text(1));
    }

    // The local model translates the rows left with "跳过已翻译" ticked; each row's context is the
    // grid rows around it, translated ones included, not the other rows of the run.
    void localContextIsTheGridsNeighbours_data() { addPages(); }
    void localContextIsTheGridsNeighbours()
    {
        QFETCH(QString, page);
        const auto p = makePage(page);
        p->loadTranslated(14);
        p->clearTranslation(0);
        p->clearTranslation(13);
        p->setSkipTranslated(true);
        const QString record = QDir(p->scratch()).filePath(QStringLiteral("requests.jsonl"));
        useLocalModel(p->scratch(), ojson::Value::object({{"record", record}}));
        p->chooseTarget();
        p->chooseLocal();
        p->startButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!p->busy(), 30000);
        QVERIFY(p->step()->local_worker()->wait(10000));
        QFile f(record);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().trimmed().split('\n');
        QCOMPARE(lines.size(), 2);
        const QString first = ojson::loads(lines.at(0))->value("messages").at(0).value("content").toString();
        const QString context = first.mid(first.indexOf(QStringLiteral("# 上下文参考")));
        // Row 0's neighbours are rows 1 to 10, not row 13, the only other row of the run.
        for (int r = 1; r <= 10; ++r)
            QVERIFY2(context.contains(QStringLiteral("- ") + p->source(r)), qPrintable(context));
        QVERIFY2(!context.contains(QStringLiteral("- ") + p->source(13)), qPrintable(context));
    }

    // A whole text over the bound: each request carries the rows around its batch up to the
    // bound, and the run says so once.
    void fullTextOverTheBoundIsCut_data() { addPages(); }
    void fullTextOverTheBoundIsCut()
    {
        QFETCH(QString, page);
        RegWindowSettings.setValue(QString::fromLatin1(settingkeys::trans_fulltext_chars), 1);
        const auto p = makePage(page);
        p->loadTranslated(4);
        p->chooseTarget();
        p->setBatchSize(2);
        p->setStream(false);
        // The first batch fails until its back-off is spent: every request is cut to the bound.
        ScriptedReply bad;
        bad.status = 500;
        server->setDefault(kPath, bad);
        p->notices();
        p->startButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!p->busy(), 20000);
        RegWindowSettings.removeValue(QString::fromLatin1(settingkeys::trans_fulltext_chars));
        const QList<testsupport::RecordedRequest> sent = server->requests();
        QVERIFY(!sent.isEmpty());
        for (const testsupport::RecordedRequest &request : sent) {
            const QString system = ojson::loads(request.body)->value("messages").at(0).value("content").toString();
            const qsizetype at = system.indexOf(QStringLiteral("\n\n# 全文参考\n"));
            QVERIFY(at > 0);
            QCOMPARE(system.size() - at - 9, 1);  // one character: the bound
        }
        static const QRegularExpression said(QStringLiteral("^全文共 \\d+ 字，超过上限 1 字"));
        QCOMPARE(p->notices().filter(said).size(), 1);
    }

    // A busy service is tried again after the wait it asks for, and the page says so while it
    // waits; a refused key is not tried again. The failure names the cause and the service's words,
    // and no notice of the waits stays over it.
    void serviceFailuresShown_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("notices");
        QTest::addColumn<QString>("message");
        for (const char *page : {"table", "workbench"}) {
            QTest::addRow("%s, 429 with Retry-After", page)
                << QString::fromLatin1(page) << int(ChatFailure::RateLimited)
                << QStringList{QStringLiteral("服务繁忙，2 秒后重试（第 1 次）"), QStringLiteral("服务繁忙，2 秒后重试（第 2 次）"),
                               QStringLiteral("服务繁忙，4 秒后重试（第 3 次）"), QStringLiteral("服务繁忙，8 秒后重试（第 4 次）"),
                               QStringLiteral("服务繁忙，16 秒后重试（第 5 次）"), QStringLiteral("服务繁忙，32 秒后重试（第 6 次）"),
                               QStringLiteral("服务繁忙，56 秒后重试（第 7 次）")}
                << QStringLiteral("第 1 批翻译连续失败 8 次，停止处理。\n服务繁忙 (HTTP 429)，服务要求 2 秒后再试。本批已等待 120 秒。\n"
                                  "服务返回：Rate limit reached for requests");
            QTest::addRow("%s, 401", page)
                << QString::fromLatin1(page) << int(ChatFailure::KeyRefused) << QStringList{}
                << QStringLiteral("第 1 批翻译失败，停止处理。\n服务拒绝了 APIKey (HTTP 401)，请在设置页面检查 127.0.0.1 的 APIKey。\n"
                                  "服务返回：Authentication Fails, Your api key is invalid");
        }
    }
    void serviceFailuresShown()
    {
        QFETCH(QString, page);
        QFETCH(int, kind);
        QFETCH(QStringList, notices);
        QFETCH(QString, message);
        const auto p = makePage(page);
        p->loadTranslated(2);
        p->chooseTarget();
        p->setStream(true);
        server->setDefault(kPath, ChatServer::failing(ChatFailure(kind), true));
        p->notices();
        QStringList shown;
        QStringList left;
        QObject::connect(p->step(), &TranslationStep::retry_notice, p->step(), [&shown](const QString &text) {
            shown << barsShown().filter(text);
        });
        // What is left on screen once the failure is told.
        QObject::connect(p->step(), &StepController::ended, p->step(), [&left] { left = barsShown(); });
        p->startButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!p->busy(), 20000);
        QCOMPARE(p->messageShown(), message);
        QCOMPARE(shown, notices);
        QCOMPARE(left.filter(QStringLiteral("后重试")), QStringList());
        QCOMPARE(server->requests().size(), notices.size() + 1);
    }

    // A plain answer that takes long to come: the page tells the seconds waited under its progress,
    // and takes the batch when it comes.
    void waitForAnAnswerIsShown_data() { addPages(); }
    void waitForAnAnswerIsShown()
    {
        QFETCH(QString, page);
        const auto p = makePage(page);
        p->loadTranslated(2);
        p->chooseTarget();
        p->setStream(false);
        ojson::Value rows = ojson::Value::array();
        for (int r = 0; r < 2; ++r)
            rows.append(ojson::Value::object({{"row", r}, {"text", p->source(r)}, {"translation", QStringLiteral("新%1").arg(r)}}));
        ScriptedReply late = ChatServer::chatAnswer(QString::fromUtf8(ojson::dumps(ojson::Value::object({{"result", rows}}), false)));
        late.chunks = {late.body};
        late.body.clear();
        late.chunkDelayMs = 2600;
        server->enqueue(kPath, late);
        p->startButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(p->overlayText().contains(QStringLiteral("等待服务返回结果… 2 秒")), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!p->busy(), 20000);
        QCOMPARE(p->translation(0), QStringLiteral("新0"));
        QCOMPARE(p->translation(1), QStringLiteral("新1"));
        QCOMPARE(server->requests().size(), 1);
    }

    // Closing the page during a slow batch aborts its request: the page goes while the answer is
    // still being sent, and its worker with it.
    void closeAbortsTheRequest_data() { addPages(); }
    void closeAbortsTheRequest()
    {
        QFETCH(QString, page);
        const auto p = makePage(page);
        p->loadTranslated(2);
        p->chooseTarget();
        const QByteArray piece(64, 'x');
        const int pieces = 60000;  // a minute's answer, a piece a millisecond
        server->enqueue(kPath, ChatServer::longBody(piece, pieces));
        p->startButton()->click();
        QVERIFY(p->busy());
        QTRY_VERIFY_WITH_TIMEOUT(server->bytesSent() > 0, 10000);
        QPointer<LLMClientThread> worker = p->step()->online_worker();
        p->close();
        QVERIFY(server->bytesSent() < qint64(piece.size()) * pieces);
        QVERIFY(worker.isNull());
    }

private:
    std::unique_ptr<ModelApiServer> server;
};

QTEST_MAIN(TestTranslationPages)
#include "tst_translationpages.moc"
