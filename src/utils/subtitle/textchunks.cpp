/*
 * Cuts a long text into chunks of even size and remembers what lay between them, so processed
 * chunks can be joined again. The entry function settles how many chunks are needed and how full
 * each should be, then a one-use splitter walks the text line by line. Lines become pieces, and a
 * full set of pieces is closed into a chunk with its position in the text. Separators are read
 * from those positions once every chunk is closed.
 */
#include "utils/subtitle/textchunks.h"

#include <QChar>
#include <QList>

#include <algorithm>
#include <utility>

namespace textchunks {

namespace {

// Lengths and cuts count code points, so a character outside the basic plane is one character.
class Splitter {
public:
    Splitter(const QString &trimmed, qsizetype count, qsizetype target)
        : m_cps(trimmed.toUcs4()), m_count(count), m_target(target)
    {
    }

    TextChunks run()
    {
        const qsizetype total = m_cps.size();
        qsizetype line_start = 0;
        // The last line ends at total, which puts line_start at total + 1 and ends the loop.
        while (line_start <= total) {
            qsizetype line_end = line_start;
            while (line_end < total && m_cps[line_end] != '\n')
                ++line_end;
            _add_line(line_start, line_end);
            line_start = line_end + 1;
        }
        if (!m_pieces.isEmpty())
            _close();
        // A separator needs the end of one span and the start of the next, so there is one fewer
        // than there are chunks.
        for (qsizetype i = 0; i + 1 < m_spans.size(); ++i)
            m_out.separators << _text(m_spans[i].second, m_spans[i + 1].first);
        return m_out;
    }

private:
    struct Piece {
        qsizetype start;
        qsizetype end;
    };

    // Spreads one line over as many chunks as it needs. With target 5, fill 3 and a line of 8, it
    // takes 2 and closes, takes 5 and closes, then leaves 1 in the open chunk. A blank line never
    // enters the loop and so adds no piece.
    void _add_line(qsizetype rest, qsizetype line_end)
    {
        while (rest < line_end) {
            const qsizetype room = std::max<qsizetype>(0, m_target - m_fill);
            if (line_end - rest <= room) {
                m_pieces.append({rest, line_end});
                m_fill += line_end - rest;
                rest = line_end;
            } else {
                m_pieces.append({rest, rest + room});
                m_fill += room;
                rest += room;
                _close();
            }
        }
        // A chunk that fills exactly at a line's end closes here; the last planned one is left
        // open for run().
        if (m_fill >= m_target && m_closed < m_count - 1 && !m_pieces.isEmpty())
            _close();
    }

    void _close()
    {
        QStringList parts;
        for (const Piece &piece : std::as_const(m_pieces))
            parts << _text(piece.start, piece.end);
        // Pieces are joined by one line feed, so blank lines inside a chunk are not restored by
        // TextChunks::join.
        const QString chunk = parts.join(QLatin1Char('\n')).trimmed();
        // Where the trimmed chunk lies in the text: between its pieces there is only line feeds
        // and blank lines, so skipping white space from either end finds its first and last character.
        qsizetype start = m_pieces.first().start;
        qsizetype end = m_pieces.last().end;
        // A chunk of nothing but white space gets an empty span, which leaves that white space to
        // the separator after it.
        if (chunk.isEmpty()) {
            end = start;
        } else {
            while (start < end && QChar::isSpace(m_cps[start]))
                ++start;
            while (end > start && QChar::isSpace(m_cps[end - 1]))
                --end;
        }
        m_out.chunks << chunk;
        m_spans.append({start, end});
        m_pieces.clear();
        m_fill = 0;
        ++m_closed;
    }

    QString _text(qsizetype from, qsizetype to) const
    {
        return QString::fromUcs4(reinterpret_cast<const char32_t *>(m_cps.constData() + from), to - from);
    }

    const QList<uint> m_cps;
    const qsizetype m_count;
    const qsizetype m_target;
    QList<Piece> m_pieces;
    qsizetype m_fill = 0;
    qsizetype m_closed = 0;
    QList<std::pair<qsizetype, qsizetype>> m_spans;
    TextChunks m_out;
};

}  // namespace

QString TextChunks::join(const QStringList &texts) const
{
    QString out;
    for (qsizetype i = 0; i < chunks.size(); ++i) {
        // value() gives an empty string when there is no such separator. Texts beyond the number
        // of chunks are ignored.
        if (i > 0)
            out += separators.value(i - 1);
        out += i < texts.size() ? texts[i] : chunks[i];
    }
    return out;
}

TextChunks split_text_into_chunks(const QString &text, int max_chars)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const qsizetype total = trimmed.toUcs4().size();
    // A limit below 1 becomes 1, which also keeps the divisions below from dividing by zero.
    const qsizetype limit = std::max(1, max_chars);
    if (total <= limit)
        return {{trimmed}, {}};
    // Both divisions round up. 4000 characters with a limit of 1800 give count 3 and target 1334,
    // so the chunks come out near 1334 each instead of 1800, 1800 and 400. Since count * target
    // covers the total, the last chunk cannot overflow.
    const qsizetype count = (total + limit - 1) / limit;
    const qsizetype target = (total + count - 1) / count;
    return Splitter(trimmed, count, target).run();
}

}  // namespace textchunks
