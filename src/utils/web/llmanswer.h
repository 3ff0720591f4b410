#pragma once

#include "utils/orderedjson.h"

#include <QList>
#include <QString>

#include <utility>

// The answer side of the language-model batch format: rows out of streamed text and out of
// a whole answer, and the checks that accept or refuse a plain answer.
namespace llmanswer {

// Takes every complete brace-free object (braces inside strings don't count) out of the
// front of `buffer`, in order, and drops the text up to the last one taken. A candidate
// that does not read as JSON is dropped too, so later rows still come out.
QList<ojson::Value> take_stream_rows(QString &buffer);

// The rows of a plain answer: the first array member of an object, or the value itself.
ojson::Value rows_of_answer(const ojson::Value &content);

// The request rows of a batch (a batch may be a single row record).
QList<ojson::Value> batch_rows(const ojson::Value &batch);
// True when `row` equals the `row` of one of the batch's records.
bool row_in_batch(const ojson::Value &row, const ojson::Value &batch);

std::pair<bool, QString> validate_translation_result(const ojson::Value &batch, const ojson::Value &result);
std::pair<bool, QString> validate_correct_result(const ojson::Value &batch, const ojson::Value &result);

// JSON kind as the messages name it ("dict", "str", "int", "float", "bool", "NoneType", "list").
QString type_name(const ojson::Value &v);
// A value as the messages write it: numbers in decimal, texts bare, null "None".
QString value_text(const ojson::Value &v);
// Numbers compare by value (3 == 3.0); a string never equals a number.
bool json_equal(const ojson::Value &a, const ojson::Value &b);

}  // namespace llmanswer
