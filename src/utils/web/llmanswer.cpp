/*
 * Turns a language model's reply into row records and decides which of them count as answers to
 * the batch that was sent. Text comes either in pieces through StreamRows or whole through
 * answer_rows, which strips reasoning, tries the text as plain JSON and then falls back on a
 * StreamRows of its own. BatchAnswer holds the sent rows and takes answer rows one by one,
 * matching them by number and, for translations, by the echoed source text. check_answer runs a
 * complete result through a fresh BatchAnswer and reports the outcome with the accepted rows.
 */
#include "utils/web/llmanswer.h"

#include "config/devlog.h"
#include "utils/isset.h"

namespace llmanswer {

bool JsonStrings::step(char16_t ch)
{
    // A backslash shields exactly one following character, so in "a\"b" the middle quote does not
    // end the string, while in "a\\" the last quote does.
    if (inside) {
        if (escaped)
            escaped = false;
        else if (ch == u'\\')
            escaped = true;
        else if (ch == u'"')
            inside = false;
        // The closing quote clears `inside` but still reports true, so the caller treats both
        // quotes as string text.
        return true;
    }
    inside = ch == u'"';
    return inside;
}

namespace {
const QString kThinkOpen = QStringLiteral("<think>");
const QString kThinkClose = QStringLiteral("</think>");
}  // namespace

// Text is gathered in a fixed order, content first and tool call arguments after it, with no
// separator between parts. Null content is not a failure: a message that only calls a tool still
// yields its arguments as text.
std::optional<MessageText> message_text(const ojson::Value &message)
{
    MessageText out;
    const ojson::Value content = message.value(QStringLiteral("content"));
    if (content.isString()) {
        out.text = content.toString();
    } else if (content.isArray()) {
        for (const ojson::Value &part : content.items()) {
            const QString type = part.value(QStringLiteral("type")).toString();
            if (part.isString())
                out.text += part.toString();
            else if (type == QLatin1String("refusal"))
                out.refusal += part.value(QStringLiteral("refusal")).toString();
            else if (part.value(QStringLiteral("text")).isString())
                out.text += part.value(QStringLiteral("text")).toString();
        }
    } else if (!content.isNull()) {
        return std::nullopt;
    }
    const ojson::Value calls = message.value(QStringLiteral("tool_calls"));
    if (calls.isArray()) {
        for (const ojson::Value &call : calls.items()) {
            // Arguments may come as JSON text or as an already parsed value. The latter is written
            // back to JSON so that callers always get text to parse.
            const ojson::Value arguments = call.value(QStringLiteral("function")).value(QStringLiteral("arguments"));
            if (arguments.isString())
                out.text += arguments.toString();
            else if (arguments.isObject() || arguments.isArray())
                out.text += QString::fromUtf8(ojson::dumps(arguments, false));
        }
    }
    if (message.value(QStringLiteral("refusal")).isString())
        out.refusal += message.value(QStringLiteral("refusal")).toString();
    return out;
}

// Copies the stretches between blocks: "a<think>b</think>c" gives "ac", and "a<think>b" gives "a".
// A closing tag with no opening one before it stays in the text.
QString without_reasoning(const QString &text)
{
    QString out;
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype open = text.indexOf(kThinkOpen, from, Qt::CaseInsensitive);
        if (open < 0) {
            out += QStringView(text).mid(from);
            break;
        }
        out += QStringView(text).mid(from, open - from);
        const qsizetype close = text.indexOf(kThinkClose, open + kThinkOpen.size(), Qt::CaseInsensitive);
        if (close < 0)
            break;
        from = close + kThinkClose.size();
    }
    return out;
}

// Has three outcomes: tag skipped (true), some other text (false), or too little text to tell
// (false with *wait set). It is meant to be called with m_pos on a '<'.
bool StreamRows::skipTag(const QString &tag, bool *wait)
{
    const QStringView rest = QStringView(m_text).mid(m_pos);
    // Only a remainder shorter than the tag can be undecided: "<thi" may still become "<think>",
    // whereas "<b" already cannot.
    if (rest.size() < tag.size() && tag.startsWith(rest, Qt::CaseInsensitive)) {
        *wait = true;
        return false;
    }
    if (!rest.startsWith(tag, Qt::CaseInsensitive))
        return false;
    // Stops on the tag's last character because the loop in add() moves m_pos one further on its
    // `continue`.
    m_pos += tag.size() - 1;
    return true;
}

