#pragma once

#include <QList>

#include <optional>

// Which subtitle row plays at a position of the audio. Built once from the rows' spans (in
// milliseconds, both ends included, in list order); a lookup is a binary search, so it can run
// on every position report of a player. Where spans overlap the row earlier in the list wins;
// a span that ends before it starts covers nothing.
class RowTimeline final {
public:
    struct Span {
        qint64 start = 0;
        qint64 end = 0;
        int row = 0;
    };

    explicit RowTimeline(const QList<Span> &spans = {});

    // The row of the first span (in list order) with start <= position <= end, if any.
    std::optional<int> row_at(qint64 position) const;

    bool isEmpty() const { return m_spans.isEmpty(); }
    const QList<Span> &spans() const { return m_spans; }

private:
    // Consecutive pieces of the time line: from `from` up to the next piece's `from`, the span at
    // `owner` (an index into m_spans) plays, or none when owner is -1.
    struct Piece {
        qint64 from = 0;
        int owner = -1;
    };
    QList<Span> m_spans;
    QList<Piece> m_pieces;
};
