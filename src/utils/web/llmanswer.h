#pragma once

#include "json/orderedjson.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The answer side of the language-model batch format: rows out of streamed text and out of
// a whole answer, and the checks that accept or refuse a plain answer.
namespace llmanswer {

// Follows JSON strings through text one character at a time, so brackets inside them do not count.
struct JsonStrings {
    bool inside = false;
    bool escaped = false;
    // True when `ch` belongs to a string, its quotes included.
    bool step(char16_t ch);
};

// What a chat message (or a streamed delta) says: its content, as a string or as parts, with
// the arguments of its tool calls after it (a model told to call a tool writes its rows there),
// and its refusal. Nothing when its content is of another kind.
struct MessageText {
    QString text;
    QString refusal;
};
std::optional<MessageText> message_text(const ojson::Value &message);

// The answer text without the model's reasoning: `<think>` blocks (one left open runs to the
// text's end) are no part of the answer, whatever they hold.
QString without_reasoning(const QString &text);

// Takes row records out of streamed answer text as it arrives. A row is an object that
// stands alone or is an element of an array; objects inside a row belong to that row, and a
// wrapping object whose array holds the rows is not a row itself. Quotes count only inside
// an object, so free text in front of the answer cannot turn its rows into a string. Each
// character is looked at once, and only the text of an object still open is kept. Text inside a
// `<think>` block outside every object is reasoning, never rows.
class StreamRows {
public:
    // Rows that `piece` completes, in order. An object that does not read as JSON is dropped,
    // so later rows still come out.
    QList<ojson::Value> add(const QString &piece);
    void clear();
    // The text kept for objects not yet complete.
    const QString &pending() const { return m_text; }

private:
    struct Open {
        char16_t kind;       // '{' or '['
        qsizetype start;     // position in m_text; negative once that text is dropped
        bool row;            // a row candidate
        bool holdsRow;       // a row inside it was taken: it is a wrapper, not a row
    };
    void forgetOpen();
    void dropUnneededText();

    QString m_text;
    qsizetype m_pos = 0;
    // Outside every object: true when the text at m_pos opens (or, thinking, closes) a
    // reasoning block, which it then skips; false when the text there cannot yet tell.
    bool skipTag(const QString &tag, bool *wait);

    std::vector<Open> m_open;
    int m_openRows = 0;  // row candidates open below the outermost object
    JsonStrings m_strings;
    bool m_thinking = false;  // inside a reasoning block
};

// The JSON value of an answer's text: the whole text, or else the first object or array in it
// that reads as JSON, so a code fence or a line of prose around it does not matter (the
// streamed reader skips such text alike). `error` gets the whole text's parse error.
std::optional<ojson::Value> answer_json(const QString &text, QString *error = nullptr);

// The rows of a plain answer's text: of the whole text when it is JSON (rows_of_answer), else
// those the streamed reader takes from it, so prose or a code fence around the rows and a
// bracketed number in the prose before them change nothing. Text in which that reader finds no
// object gives the rows of its first JSON value; nothing when the text holds no JSON at all
// (`error` gets the whole text's parse error).
std::optional<ojson::Value> answer_rows(const QString &text, QString *error = nullptr);

// The rows of a plain answer: the first array member of an object, or the value itself.
ojson::Value rows_of_answer(const ojson::Value &content);

// What keeps an answer row from being a translation: fields missing, or no translation text.
enum class RowFault { None, MissingFields, EmptyTranslation };
RowFault translation_row_fault(const ojson::Value &answer);

// An echo of a source text: equal but for white space, punctuation and case, which a model
// may normalise; a line break written as the two characters "\n" is a line break.
bool same_source(const QString &echo, const QString &source);

// A row number as the answer gives it: a whole number written as a string in the common forms
// ("3", "3.", "3)", "[3]", "#3", "③") becomes that number; any other value stays as it is.
ojson::Value row_number(const ojson::Value &row);

// The request rows of a batch (a batch may be a single row record).
QList<ojson::Value> batch_rows(const ojson::Value &batch);
// True when `row` equals the `row` of one of the batch's records.
bool row_in_batch(const ojson::Value &row, const ojson::Value &batch);

// The one rule by which both modes take the answer rows of a batch. A row counts when it names a
// row of the batch and has its fields: a translation also echoes that row's text (same_source)
// and has a translation, a correction has a text. Rows are matched by number (row_number), in any
// order. A row answered twice in one answer keeps its last copy that passes (a draft before the
// final rows gives way); a row taken by an earlier answer stays as it was. A row is kept with its
// number as a number, and a translation's "\n" as a line break.
class BatchAnswer {
public:
    enum class Kind { Translation, Correction };
    enum class Take { Taken, Replaced, Repeated, Refused, Untranslated };
    // Why a translation row that passed the format is no translation; empty when it is one.
    using Judge = std::function<QString(const ojson::Value &row)>;

    BatchAnswer(const ojson::Value &batch, Kind kind, Judge judge = nullptr);
    // `position` is the row's place in the answer, for the refusal's text (an untranslated row:
    // the judge's words); `number` gets the number of the batch row it answers, when it names one.
    Take take(const ojson::Value &row, int position, QString *refusal = nullptr, ojson::Value *number = nullptr);
    // A new answer begins: the rows taken so far stay as they are.
    void settle();
    const QList<ojson::Value> &taken() const { return m_taken; }
    // True once the row of `record` (a request row) is taken.
    bool has(const ojson::Value &record) const;
    // Rows of the batch not taken yet.
    int missing() const { return int(m_sent.size()) - int(m_taken.size()); }

private:
    Kind m_kind;
    QList<ojson::Value> m_sent;
    QList<ojson::Value> m_taken;
    Judge m_judge;
    std::vector<char> m_done;     // per sent row
    std::vector<char> m_settled;  // taken by an earlier answer
};

// A whole answer checked by that rule: a translation passes once every row of the batch is
// taken, a correction when no row of it is refused. `rows` are the rows taken.
struct CheckedAnswer {
    bool ok = false;
    QString message;
    ojson::Value rows = ojson::Value::array();
};
CheckedAnswer check_answer(const ojson::Value &batch, const ojson::Value &result, BatchAnswer::Kind kind);

std::pair<bool, QString> validate_translation_result(const ojson::Value &batch, const ojson::Value &result);
std::pair<bool, QString> validate_correct_result(const ojson::Value &batch, const ojson::Value &result);

// JSON kind as the messages name it ("dict", "str", "int", "float", "bool", "NoneType", "list").
QString type_name(const ojson::Value &v);
// A value as the messages write it: numbers in decimal, texts bare, null "None".
QString value_text(const ojson::Value &v);
// Numbers compare by value (3 == 3.0); a string never equals a number.
bool json_equal(const ojson::Value &a, const ojson::Value &b);

}  // namespace llmanswer