// Resumes at m_pos, so nesting, string state and reasoning state carry over from one piece to the
// next. A row is returned by the call whose piece brings its closing brace, however many pieces it
// was spread over.
QList<ojson::Value> StreamRows::add(const QString &piece)
{
    QList<ojson::Value> rows;
    m_text += piece;
    for (; m_pos < m_text.size(); ++m_pos) {
        const char16_t ch = m_text.at(m_pos).unicode();
        // Tags are looked for only while no object is open, so "<think>" inside a translation is
        // ordinary text. An outer '[' is skipped too, which makes each object of a bare top-level
        // array an outermost object.
        if (m_open.empty()) {
            bool wait = false;
            if (ch == u'<' && skipTag(m_thinking ? kThinkClose : kThinkOpen, &wait)) {
                m_thinking = !m_thinking;
                continue;
            }
            // A tag cut by the piece's end is read once the rest of it comes.
            if (wait)
                break;
            // Outside every object only an opening brace counts: free text may hold anything.
            if (ch == u'{' && !m_thinking)
                m_open.push_back({u'{', m_pos, true, false});
            continue;
        }
        // Must come before the bracket tests, or a brace in a translated text would change the
        // nesting.
        if (m_strings.step(ch))
            continue;
        if (ch == u'{' || ch == u'[') {
            // An object is a candidate when it sits directly in an array and no candidate is open
            // below the outermost object. In {"rows":[{"row":1,"tags":[{"x":2}]}]} the object with
            // "row" qualifies; {"x":2} does not, since m_openRows is then 1.
            const bool row = ch == u'{' && m_open.back().kind == u'[' && m_openRows == 0;
            m_open.push_back({ch, m_pos, row, false});
            m_openRows += row;
        } else if (ch == u'}' || ch == u']') {
            const Open top = m_open.back();
            if ((ch == u'}') != (top.kind == u'{')) {
                // Brackets that do not pair up: no JSON here, look for the next object.
                forgetOpen();
                continue;
            }
            m_open.pop_back();
            // The outermost object is pushed without being counted in m_openRows, so closing it,
            // which leaves m_open empty, must not lower the count.
            if (top.row && m_open.size() > 0)
                --m_openRows;
            // An outermost object starts out as a candidate, since it may be a lone row. Once a
            // row inside it has been taken, holdsRow stops the wrapper from being returned as a
            // further row.
            if (!top.row || top.holdsRow || top.start < 0)
                continue;
            const QString candidate = m_text.mid(top.start, m_pos - top.start + 1);
            if (auto row = ojson::loads(candidate.toUtf8())) {
                rows.append(*row);
                // Marks every enclosing level. This also lets dropUnneededText release the
                // wrapper's text while the wrapper is still open.
                for (Open &outer : m_open)
                    outer.holdsRow = true;
            } else {
                dev_log(QStringLiteral("流式片段无法解析，已丢弃: ") + candidate.left(200));
            }
        }
    }
    dropUnneededText();
    return rows;
}

// Drops half-read objects and the reasoning state as well as the text, so the next piece is read
// as the start of a new answer.
void StreamRows::clear()
{
    m_text.clear();
    m_pos = 0;
    m_thinking = false;
    forgetOpen();
}

// Resets the three together: m_openRows describes m_open, and a string state left over would
// misread the quotes of the next object.
void StreamRows::forgetOpen()
{
    m_open.clear();
    m_openRows = 0;
    m_strings = {};
}

