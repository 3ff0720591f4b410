// Row extraction from a streamed language-model answer, cut into pieces at input-chosen points,
// and the rows and checks of a plain answer, read by the same reader.
#include "fuzzinput.h"

#include "utils/web/llmanswer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QString answer = QString::fromUtf8(fuzzinput::bytes(data + 1, size - 1));
    const qsizetype step = 1 + data[0] % 17;
    const auto texts = [](const QList<ojson::Value> &rows) {
        QList<QByteArray> out;
        for (const ojson::Value &row : rows)
            out.append(ojson::dumps(row, true));
        return out;
    };
    llmanswer::StreamRows stream;
    QList<QByteArray> rows;
    for (qsizetype at = 0; at < answer.size(); at += step)
        rows += texts(stream.add(answer.mid(at, step)));
    // The same text in one piece gives the same rows and keeps the same text.
    llmanswer::StreamRows whole;
    fuzzinput::require(texts(whole.add(answer)) == rows);
    fuzzinput::require(stream.pending() == whole.pending());

    const ojson::Value batch = ojson::Value::array(
        {ojson::Value::object({{"row", 0}, {"text", "a"}, {"translation", ""}}),
         ojson::Value::object({{"row", 1}, {"text", "b"}, {"translation", ""}})});
    if (const auto result = llmanswer::answer_rows(answer)) {
        llmanswer::validate_translation_result(batch, *result);
        llmanswer::validate_correct_result(batch, *result);
        llmanswer::validate_correct_result(batch.at(0), *result);
    }
    return 0;
}
