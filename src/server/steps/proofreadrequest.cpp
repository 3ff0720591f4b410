/*
 * Builds the text and rows of a proofreading request and checks the row numbers that come back.
 * The system prompt is a fixed template with two placeholders filled in. Request rows carry their
 * index in the source list, and since rows left empty are skipped, that number can differ from the
 * position in the array. sent_row therefore searches the batch's slice by the `row` field instead
 * of indexing with it.
 */
#include "server/steps/proofreadrequest.h"

#include "utils/subtitle/edgepunctuation.h"

#include <QStringList>

#include <cmath>
#include <vector>

namespace proofreadrequest {

namespace {

// The instructions as the model has been tuned on them, line by line; every line carries the
// twelve-space indent but the two empty ones (nullptr).
const std::vector<const char16_t *> &template_lines()
{
    // nullptr and u"" differ in the result: the first becomes a truly empty line, the second a
    // line of twelve spaces.
    static const std::vector<const char16_t *> lines{
        nullptr,
        u"# 角色设定",
        u"你是一位专业的语言纠错专家。请结合上下文语境，理解全文，修正同音/近音产生的错别字，专有名词：修正常见的品牌、人名、地名、技术术语或缩写。不要包含任何解释。",
        u"",
        u"# 术语表",
        u"[shuyubiao]",
        u"",
        u"# 附加说明（优先级较低）",
        u"[prompt]",
        nullptr,
        u"# 纠错规则（优先级最高）",
        u"1. 同音/近音错别字：结合上下文语境，修正语音识别（ASR）产生的同音字或错别字（如：“的/得/地”用法误用、专有名词错误等）。",
        u"2. 标点符号规范：去除不必要的口语化停顿标点，补充缺失的句末标点，统一使用全角中文标点。",
        u"3. 语序与口语润色：在严格保留原意的前提下，修正不通顺的病句或口语化断句，但不要做过度改写。",
        u"4. 专有名词：修正常见的品牌、人名、地名、技术术语或英文缩写。",
        u"5. 如果存在术语表，则参考术语表",
        u"",
        u"# 输出要求",
        u"先理解全文含义，再将触发纠正的item加入到待返回列表JSON中。无需纠正的item不需要返回。直接丢弃。",
        u"",
        u"# EXAMPLE JSON OUTPUT:",
        u"[",
        u"  {",
        u"    \"row\": 0,",
        u"    \"text\": \"原文，保持不变\",",
        u"  },",
        u"  {",
        u"    \"row\": 1,",
        u"    \"text\": \"原文，保持不变\",",
        u"  }",
        u"]",
        u"",
        u"# 铁律",
        u"1、严禁使用 Markdown 标记（如 ```json 或 ```）",
        u"2、输出格式中的`row`保持原样，严禁改变`row`字段，只修改`text`为校对后的内容。",
        u"3、严禁改变`row`的内容。",
        u"4、不要添加标点。",
        u"5、无需纠正的item丢弃，不用返回。",
    };
    return lines;
}

QString correction_template()
{
    // Joined once and kept. The first entry is nullptr, so the text opens with a line break; it
    // closes with a line of eight spaces and no break after it.
    static const QString text = [] {
        const QString indent(12, QLatin1Char(' '));
        QStringList out;
        for (const char16_t *line : template_lines())
            out << (line ? indent + QString::fromUtf16(line) : QString());
        out << QString(8, QLatin1Char(' '));
        return out.join(QLatin1Char('\n'));
    }();
    return text;
}

}  // namespace

QString system_prompt(const QString &prompt, const QString &glossary)
{
    // Works on a copy, so the kept template still has its placeholders for the next call.
    QString text = correction_template();
    text.replace(QStringLiteral("[prompt]"), prompt);
    // Only the first glossary line gets the template's indent; further lines start at the margin.
    text.replace(QStringLiteral("[shuyubiao]"), glossary);
    return text;
}

ojson::Value request_rows(const QStringList &texts, const QString &marks)
{
    ojson::Value rows = ojson::Value::array();
    for (qsizetype r = 0; r < texts.size(); ++r) {
        // If text 1 of three is empty once stripped, the array holds rows 0 and 2, at positions 0
        // and 1.
        const QString text = edgepunctuation::strip(texts[r], marks);
        if (!text.isEmpty())
            rows.append(ojson::Value::object({{"row", int(r)}, {"text", text}}));
    }
    return rows;
}

std::optional<int> sent_row(const QVariant &row, const ojson::Value &sent, int index, int batch_size)
{
    if (!row.isValid() || row.isNull() || index < 0 || batch_size < 1)
        return std::nullopt;
    const QMetaType::Type kind = QMetaType::Type(row.typeId());
    // A number sent as a string, such as "3", is refused here, as is a boolean.
    if (kind != QMetaType::Int && kind != QMetaType::LongLong && kind != QMetaType::Double && kind != QMetaType::UInt &&
        kind != QMetaType::ULongLong)
        return std::nullopt;
    const double value = row.toDouble();
    // 2.0 passes as row 2, while 2.5, -1 and NaN are refused.
    if (!std::isfinite(value) || value != std::floor(value) || value < 0)
        return std::nullopt;
    const qint64 wanted = qint64(value);
    const auto &items = sent.items();
    // Widened before multiplying. With batch_size 50, index 1 covers positions 50 to 99, cut off
    // at the end of the array; a start past the end runs no loop and gives nothing.
    const size_t first = size_t(index) * size_t(batch_size);
    for (size_t i = first; i < std::min(items.size(), first + size_t(batch_size)); ++i) {
        if (items[i].value(QStringLiteral("row")).toVariant().toLongLong() == wanted)
            return int(wanted);
    }
    return std::nullopt;
}

}  // namespace proofreadrequest