void StreamRows::dropUnneededText()
{
    // Only a row not yet complete needs its text, the outermost one deciding how much stays, and
    // a tag not yet whole.
    qsizetype keep = m_pos;
    // With {"rows":[{"row":1},{"ro read so far, the wrapper already holds a row, so text is kept
    // from the second object's brace on. Before the first row completes, the wrapper is itself
    // still a candidate and its whole text stays.
    for (const Open &o : m_open) {
        if (o.row && !o.holdsRow && o.start >= 0) {
            keep = o.start;
            break;
        }
    }
    m_text.remove(0, keep);
    m_pos -= keep;
    // Positions are relative to m_text and must shift with it. In the example above the second
    // object moves to 0, while the wrapper and its array become -1.
    for (Open &o : m_open)
        o.start = o.start >= keep ? o.start - keep : -1;
}

// Accepts any JSON value when the whole text parses, but only an object or array when it has to
// search. Parse errors of the searched spans are not reported, so `error` keeps describing the
// whole text.
std::optional<ojson::Value> answer_json(const QString &text, QString *error)
{
    if (auto whole = ojson::loads(text.trimmed().toUtf8(), error))
        return whole;
    // One pass: outside every object only an opening bracket counts; a span that closes all
    // its brackets is tried, and a span that fails is skipped whole.
    std::vector<char16_t> open;
    qsizetype start = 0;
    JsonStrings strings;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text.at(i).unicode();
        if (open.empty()) {
            if (ch == u'{' || ch == u'[') {
                open.push_back(ch);
                start = i;
            }
            continue;
        }
        if (strings.step(ch))
            continue;
        if (ch == u'{' || ch == u'[') {
            open.push_back(ch);
        } else if (ch == u'}' || ch == u']') {
            // A mismatched closer abandons the span, and scanning goes on after it rather than
            // from the span's second character. No string is open at this point, so `strings`
            // needs no reset.
            if ((ch == u'}') != (open.back() == u'{')) {
                open.clear();
                continue;
            }
            open.pop_back();
            if (open.empty()) {
                if (auto value = ojson::loads(text.mid(start, i - start + 1).toUtf8()))
                    return value;
            }
        }
    }
    return std::nullopt;
}

// Tries three readings in turn, and the first that applies decides. Text that parses as a whole
// never reaches the later ones, even if it yields no rows.
std::optional<ojson::Value> answer_rows(const QString &answer, QString *error)
{
    const QString text = without_reasoning(answer);
    if (auto whole = ojson::loads(text.trimmed().toUtf8(), error))
        return rows_of_answer(*whole);
    StreamRows reader;
    const QList<ojson::Value> rows = reader.add(text);
    if (!rows.isEmpty()) {
        ojson::Value out = ojson::Value::array();
        for (const ojson::Value &row : rows)
            out.append(row);
        return out;
    }
    // Reached when no object could be read, for example prose around "[1, 2]". That array is
    // returned as it is and left to the row checks to refuse.
    const auto value = answer_json(text);
    if (!value)
        return std::nullopt;
    return rows_of_answer(*value);
}

// Missing fields are reported ahead of an empty translation. A translation that is not a string,
// such as null or a number, counts as empty.
RowFault translation_row_fault(const ojson::Value &ans)
{
    if (!ans.isObject() || !ans.contains(QStringLiteral("row")) || !ans.contains(QStringLiteral("text"))
        || !ans.contains(QStringLiteral("translation")))
        return RowFault::MissingFields;
    const ojson::Value tr = ans.value(QStringLiteral("translation"));
    if (!tr.isString() || tr.toString().isEmpty())
        return RowFault::EmptyTranslation;
    return RowFault::None;
}

// Members are tried in their stored order and the member's name does not matter. An object without
// an array gives an empty array, not the object itself; a value that is no object is passed
// through for the caller to check.
ojson::Value rows_of_answer(const ojson::Value &content)
{
    if (!content.isObject())
        return content;
    for (const auto &member : content.members()) {
        if (member.second.isArray())
            return member.second;
    }
    return ojson::Value::array();
}

namespace {

// "\n" written out, as a model may write the line break of the text it was sent.
QString with_line_breaks(const QString &text)
{
    return text.contains(QLatin1String("\\n")) ? QString(text).replace(QLatin1String("\\n"), QStringLiteral("\n")) : text;
}

// "Hello, World!" and "hello world" both become "helloworld". Line breaks are converted first, or
// the "n" of a written-out "\n" would survive as a letter. Symbols such as "+" are kept, as they
// are not punctuation.
QString source_core(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : with_line_breaks(text)) {
        if (!c.isSpace() && !c.isPunct())
            out.append(c);
    }
    return out.toCaseFolded();
}

}  // namespace

