// Bytes of one translation request with "带全文" ticked, at 1k, 10k and 100k rows in batches of
// 100: the whole text in every request (before), and the whole text only while it fits the
// bound, else the text around the batch (after). The counters are the measure; the time is the
// cost of building a request.
#include "json/orderedjson.h"
#include "server/steps/translationprompt.h"
#include "utils/settings/regsettings.h"
#include "utils/web/llmclientthread.h"

#include <QCoreApplication>

#include "benchmain.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kBatch = 100;

struct Film {
    explicit Film(int n)
    {
        for (int i = 0; i < n; ++i) {
            texts.append(QStringLiteral("This is the English source line number %1 of the film").arg(i));
            rows.append(i);
        }
        base = translationprompt::online(QStringLiteral("翻译成[目标语言]。"), QStringLiteral("中文"), QString());
    }
    ojson::Value batch(int index) const
    {
        ojson::Value out = ojson::Value::array();
        for (int r = index * kBatch; r < std::min(int(rows.size()), (index + 1) * kBatch); ++r)
            out.append(ojson::Value::object({{"row", r}, {"text", texts[r]}, {"translation", QString()}}));
        return out;
    }
    int batches() const { return (int(rows.size()) + kBatch - 1) / kBatch; }
    QStringList texts;
    QList<int> rows;
    QString base;
};

void measure(benchmark::State &state, bool bounded)
{
    const Film film(int(state.range(0)));
    LLMClientThread client;
    client.model = QStringLiteral("deepseek-chat");
    if (bounded) {
        client.batch_prompt = translationprompt::prompts_with_full_text(
            film.base, film.texts, settingkeys::default_trans_fulltext_chars, film.rows, kBatch);
    } else {
        client.system_prompt = film.base + translationprompt::full_text_block(film.texts.join(QString()));
    }
    // A batch from the middle of the file, as most batches are.
    const int index = film.batches() / 2;
    const ojson::Value batch = film.batch(index);
    QByteArray body;
    for (auto _ : state) {
        body = client.request_body(batch, false, index);
        benchmark::DoNotOptimize(body.data());
    }
    // The batch's rows go once as the rows to translate and once within the reference text; the
    // whole text ends with the film's last row.
    const qsizetype bytes = body.size();
    const QByteArray first = film.texts[index * kBatch].toUtf8();
    if (body.count(first) < 2 || (!bounded && !body.contains(film.texts.last().toUtf8())))
        state.SkipWithError("the request does not hold the batch and its reference text");
    state.counters["request_bytes"] = double(bytes);
    state.counters["run_bytes"] = double(bytes) * film.batches();
}

void BM_RequestWholeText(benchmark::State &state) { measure(state, false); }
void BM_RequestBoundedText(benchmark::State &state) { measure(state, true); }

BENCHMARK(BM_RequestWholeText)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RequestBoundedText)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return run_benchmarks(argc, argv);
}
