/*
 * Turns a recognised text and a JSON list of timed words into numbered SRT blocks and saves them.
 * get_srt_path reads and checks both inputs, has wordalign match the text to the words, and passes
 * the tokens to generate_srt, which gathers them into cues. The blocks are then either written
 * directly or handed to utils_align_srt with the script file. Times stay in samples until
 * sample_to_srt_time formats them.
 */
#include "server/srtbuilder.h"

#include "server/scriptcorrect.h"
#include "server/sentencebuilder.h"
#include "utils/devlog.h"
#include "utils/srtfile.h"
#include "utils/subtitleutil.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cmath>
#include <optional>

const SrtUtilsTool utils_srt;

namespace {

constexpr double PaddingSamples = 4800;  // 0.3 s at 16 kHz

struct Cue {
    double start;
    double end;
    QString text;
};

// error is written without a null test, so a valid pointer is required.
std::optional<QString> read_utf8(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QString text = utf8.decode(file.readAll());
    if (utf8.hasError()) {
        *error = QStringLiteral("%1: not valid UTF-8").arg(path);
        return std::nullopt;
    }
    return text;
}

// Remainder with the divisor's sign, where fmod keeps the dividend's: -1 and 60 give 59, not -1.
double python_mod(double x, double m)
{
    double r = std::fmod(x, m);
    if (r != 0 && ((r < 0) != (m < 0)))
        r += m;
    return r;
}

// Null, false, 0 and an empty string, array or object all count as empty. A words file holding {}
// is therefore reported as having no data, while one holding 5 goes on to the array test and fails
// there.
bool json_is_empty(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined: return true;
    case QJsonValue::Bool: return !v.toBool();
    case QJsonValue::Double: return v.toDouble() == 0;
    case QJsonValue::String: return v.toString().isEmpty();
    case QJsonValue::Array: return v.toArray().isEmpty();
    case QJsonValue::Object: return v.toObject().isEmpty();
    }
    return false;
}

}  // namespace

SrtUtilsTool::SrtUtilsTool()
{
    dev_log(QStringLiteral("SrtAlignTool init"));
}

// Rounding the fraction can reach 1000 ms, so the carry has to run up through seconds, minutes and
// hours. At 16 kHz sample 959995 is 59.9996875 s: the millis round to 1000, secs becomes 60, and
// the result is 00:01:00,000. sample_rate is a divisor and must not be 0.
QString SrtUtilsTool::sample_to_srt_time(double sample, int sample_rate)
{
    const double seconds = sample / sample_rate;
    long long hours = static_cast<long long>(std::floor(seconds / 3600));
    long long minutes = static_cast<long long>(std::floor(python_mod(seconds, 3600) / 60));
    long long secs = static_cast<long long>(std::floor(python_mod(seconds, 60)));
    long long millis = static_cast<long long>(std::nearbyint((seconds - std::floor(seconds)) * 1000));
    if (millis >= 1000) {
        millis -= 1000;
        ++secs;
    }
    if (secs >= 60) {
        secs -= 60;
        ++minutes;
    }
    if (minutes >= 60) {
        minutes -= 60;
        ++hours;
    }
    return QStringLiteral("%1:%2:%3,%4")
        .arg(hours, 2, 10, QChar(u'0'))
        .arg(minutes, 2, 10, QChar(u'0'))
        .arg(secs, 2, 10, QChar(u'0'))
        .arg(millis, 3, 10, QChar(u'0'));
}

