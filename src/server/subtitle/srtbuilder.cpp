/*
 * Turns a transcript and a JSON array of timed words into an SRT file. get_srt_path reads both
 * inputs, has wordalign put sample times on the transcript's tokens and passes them to
 * generate_srt, then either writes the rows itself or hands them to the script correction, which
 * names the resulting path. generate_srt works in two passes: it collects cues from groups of
 * tokens, then settles each end time, which depends on the cue that follows. Times stay in samples
 * until sample_to_srt_time formats them.
 */
#include "server/subtitle/srtbuilder.h"

#include "config/devlog.h"
#include "formats/srtexport.h"
#include "formats/srtfile.h"
#include "formats/srttime.h"
#include "formats/textlines.h"
#include "server/subtitle/scriptcorrect.h"
#include "server/subtitle/sentencebuilder.h"
#include "utils/media/fileutil.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>
#include <span>
#include <optional>

// Being a namespace-scope object, it runs its constructor, and so logs a line, during static
// initialisation.
const SrtUtilsTool utils_srt;

namespace {

// A count of samples, so it lasts 0.3 s only as long as generate_srt formats times with the
// default rate of sample_to_srt_time.
constexpr double PaddingSamples = 4800;  // 0.3 s at 16 kHz

// One subtitle before numbering. Times are in samples and the end has no padding yet; the text is
// trimmed and not empty.
struct Cue {
    double start;
    double end;
    QString text;
};

// Modulo whose result takes the sign of the divisor, where std::fmod keeps that of the dividend:
// for -1 and 60, fmod gives -1 and the shift by m makes it 59.
double python_mod(double x, double m)
{
    double r = std::fmod(x, m);
    if (r != 0 && ((r < 0) != (m < 0)))
        r += m;
    return r;
}

// True for null, false, 0, "", [] and {}. get_srt_path uses it to report such input as having no
// audio data, apart from a non-empty value of the wrong type.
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

// The text less "^[^\\w\\s]+": marks left at the head of a cue by the sentence split.
// Characters whose class is plain are judged here, any other by the pattern.
QString without_leading_marks(const QString &text)
{
    // The scan passes over ASCII marks and cuts at the first word character or space: "?!abc"
    // stops at index 2 and gives "abc". A space stops it too, so "- abc" gives " abc" and the
    // caller has to trim again.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool wordOrSpace = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')
                                 || c == u'_' || (c >= 0x09 && c <= 0x0D) || c == u' ' || (c >= 0x4E00 && c <= 0x9FEF);
        if (wordOrSpace)
            return i == 0 ? text : text.mid(i);
        if (c >= 0x80)
            break;
    }
    // Reached at a character outside the plain classes, or when the text is nothing but ASCII
    // marks. The pattern starts again from the head, so the marks already passed over are removed
    // as well.
    static const QRegularExpression leadingMarks(QStringLiteral("^[^\\w\\s]+"),
                                                 QRegularExpression::UseUnicodePropertiesOption);
    QString out = text;
    return out.remove(leadingMarks);
}

}  // namespace

SrtUtilsTool::SrtUtilsTool()
{
    dev_log(QStringLiteral("SrtAlignTool init"));
}

QString SrtUtilsTool::sample_to_srt_time(double sample, int sample_rate)
{
    const double seconds = sample / sample_rate;
    // Flooring together with python_mod keeps minutes and seconds in 0 to 59 for a negative time
    // too: -1 s gives hour -1, minute 59, second 59.
    long long hours = static_cast<long long>(std::floor(seconds / 3600));
    long long minutes = static_cast<long long>(std::floor(python_mod(seconds, 3600) / 60));
    long long secs = static_cast<long long>(std::floor(python_mod(seconds, 60)));
    long long millis = static_cast<long long>(std::nearbyint((seconds - std::floor(seconds)) * 1000));
    // Rounding can reach 1000: 1.9996 s has the fraction 0.9996, which rounds to 1000 ms, so the
    // result becomes second 2 with 0 ms. The carry may run on through seconds and minutes, hence
    // the order of the three checks.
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
    QString out;
    out.reserve(12);
    srttime::append_clock(out, hours, minutes, secs, millis);
    return out;
}

