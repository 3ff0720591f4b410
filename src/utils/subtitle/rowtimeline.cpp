/*
 * Flattens possibly overlapping spans into sorted pieces with one owner each, so that a lookup
 * needs a single binary search. Spans 0-10 and 5-20, in that order, become pieces from 0 (first
 * span), from 11 (second) and from 21 (none).
 */
#include "utils/subtitle/rowtimeline.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <vector>

RowTimeline::RowTimeline(const QList<Span> &spans) : m_spans(spans)
{
    // Sweep the span edges in time order, keeping the open spans by list position; the earliest
    // open one owns the time up to the next edge. A span covers [start, end + 1) in whole ms.
    struct Edge {
        qint64 at;
        int index;
        bool opens;
    };
    std::vector<Edge> edges;
    edges.reserve(size_t(spans.size()) * 2);
    for (int i = 0; i < spans.size(); ++i) {
        if (spans[i].end < spans[i].start)
            continue;
        edges.push_back({spans[i].start, i, true});
        edges.push_back({spans[i].end + 1, i, false});
    }
    std::sort(edges.begin(), edges.end(), [](const Edge &a, const Edge &b) { return a.at < b.at; });

    std::priority_queue<int, std::vector<int>, std::greater<>> open;
    std::vector<bool> closed(size_t(spans.size()), false);
    for (size_t e = 0; e < edges.size();) {
        const qint64 at = edges[e].at;
        // Edges sharing a time are all applied before an owner is picked, so their order after the
        // sort does not matter.
        for (; e < edges.size() && edges[e].at == at; ++e) {
            if (edges[e].opens)
                open.push(edges[e].index);
            else
                closed[size_t(edges[e].index)] = true;
        }
        // The queue can only drop its top, so a closed span stays inside until it surfaces here.
        while (!open.empty() && closed[size_t(open.top())])
            open.pop();
        const int owner = open.empty() ? -1 : open.top();
        if (m_pieces.isEmpty() || m_pieces.last().owner != owner)
            m_pieces.append({at, owner});
    }
}

std::optional<int> RowTimeline::row_at(qint64 position) const
{
    // Finds the first piece starting after the position; the one before it holds the position.
    const auto after = std::upper_bound(m_pieces.cbegin(), m_pieces.cend(), position,
                                        [](qint64 pos, const Piece &piece) { return pos < piece.from; });
    if (after == m_pieces.cbegin())
        return std::nullopt;
    const int owner = std::prev(after)->owner;
    if (owner < 0)
        return std::nullopt;
    return m_spans[owner].row;
}