QStringList SrtUtilsTool::generate_srt(const std::vector<AlignedToken> &aligned_tokens, int limit) const
{
    // Strips punctuation left at the front of a cue, as in "，你好", which becomes "你好". Without the
    // Unicode option \w would match ASCII only, and Chinese characters would be stripped as marks
    // too.
    static const QRegularExpression leadingMarks(QStringLiteral("^[^\\w\\s]+"),
                                                 QRegularExpression::UseUnicodePropertiesOption);
    std::vector<Cue> cues;
    const auto addGroup = [&](const std::vector<AlignedToken> &group, bool closed) {
        for (const sentencebuilder::Piece &piece : sentencebuilder::split_long_sentence(group, limit)) {
            // Each token adds its text, but only those with both times set the span: the first one
            // gives the start and the last one the end. An untimed token, then 100 to 200, then
            // 300 to 400 give a cue from 100 to 400.
            std::optional<double> start, end;
            QString text;
            for (size_t i = piece.begin; i < piece.end; ++i) {
                const AlignedToken &t = group[i];
                text += t.token;
                if (t.start && t.end) {
                    if (!start)
                        start = t.start;
                    end = t.end;
                }
            }
            // Without a timed token the piece has no place on the timeline, so it makes no cue.
            if (!start)
                continue;
            text = text.trimmed();
            // The leftover group at the end of the tokens was not closed and keeps its leading
            // marks.
            if (closed)
                text = text.remove(leadingMarks).trimmed();
            if (text.isEmpty())
                continue;
            cues.push_back({*start, *end, text});
        }
    };

    std::vector<AlignedToken> group;
    for (size_t i = 0; i < aligned_tokens.size(); ++i) {
        group.push_back(aligned_tokens[i]);
        if (sentencebuilder::closes_group(aligned_tokens, i)) {
            addGroup(group, true);
            group.clear();
        }
    }
    if (!group.empty())
        addGroup(group, false);

    QStringList blocks;
    for (size_t i = 0; i < cues.size(); ++i) {
        // The padding stops at the next cue's start. An end of 16000 would become 20800, but with
        // the next cue at 18000 it becomes 18000, so the two do not overlap.
        double end = cues[i].end + PaddingSamples;
        if (i + 1 < cues.size())
            end = std::min(end, cues[i + 1].start);
        // A next cue that starts before this one would give an end before the start.
        end = std::max(end, cues[i].start);
        // Numbered from the cues kept, so dropped pieces leave no gaps. The block ends in a line
        // break, and joining blocks with another one gives the blank line SRT needs between them.
        blocks.append(QString::number(i + 1) + u'\n' + sample_to_srt_time(cues[i].start) + QLatin1String(" --> ")
                      + sample_to_srt_time(end) + u'\n' + cues[i].text + u'\n');
    }
    return blocks;
}

SrtUtilsTool::Result SrtUtilsTool::get_srt_path(const QString &words_path, const QString &txt_path,
                                                const QString &output_srt_path, int duanmaxcount, bool align_state,
                                                const QString &align_text_file) const
{
    // A limit of 5 or less is replaced by 80; 6 and above are used as given.
    const int limit = duanmaxcount > 5 ? duanmaxcount : 80;
    QString error;
    // Captures error by reference, so error has to be filled in before each call.
    const auto failed = [&error] { return Result{false, QStringLiteral("对齐字幕失败：\n") + error}; };

    dev_log(QStringLiteral("提取txt_path ") + txt_path);
    std::optional<QString> text = read_utf8(txt_path, &error);
    if (!text)
        return failed();
    // The pair "\r\n" goes first so that it becomes one space, not two.
    text->replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\r', u' ').replace(u'\n', u' ').replace(u'\t', u' ');
    if (text->isEmpty())
        return {false, QStringLiteral("识别内容为空，请检查文件是否被删除。")};

    dev_log(QStringLiteral("提取words_path ") + words_path);
    QFile wordsFile(words_path);
    if (!wordsFile.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: %2").arg(words_path, wordsFile.errorString());
        return failed();
    }
    // Wrapped in an array so that a bare JSON value at the top level parses too.
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson("[" + wordsFile.readAll() + "]", &parseError);
    // The size test catches what the added brackets would let through: an empty file parses as []
    // with no element, and "1,2" as an array of two.
    if (parseError.error != QJsonParseError::NoError || doc.array().size() != 1) {
        error = QStringLiteral("%1: invalid JSON").arg(words_path);
        return failed();
    }
    const QJsonValue words = doc.array().at(0);
    if (json_is_empty(words))
        return {false, QStringLiteral("音频数据为空，请检查文件是否被删除。")};
    if (!words.isArray()) {
        error = QStringLiteral("%1: not an array of word objects").arg(words_path);
        return failed();
    }

    dev_log(QStringLiteral("正在进行字符级动态对齐... 文稿长度: %1, VAD切片/词数: %2")
                .arg(subtitleutil::code_point_count(*text))
                .arg(words.toArray().size()));
    const std::optional<std::vector<AlignedToken>> aligned =
        wordalign::align_text_and_json(*text, words.toArray(), &error);
    if (!aligned)
        return failed();
    const QStringList blocks = generate_srt(*aligned, limit);

    QString path = output_srt_path;
    if (align_state) {
        // The corrected file's path comes from the result, so path is replaced instead of assuming
        // output_srt_path.
        const ScriptCorrectResult fixed = utils_align_srt.fix_subtitles(blocks, align_text_file, output_srt_path);
        if (!fixed.ok) {
            error = fixed.error;
            return failed();
        }
        path = fixed.path;
    } else {
        const srtfile::WriteResult written = srtfile::write_text_crlf(output_srt_path, blocks.join(u'\n'));
        if (!written.ok) {
            error = QStringLiteral("%1: %2").arg(output_srt_path, written.error);
            return failed();
        }
    }
    dev_log(QStringLiteral("字幕生成完毕，共 %1 句！").arg(blocks.size()));
    dev_log(QStringLiteral("保存路径： ") + path);
    return {true, path};
}