QList<srtrow::srt_row> SrtUtilsTool::generate_srt(const std::vector<AlignedToken> &aligned_tokens, int limit) const
{
    std::vector<Cue> cues;
    // Appends the cues of tokens [groupBegin, groupEnd). The indexes of a piece are relative to
    // the group, not to aligned_tokens.
    const auto addGroup = [&](size_t groupBegin, size_t groupEnd, bool closed) {
        const std::span<const AlignedToken> group(aligned_tokens.data() + groupBegin, groupEnd - groupBegin);
        for (const sentencebuilder::Piece &piece : sentencebuilder::split_long_sentence(group, limit)) {
            std::optional<double> start, end;
            qsizetype size = 0;
            for (size_t i = piece.begin; i < piece.end; ++i)
                size += group[i].token.size();
            QString text;
            text.reserve(size);
            for (size_t i = piece.begin; i < piece.end; ++i) {
                const AlignedToken &t = group[i];
                text += t.token;
                // Untimed tokens, such as punctuation, add their text but leave the times alone.
                // The cue runs from the start of its first timed token to the end of its last.
                if (t.start && t.end) {
                    if (!start)
                        start = t.start;
                    end = t.end;
                }
            }
            // A piece without any timed token has no place on the timeline, so its text is left
            // out of the subtitles.
            if (!start)
                continue;
            text = text.trimmed();
            if (closed)
                text = without_leading_marks(text).trimmed();
            // Checked after the marks are removed, since a piece of marks alone is empty only
            // then.
            if (text.isEmpty())
                continue;
            cues.push_back({*start, *end, text});
        }
    };

    size_t groupBegin = 0;
    for (size_t i = 0; i < aligned_tokens.size(); ++i) {
        if (sentencebuilder::closes_group(aligned_tokens, i)) {
            addGroup(groupBegin, i + 1, true);
            groupBegin = i + 1;
        }
    }
    // Tokens after the last closed group still make cues, but with closed false their leading
    // marks stay.
    if (groupBegin < aligned_tokens.size())
        addGroup(groupBegin, aligned_tokens.size(), false);

    QList<srtrow::srt_row> rows;
    rows.reserve(static_cast<qsizetype>(cues.size()));
    for (size_t i = 0; i < cues.size(); ++i) {
        // The padding may not run into the next cue: an end of 16000 becomes 20800, but is cut to
        // 18000 if the next cue starts there.
        double end = cues[i].end + PaddingSamples;
        if (i + 1 < cues.size())
            end = std::min(end, cues[i + 1].start);
        // A next cue that starts before this one would give an end before the start.
        end = std::max(end, cues[i].start);
        srtrow::srt_row row;
        row.row = static_cast<int>(i);
        row.start = sample_to_srt_time(cues[i].start);
        row.end = sample_to_srt_time(end);
        row.text = std::move(cues[i].text);
        rows.append(std::move(row));
    }
    return rows;
}

SrtUtilsTool::Result SrtUtilsTool::get_srt_path(const QString &words_path, const QString &txt_path,
                                                const QString &output_srt_path, int duanmaxcount, bool align_state,
                                                const QString &align_text_file) const
{
    const int limit = duanmaxcount > 5 ? duanmaxcount : 80;
    QString error;
    // Holds error by reference, so the reason must be set before the call.
    const auto failed = [&error] { return Result{false, QStringLiteral("对齐字幕失败：\n") + error}; };

    dev_log(QStringLiteral("提取txt_path ") + txt_path);
    std::optional<QString> text = utool::read_utf8_file(txt_path, &error, utool::Bom::Keep);
    if (!text)
        return failed();
    // The CR LF pair goes first so that it becomes one space; replacing CR and LF singly would
    // leave two.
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
    // The size check catches what the wrapping brackets would hide: an empty file parses as []
    // with size 0, and "1,2" as an array of size 2.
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
                .arg(textlines::code_point_count(*text))
                .arg(words.toArray().size()));
    const std::optional<std::vector<AlignedToken>> aligned =
        wordalign::align_text_and_json(*text, words.toArray(), &error);
    if (!aligned)
        return failed();
    const QList<srtrow::srt_row> cues = generate_srt(*aligned, limit);

    QString path = output_srt_path;
    // The correction gets the output path and returns the path to report, so the file is not
    // written here in that case.
    if (align_state) {
        const ScriptCorrectResult fixed = utils_align_srt.fix_subtitles(cues, align_text_file, output_srt_path);
        if (!fixed.ok) {
            error = fixed.error;
            return failed();
        }
        path = fixed.path;
    } else {
        const srtfile::WriteResult written =
            srtfile::write_bytes(output_srt_path, srtexport::build_crlf_utf8(cues, QStringLiteral("srt"), QString()));
        if (!written.ok) {
            error = QStringLiteral("%1: %2").arg(output_srt_path, written.error);
            return failed();
        }
    }
    dev_log(QStringLiteral("字幕生成完毕，共 %1 句！").arg(cues.size()));
    dev_log(QStringLiteral("保存路径： ") + path);
    return {true, path};
}