bool same_source(const QString &echo, const QString &source)
{
    return echo == source || source_core(echo) == source_core(source);
}

// Strips decoration from the outside in, so forms may combine: "(#3.)" becomes "#3.", then "3.",
// then 3. If what remains is not a number, the original value is returned, not the stripped text,
// so messages quote what the model wrote.
ojson::Value row_number(const ojson::Value &row)
{
    if (!row.isString())
        return row;
    QString text = row.toString().trimmed();
    // A circled number stands alone.
    if (text.size() == 1 && text.at(0).category() == QChar::Number_Other && text.at(0).digitValue() >= 0)
        return ojson::Value(qint64(text.at(0).digitValue()));
    if (text.size() > 2 && ((text.startsWith(u'[') && text.endsWith(u']')) || (text.startsWith(u'(') && text.endsWith(u')'))))
        text = text.mid(1, text.size() - 2).trimmed();
    if (text.startsWith(u'#'))
        text = text.mid(1);
    if (text.size() > 1 && (text.endsWith(u'.') || text.endsWith(u')') || text.endsWith(u':')))
        text.chop(1);
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    // `ok` is tested first because "#" leaves an empty text, where at(0) would be out of range.
    // The digit test turns away signed forms such as "-3".
    return ok && text.at(0).isDigit() ? ojson::Value(number) : row;
}

QList<ojson::Value> batch_rows(const ojson::Value &batch)
{
    if (batch.isArray())
        return QList<ojson::Value>(batch.items().begin(), batch.items().end());
    return {batch};
}

bool row_in_batch(const ojson::Value &row, const ojson::Value &batch)
{
    for (const auto &rec : batch_rows(batch)) {
        if (rec.isObject() && rec.contains(QStringLiteral("row")) && json_equal(rec.value(QStringLiteral("row")), row))
            return true;
    }
    return false;
}

QString type_name(const ojson::Value &v)
{
    switch (v.kind()) {
    case ojson::Value::Kind::Null: return QStringLiteral("NoneType");
    case ojson::Value::Kind::Bool: return QStringLiteral("bool");
    case ojson::Value::Kind::Int: return QStringLiteral("int");
    case ojson::Value::Kind::Double: return QStringLiteral("float");
    case ojson::Value::Kind::String: return QStringLiteral("str");
    case ojson::Value::Kind::Array: return QStringLiteral("list");
    case ojson::Value::Kind::Object: return QStringLiteral("dict");
    }
    return {};
}

QString value_text(const ojson::Value &v)
{
    switch (v.kind()) {
    case ojson::Value::Kind::Null: return QStringLiteral("None");
    case ojson::Value::Kind::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case ojson::Value::Kind::Int: return QString::number(v.toInt());
    case ojson::Value::Kind::Double: return ojson::float_repr(v.toDouble());
    case ojson::Value::Kind::String: return v.toString();
    default: return QString::fromUtf8(ojson::dumps(v, false));
    }
}

// Booleans take part as 0 and 1, so true equals 1. As numbers are compared as doubles, whole
// numbers are exact up to 2^53. All other pairs use the value's own equality.
bool json_equal(const ojson::Value &a, const ojson::Value &b)
{
    const auto numeric = [](const ojson::Value &v) {
        return v.isNumber() || v.kind() == ojson::Value::Kind::Bool;
    };
    if (numeric(a) && numeric(b)) {
        const double x = a.kind() == ojson::Value::Kind::Bool ? double(a.toBool()) : a.toDouble();
        const double y = b.kind() == ojson::Value::Kind::Bool ? double(b.toBool()) : b.toDouble();
        return x == y;
    }
    return a == b;
}

// m_done and m_settled run parallel to m_sent, one flag per sent row, and are indexed by the same
// position throughout.
BatchAnswer::BatchAnswer(const ojson::Value &batch, Kind kind, Judge judge)
    : m_kind(kind), m_sent(batch_rows(batch)), m_judge(std::move(judge))
{
    m_done.assign(size_t(m_sent.size()), 0);
    m_settled.assign(size_t(m_sent.size()), 0);
}

