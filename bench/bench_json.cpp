// Speed of the order-keeping JSON reader on objects with many keys; the time must grow with
// the number of keys, not with its square (80,000 keys once took about a minute). And its
// writer on a draft's 1,000-row segment list, which must be no slower than Qt's writer.
#include "json/orderedjson.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "benchmain.h"

#include <benchmark/benchmark.h>

#include <optional>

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

// The object of `object_with_keys(count)`: every key, in order, the last with its value.
bool holds_keys(const std::optional<ojson::Value> &v, int count)
{
    if (!v || !v->isObject() || int(v->members().size()) != count)
        return false;
    const ojson::Member &last = v->members().back();
    return last.first == QStringLiteral("key%1").arg(count - 1) && last.second.toInt(-1) == count - 1;
}

void BM_LoadsManyKeys(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QByteArray text = object_with_keys(count);
    std::optional<ojson::Value> v;
    for (auto _ : state) {
        v = ojson::loads(text);
        benchmark::DoNotOptimize(v);
    }
    if (!holds_keys(v, count))
        state.SkipWithError("the object did not read whole");
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadsManyKeys)->RangeMultiplier(4)->Range(1250, 80000)->Complexity()->Unit(benchmark::kMillisecond);

void BM_LookupManyKeys(benchmark::State &state)
{
    const auto v = ojson::loads(object_with_keys(int(state.range(0))));
    if (!v) {
        state.SkipWithError("the object did not read");
        return;
    }
    const QString last = QStringLiteral("key%1").arg(state.range(0) - 1);
    const ojson::Value *found = nullptr;
    for (auto _ : state) {
        const ojson::Value &value = v->value(last);
        benchmark::DoNotOptimize(value);
        found = &value;
    }
    if (!found || found->toInt(-1) != state.range(0) - 1)
        state.SkipWithError("the last key was not found");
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

// The list written by `dumps`, which must read back as the same 1,000 rows.
void measure_dumps(benchmark::State &state, bool ensure_ascii)
{
    const ojson::Value list = segment_list(1000);
    QByteArray text;
    for (auto _ : state) {
        text = ojson::dumps(list, ensure_ascii, 4);
        benchmark::DoNotOptimize(text.data());
    }
    const auto back = ojson::loads(text);
    if (list.size() != 1000 || !back || *back != list)
        state.SkipWithError("the list did not read back from its text");
}

void BM_DumpsSegmentList(benchmark::State &state) { measure_dumps(state, false); }
void BM_DumpsSegmentListEscaped(benchmark::State &state) { measure_dumps(state, true); }
BENCHMARK(BM_DumpsSegmentList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DumpsSegmentListEscaped)->Unit(benchmark::kMillisecond);

// The same list through Qt's writer, the yardstick.
void BM_QJsonDocumentSegmentList(benchmark::State &state)
{
    const QJsonDocument doc(segment_list(1000).toQJson().toArray());
    QByteArray text;
    for (auto _ : state) {
        text = doc.toJson(QJsonDocument::Indented);
        benchmark::DoNotOptimize(text.data());
    }
    if (doc.array().size() != 1000 || QJsonDocument::fromJson(text) != doc)
        state.SkipWithError("the list did not read back from its text");
}
BENCHMARK(BM_QJsonDocumentSegmentList)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) { return run_benchmarks(argc, argv); }
