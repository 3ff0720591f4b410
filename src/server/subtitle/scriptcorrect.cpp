#include "server/subtitle/scriptcorrect.h"

#include "server/subtitle/sequencematcher.h"
#include "utils/devlog.h"
#include "utils/subtitle/srtfile.h"
#include "utils/subtitle/subtitleutil.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>

const SrtAlignUtilsTool utils_align_srt;

namespace {

bool is_strip_space(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 || c == 0x1680
           || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F
           || c == 0x3000;
}

QString strip(const QString &s)
{
    const std::u32string u = s.toStdU32String();
    size_t b = 0, e = u.size();
    while (b < e && is_strip_space(u[b]))
        ++b;
    while (e > b && is_strip_space(u[e - 1]))
        --e;
    return QString::fromStdU32String(u.substr(b, e - b));
}

struct Position {
    size_t block, line, slot;
};

struct WorkBlock {
    bool raw = false;
    QString rawText, index, timestamp;
    std::vector<std::vector<QString>> line_chars;
};

}  // namespace

bool SrtAlignUtilsTool::is_ignored(char32_t c)
{
    if (c >= 0x4E00 && c <= 0x9FFF)  // ideographs, most of a Chinese text
        return false;
    static const std::u32string marks = U"，。！？；：“”‘’（）【】《》、—…·～";
    return is_strip_space(c) || (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60)
           || (c >= 0x7B && c <= 0x7E) || marks.find(c) != std::u32string::npos;
}

QString SrtAlignUtilsTool::clean_punctuation(const QString &text)
{
    std::u32string out;
    for (char32_t c : text.toStdU32String())
        if (!is_ignored(c))
            out.push_back(c);
    return QString::fromStdU32String(out);
}

std::vector<SrtAlignUtilsTool::ParsedBlock> SrtAlignUtilsTool::parse_srt(const QStringList &srt_list)
{
    std::vector<ParsedBlock> out;
    for (const QString &block : srt_list) {
        const QString stripped = strip(block);
        if (stripped.isEmpty())
            continue;
        const QStringList lines = subtitleutil::split_lines(stripped);
        ParsedBlock p;
        if (lines.size() >= 3) {
            p.index = lines[0];
            p.timestamp = lines[1];
            p.text_lines = lines.mid(2);
        } else {
            qsizetype n = block.size();
            while (n > 0 && (block[n - 1] == u'\r' || block[n - 1] == u'\n'))
                --n;
            p.raw = true;
            p.rawText = block.left(n);
        }
        out.push_back(p);
    }
    return out;
}

ScriptCorrectResult SrtAlignUtilsTool::fix_subtitles(const QStringList &srt_list, const QString &script_path,
                                                     const QString &output_path) const
{
    ScriptCorrectResult result;
    QFile file(script_path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("%1: %2").arg(script_path, file.errorString());
        return result;
    }
    QStringDecoder utf8(QStringConverter::Utf8);  // skips a byte-order mark
    const QString script = utf8.decode(file.readAll());
    if (utf8.hasError()) {
        result.error = QStringLiteral("%1: not valid UTF-8").arg(script_path);
        return result;
    }
    const std::u32string cleanScript = clean_punctuation(script).toStdU32String();

    std::vector<WorkBlock> work;
    std::vector<int> subtitleSide;
    std::vector<Position> positions;
    for (const ParsedBlock &p : parse_srt(srt_list)) {
        WorkBlock w;
        w.raw = p.raw;
        w.rawText = p.rawText;
        w.index = p.index;
        w.timestamp = p.timestamp;
        for (const QString &line : p.text_lines) {
            std::vector<QString> cells;
            for (char32_t c : line.toStdU32String()) {
                if (!is_ignored(c)) {
                    subtitleSide.push_back(static_cast<int>(c));
                    positions.push_back({work.size(), w.line_chars.size(), cells.size()});
                }
                cells.push_back(QString::fromUcs4(&c, 1));
            }
            w.line_chars.push_back(std::move(cells));
        }
        work.push_back(std::move(w));
    }

    const std::vector<int> scriptSide(cleanScript.begin(), cleanScript.end());
    const auto slotAt = [&](int i) -> QString & {
        const Position &p = positions[static_cast<size_t>(i)];
        return work[p.block].line_chars[p.line][p.slot];
    };
    const auto scriptText = [&](int from, int to) {
        return QString::fromStdU32String(cleanScript.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
    };

    const SequenceMatcher matcher(subtitleSide, scriptSide, false);
    for (const SequenceMatcher::Opcode &op : matcher.get_opcodes()) {
        if (op.tag != SequenceMatcher::Tag::Replace)
            continue;
        const int n = op.i2 - op.i1;
        const int m = op.j2 - op.j1;
        if (n == m) {
            for (int k = 0; k < n; ++k) {
                const QString wanted = scriptText(op.j1 + k, op.j1 + k + 1);
                QString &slot = slotAt(op.i1 + k);
                if (slot != wanted) {
                    slot = wanted;
                    ++result.corrections;
                }
            }
        } else if (std::abs(n - m) <= 3 && std::max(n, m) <= 8) {
            const int c = std::min(n, m);
            for (int k = 0; k < c - 1; ++k)
                slotAt(op.i1 + k) = scriptText(op.j1 + k, op.j1 + k + 1);
            slotAt(op.i1 + c - 1) = scriptText(op.j1 + c - 1, op.j2);
            for (int k = op.i1 + c; k < op.i2; ++k)
                slotAt(k).clear();
            ++result.corrections;
        }
    }

    QStringList rebuilt;
    for (const WorkBlock &w : work) {
        if (w.raw) {
            rebuilt.append(w.rawText);
            continue;
        }
        QStringList lines{w.index, w.timestamp};
        for (const std::vector<QString> &cells : w.line_chars) {
            QString line;
            for (const QString &s : cells)
                line += s;
            lines.append(line);
        }
        rebuilt.append(lines.join(u'\n'));
    }
    const srtfile::WriteResult written =
        srtfile::write_text_crlf(output_path, rebuilt.join(QLatin1String("\n\n")) + u'\n');
    if (!written.ok) {
        result.error = QStringLiteral("%1: %2").arg(output_path, written.error);
        return result;
    }
    dev_log(QStringLiteral("修复完成！共修正 %1 处差异。").arg(result.corrections));
    dev_log(QStringLiteral("输出文件已保存至: ") + output_path);
    result.ok = true;
    result.path = output_path;
    return result;
}