// Call it between answers, not within one: until then a later copy of a row may replace an earlier
// one, afterwards take() reports it as Repeated.
void BatchAnswer::settle()
{
    m_settled = m_done;
}

// Works in a fixed order: required fields, finding the batch row, settled rows, content checks,
// the judge, then storing. Nothing is stored before the last step, so a refused or untranslated
// row leaves earlier ones untouched.
BatchAnswer::Take BatchAnswer::take(const ojson::Value &ans, int position, QString *refusal, ojson::Value *number)
{
    const auto refuse = [&](const QString &why) {
        if (refusal)
            *refusal = why;
        return Take::Refused;
    };
    const bool translation = m_kind == Kind::Translation;
    // An empty translation is noted here but refused only after the row is matched, so that
    // `number` can still name the batch row and a settled row is reported as Repeated instead.
    const RowFault fault = translation_row_fault(ans);
    if (translation ? fault == RowFault::MissingFields
                    : !ans.isObject() || !ans.contains(QStringLiteral("row")) || !ans.contains(QStringLiteral("text")))
        return refuse(translation ? QStringLiteral("第 %1 项缺失必要字段(row/text/translation)").arg(position)
                                  : QStringLiteral("第 %1 项缺失必要字段(row/text)").arg(position));
    const ojson::Value row = row_number(ans.value(QStringLiteral("row")));
    qsizetype at = -1;
    for (qsizetype i = 0; i < m_sent.size() && at < 0; ++i) {
        const ojson::Value &sent = m_sent.at(i);
        if (sent.isObject() && sent.contains(QStringLiteral("row")) && json_equal(sent.value(QStringLiteral("row")), row))
            at = i;
    }
    // A batch the model numbered afresh (from 1, or from 0) is read by place where the echo shows
    // the place is right, also where the number names another row: only a translation echoes
    // its source.
    const ojson::Value echoed = ans.value(QStringLiteral("text"));
    const auto echoes = [&](qsizetype i) {
        const ojson::Value text = m_sent.at(i).value(QStringLiteral("text"));
        return echoed.isString() && text.isString() && same_source(echoed.toString(), text.toString());
    };
    if (translation && row.kind() == ojson::Value::Kind::Int && (at < 0 || !echoes(at))) {
        // For sent rows 41, 42, 43 answered as 1, 2, 3, number 2 matches nothing, and place 2 - 1
        // = 1 is row 42 if the echo agrees. For sent rows 1, 2, 3 answered as 0, 1, 2, number 1
        // first finds row 1, whose text differs; counting from 0 then gives place 1, row 2.
        // Without a matching echo, `at` stays as the number left it.
        for (const qint64 from : {1, 0}) {
            const qint64 i = row.toInt() - from;
            if ((at < 0 || !echoes(at)) && i >= 0 && i < m_sent.size() && echoes(i))
                at = i;
        }
    }
    if (at < 0)
        return refuse(QStringLiteral("第 %1 项 row 不在本批次中: %2").arg(position).arg(value_text(row)));
    // Set before the content checks, so a caller learns which row was meant even when the answer
    // to it is refused.
    if (number)
        *number = m_sent.at(at).value(QStringLiteral("row"));
    if (m_settled[size_t(at)])
        return Take::Repeated;
    const ojson::Value text = ans.value(QStringLiteral("text"));
    if (translation) {
        const ojson::Value sentText = m_sent.at(at).value(QStringLiteral("text"));
        // A matching number is not enough: a translation filed under the wrong row is refused here
        // because its echo belongs to another text.
        if (!text.isString() || !sentText.isString() || !same_source(text.toString(), sentText.toString()))
            return refuse(QStringLiteral("第 %1 项 text 不匹配:\n期望: %2\n实际: %3")
                              .arg(position)
                              .arg(value_text(sentText), value_text(text)));
        if (fault == RowFault::EmptyTranslation)
            return refuse(QStringLiteral("第 %1 项 translation 为空或格式不正确").arg(position));
    } else if (!is_set(text)) {
        return refuse(QStringLiteral("第 %1 项 text 为空了 %2").arg(position).arg(value_text(text)));
    }
    // Works on a copy whose row is the batch's own number, so "3" is stored as 3 and a renumbered
    // answer gets its real row. The judge sees this normalised copy.
    ojson::Value kept = ans;
    kept.insert(QStringLiteral("row"), m_sent.at(at).value(QStringLiteral("row")));
    if (translation)
        kept.insert(QStringLiteral("translation"), with_line_breaks(ans.value(QStringLiteral("translation")).toString()));
    const QString untranslated = m_judge ? m_judge(kept) : QString();
    const bool again = m_done[size_t(at)];
    if (!untranslated.isEmpty()) {
        if (refusal)
            *refusal = untranslated;
        // A copy that passed stands against a later one that is no translation.
        return again ? Take::Repeated : Take::Untranslated;
    }
    // An identical copy is Repeated and changes nothing; a differing one overwrites the earlier
    // row in place, so the order of m_taken and the missing count stay the same.
    if (again) {
        for (ojson::Value &earlier : m_taken) {
            if (!json_equal(earlier.value(QStringLiteral("row")), kept.value(QStringLiteral("row"))))
                continue;
            if (earlier == kept)
                return Take::Repeated;
            earlier = kept;
        }
        return Take::Replaced;
    }
    // The flag and the appended row go together: missing() subtracts the size of m_taken from that
    // of m_sent, so a row must be appended only once.
    m_done[size_t(at)] = 1;
    m_taken.append(kept);
    return Take::Taken;
}

