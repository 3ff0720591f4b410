// The translation step's streamed rows against a chat-completions server on a free loopback port:
// they reach the page in bunches, yet in order, each with its own progress, and all of them before
// the run's end, whichever way the run ends.
#include "json/orderedjson.h"
#include "server/steps/translationstep.h"
#include "support/chatserver.h"

#include <QSignalSpy>
#include <QTest>

using testsupport::ChatServer;
using testsupport::ChatFailure;
using testsupport::ScriptedReply;

namespace {

constexpr int kRows = 40;

QString translationOf(int r) { return QStringLiteral("译文%1").arg(r); }

// The answer for rows 0..rows-1, a piece a row, so that rows land one after another.
QList<QByteArray> rowEvents(int rows)
{
    QList<QByteArray> events;
    QString text = QStringLiteral("{\"result\":[");
    for (int r = 0; r < rows; ++r) {
        text += QString::fromUtf8(ojson::dumps(
            ojson::Value::object({{"row", r}, {"text", QStringLiteral("line %1").arg(r)}, {"translation", translationOf(r)}}),
            false));
        text += r + 1 < rows ? QStringLiteral(",") : QStringLiteral("]}");
        events << ChatServer::sseEvent(text);
        text.clear();
    }
    return events;
}

}  // namespace

class TestTranslationStep : public QObject {
    Q_OBJECT
private slots:
    void rowsComeBeforeTheEnd_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("answer complete") << false;
        QTest::newRow("refused after the rows") << true;
    }

    void rowsComeBeforeTheEnd()
    {
        QFETCH(bool, fails);
        ChatServer server;
        server.serveAsModelApi();
        ScriptedReply reply;
        reply.contentType = "text/event-stream";
        // A failure after the last row would leave nothing unanswered: it comes before it.
        const int answered = fails ? kRows - 1 : kRows;
        reply.chunks = rowEvents(kRows).mid(0, answered);
        if (fails)
            reply.chunks += ChatServer::failing(ChatFailure::KeyRefusedEvent, true).chunks;
        else
            reply.chunks << ChatServer::sseDone();
        server.enqueue(QStringLiteral("/chat/completions"), reply);

        TranslationStep step;
        QList<int> rows;
        QList<int> percents;
        bool ended = false;
        bool rowAfterEnd = false;
        StepController::End how = StepController::End::Done;
        connect(&step, &TranslationStep::row_translated, this, [&](int row, const QString &text) {
            rowAfterEnd = rowAfterEnd || ended;
            QCOMPARE(text, translationOf(row));
            rows << row;
        });
        connect(&step, &TranslationStep::row_progress, this, [&](int percent) { percents << percent; });
        connect(&step, &StepController::ended, this, [&](StepController::End end) {
            ended = true;
            how = end;
        });

        TranslationStep::Run run;
        for (int r = 0; r < kRows; ++r)
            run.rows.append({r, QStringLiteral("line %1").arg(r)});
        run.grid_rows = kRows;
        run.system_prompt = QStringLiteral("翻译。");
        run.api_key = QStringLiteral("sk-test");
        run.model = QStringLiteral("deepseek-chat");
        run.stream = true;
        run.batch_size = kRows;
        QVERIFY(step.start(run));
        QTRY_VERIFY_WITH_TIMEOUT(ended, 20000);

        QCOMPARE(how, fails ? StepController::End::Failed : StepController::End::Done);
        // A refused key ends the run at once, however many rows came before it.
        QCOMPARE(server.requests().size(), 1);
        QVERIFY(!rowAfterEnd);
        QList<int> expected;
        QList<int> expectedPercents;
        for (int r = 0; r < answered; ++r) {
            expected << r;
            expectedPercents << (r + 1) * 100 / kRows;
        }
        QCOMPARE(rows, expected);
        QCOMPARE(percents, expectedPercents);
    }
};

QTEST_GUILESS_MAIN(TestTranslationStep)
#include "tst_translationstep.moc"
