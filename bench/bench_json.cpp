// Speed of the order-keeping JSON reader on objects with many keys; the time must grow with
// the number of keys, not with its square (80,000 keys once took about a minute).
#include "utils/orderedjson.h"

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

}  // namespace

BENCHMARK_MAIN();