bool BatchAnswer::has(const ojson::Value &record) const
{
    const ojson::Value row = record.value(QStringLiteral("row"));
    for (qsizetype i = 0; i < m_sent.size(); ++i) {
        if (m_done[size_t(i)] && json_equal(m_sent.at(i).value(QStringLiteral("row")), row))
            return true;
    }
    return false;
}

// Uses no judge and never settles, so repeated rows within the result follow the last-copy rule.
// `rows` is filled even when the check fails, so a caller can keep the part that passed.
CheckedAnswer check_answer(const ojson::Value &batch, const ojson::Value &result, BatchAnswer::Kind kind)
{
    CheckedAnswer out;
    if (!result.isArray()) {
        out.message = QStringLiteral("返回结果类型错误: 期望 list，实际为 ") + type_name(result);
        return out;
    }
    BatchAnswer answer(batch, kind);
    QString firstRefusal;
    for (int idx = 0; idx < result.size(); ++idx) {
        QString why;
        if (answer.take(result.at(idx), idx, &why) == BatchAnswer::Take::Refused && firstRefusal.isEmpty())
            firstRefusal = why;
    }
    // A refused row does not fail a translation if another copy covers it. A correction may leave
    // rows out, so an empty list passes, but one refused row fails it.
    if (kind == BatchAnswer::Kind::Translation) {
        out.ok = answer.missing() == 0;
        // Reached when rows are absent but none was refused: with 3 sent and 2 taken, missing() is
        // 1 and the message gives 1 + 2 = 3 expected, 2 returned.
        if (!out.ok && firstRefusal.isEmpty())
            firstRefusal = QStringLiteral("元素数量不一致: 期望 %1 条，实际返回 %2 条")
                               .arg(answer.missing() + answer.taken().size())
                               .arg(answer.taken().size());
    } else {
        out.ok = firstRefusal.isEmpty();
    }
    out.message = out.ok ? QStringLiteral("验证通过") : firstRefusal;
    for (const ojson::Value &row : answer.taken())
        out.rows.append(row);
    return out;
}

std::pair<bool, QString> validate_translation_result(const ojson::Value &batch, const ojson::Value &result)
{
    const CheckedAnswer checked = check_answer(batch, result, BatchAnswer::Kind::Translation);
    return {checked.ok, checked.message};
}

std::pair<bool, QString> validate_correct_result(const ojson::Value &batch, const ojson::Value &result)
{
    const CheckedAnswer checked = check_answer(batch, result, BatchAnswer::Kind::Correction);
    return {checked.ok, checked.message};
}

}  // namespace llmanswer
