// Speed of the order-keeping JSON reader on objects with many keys; the time must grow with
// the number of keys, not with its square (80,000 keys once took about a minute). And its
// writer on a draft's 1,000-row segment list, which must be no slower than Qt's writer.
#include "json/orderedjson.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "benchmain.h"

#include <benchmark/benchmark.h>

namespace {

QByteArray object_with_keys(int count)
{
    QByteArray text = "{";
    for (int i = 0; i < count; ++i) {
        if (i)
            text += ", ";
        text += "\"key" + QByteArray::number(i) + "\": " + QByteArray::number(i);
    }
    return text + "}";
}

void BM_LoadsManyKeys(benchmark::State &state)
{
    const QByteArray text = object_with_keys(int(state.range(0)));
    for (auto _ : state) {
        auto v = ojson::loads(text);
        benchmark::DoNotOptimize(v);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadsManyKeys)->RangeMultiplier(4)->Range(1250, 80000)->Complexity()->Unit(benchmark::kMillisecond);

void BM_LookupManyKeys(benchmark::State &state)
{
    const auto v = ojson::loads(object_with_keys(int(state.range(0))));
    const QString last = QStringLiteral("key%1").arg(state.range(0) - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(v->value(last));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LookupManyKeys)->RangeMultiplier(4)->Range(1250, 80000)->Complexity();

// A dubbing draft's segment list: Chinese text, times, a voice record, flags.
ojson::Value segment_list(int rows)
{
    ojson::Value list = ojson::Value::array();
    for (int i = 0; i < rows; ++i) {
        list.append(ojson::Value::object(
            {{"row", i},
             {"start", "00:01:02,500"},
             {"end", "00:01:04,000"},
             {"text", QStringLiteral("这是第%1条需要配音的字幕，内容稍长一些 \"quoted\" line").arg(i)},
             {"translation", ""},
             {"voices", ojson::Value::object({{"id", 3}, {"title", "小明"}, {"wavpath16k", "/voices/3_16k.wav"}})},
             {"state", true},
             {"successpath", QStringLiteral("/drafts/abc/success_cut/%1.wav").arg(i)}}));
    }
    return list;
}

void BM_DumpsSegmentList(benchmark::State &state)
{
    const ojson::Value list = segment_list(1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(ojson::dumps(list, false, 4));
}
BENCHMARK(BM_DumpsSegmentList)->Unit(benchmark::kMillisecond);

void BM_DumpsSegmentListEscaped(benchmark::State &state)
{
    const ojson::Value list = segment_list(1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(ojson::dumps(list, true, 4));
}
BENCHMARK(BM_DumpsSegmentListEscaped)->Unit(benchmark::kMillisecond);

// The same list through Qt's writer, the yardstick.
void BM_QJsonDocumentSegmentList(benchmark::State &state)
{
    const QJsonDocument doc(segment_list(1000).toQJson().toArray());
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.toJson(QJsonDocument::Indented));
}
BENCHMARK(BM_QJsonDocumentSegmentList)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return run_benchmarks(argc, argv); }
