#include "server/subtitle/sequencematcher.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace {

// Ranges narrower than this on either side, and steps below the minimum, are scanned.
constexpr int MinSampledRange = 64;
constexpr int MinStep = 8;
constexpr int FirstStep = 512;

}  // namespace

SequenceMatcher::SequenceMatcher(std::vector<int> a, std::vector<int> b, bool autojunk, Search search)
    : m_a(std::move(a)), m_b(std::move(b)), m_sampled(search == Search::Sampled)
{
    if (m_b.empty())
        return;
    const auto [lo, hi] = std::minmax_element(m_b.begin(), m_b.end());
    m_minElement = *lo;
    m_slot.assign(static_cast<size_t>(static_cast<long>(*hi) - *lo) + 1, -1);
    for (int j = 0; j < static_cast<int>(m_b.size()); ++j) {
        int &slot = m_slot[static_cast<size_t>(static_cast<long>(m_b[j]) - m_minElement)];
        if (slot < 0) {
            slot = static_cast<int>(m_b2j.size());
            m_b2j.emplace_back();
        }
        m_b2j[static_cast<size_t>(slot)].push_back(j);
    }
    const int n = static_cast<int>(m_b.size());
    if (autojunk && n >= 200) {
        const size_t ntest = static_cast<size_t>(n / 100 + 1);
        for (auto &idxs : m_b2j) {
            if (idxs.size() > ntest) {
                idxs.clear();
                // Popular elements only widen runs, which sampling does not model.
                m_sampled = false;
            }
        }
    }
    if (m_b2j.size() >= (1u << 21))
        m_sampled = false;
    if (m_sampled && n >= MinSampledRange) {
        m_triples.reserve(static_cast<size_t>(n - 2));
        for (int j = 0; j + 3 <= n; ++j)
            m_triples.emplace_back(triple_key(m_b, j), j);
        std::sort(m_triples.begin(), m_triples.end());
    }
}

long SequenceMatcher::slot_of(int element) const
{
    const long off = static_cast<long>(element) - m_minElement;
    if (off < 0 || off >= static_cast<long>(m_slot.size()))
        return -1;
    return m_slot[static_cast<size_t>(off)];
}

long SequenceMatcher::triple_key(const std::vector<int> &seq, int at) const
{
    // Slots are fewer than 2^21 (code points), so three fit one key exactly.
    long key = 0;
    for (int k = 0; k < 3; ++k) {
        const long slot = slot_of(seq[static_cast<size_t>(at + k)]);
        if (slot < 0)
            return -1;
        key = (key << 21) | slot;
    }
    return key;
}

const std::vector<int> &SequenceMatcher::positions(int element) const
{
    static const std::vector<int> none;
    const long off = static_cast<long>(element) - m_minElement;
    if (off < 0 || off >= static_cast<long>(m_slot.size()))
        return none;
    const int slot = m_slot[static_cast<size_t>(off)];
    return slot < 0 ? none : m_b2j[static_cast<size_t>(slot)];
}

// Without popular elements the reference search gives the longest maximal run of equal
// elements in the range, the first by (start in a, start in b). Seeding runs only where the
// three elements at alo, alo + step, ... of a stand in b, and widening each seed to its
// full run, finds every run of step + 2 elements or more: one of those positions lies in
// its first step elements. When the longest found, M, is that long it is the answer;
// otherwise M is a lower bound, and a second pass with step M - 2 finds the answer.
SequenceMatcher::Match SequenceMatcher::find_longest_match(int alo, int ahi, int blo, int bhi) const
{
    if (!m_sampled || ahi - alo < MinSampledRange || bhi - blo < MinSampledRange)
        return scan_longest_match(alo, ahi, blo, bhi);
    for (int step = std::min(FirstStep, (ahi - alo) / 2); step >= MinStep; step /= 8) {
        const Match m = sampled_longest_match(alo, ahi, blo, bhi, step);
        if (m.size >= step + 2)
            return m;
        if (m.size >= MinStep + 2)
            return sampled_longest_match(alo, ahi, blo, bhi, m.size - 2);
    }
    return scan_longest_match(alo, ahi, blo, bhi);
}

SequenceMatcher::Match SequenceMatcher::sampled_longest_match(int alo, int ahi, int blo, int bhi, int step) const
{
    Match best{alo, blo, 0};
    for (int p = alo; p + 3 <= ahi; p += step) {
        const long key = triple_key(m_a, p);
        if (key < 0)
            continue;
        auto it = std::lower_bound(m_triples.begin(), m_triples.end(), std::pair<long, int>(key, blo));
        for (; it != m_triples.end() && it->first == key && it->second + 3 <= bhi; ++it) {
            int i0 = p, j0 = it->second;
            while (i0 > alo && j0 > blo && m_a[static_cast<size_t>(i0 - 1)] == m_b[static_cast<size_t>(j0 - 1)]
                   && p - i0 < step) {
                --i0;
                --j0;
            }
            // A run reaching back over the previous seed position was found from there.
            if (p - i0 >= step)
                continue;
            int e = p + 3, f = it->second + 3;
            while (e < ahi && f < bhi && m_a[static_cast<size_t>(e)] == m_b[static_cast<size_t>(f)]) {
                ++e;
                ++f;
            }
            const int size = e - i0;
            if (size > best.size || (size == best.size && (i0 < best.a || (i0 == best.a && j0 < best.b))))
                best = {i0, j0, size};
        }
    }
    return best;
}

SequenceMatcher::Match SequenceMatcher::scan_longest_match(int alo, int ahi, int blo, int bhi) const
{
    int besti = alo, bestj = blo, bestsize = 0;
    // Run lengths ending at (i - 1, j) for the previous row, as (j, length), ascending in j.
    // Only positions inside [blo, bhi) are visited: the same runs as a full scan, found in
    // the same order, at the cost of the positions in range.
    std::vector<std::pair<int, int>> prev, cur;
    for (int i = alo; i < ahi; ++i) {
        cur.clear();
        const std::vector<int> &js = positions(m_a[static_cast<size_t>(i)]);
        auto it = std::lower_bound(js.begin(), js.end(), blo);
        size_t p = 0;
        for (; it != js.end() && *it < bhi; ++it) {
            const int j = *it;
            while (p < prev.size() && prev[p].first < j - 1)
                ++p;
            const int k = (p < prev.size() && prev[p].first == j - 1 ? prev[p].second : 0) + 1;
            cur.emplace_back(j, k);
            if (k > bestsize) {
                besti = i - k + 1;
                bestj = j - k + 1;
                bestsize = k;
            }
        }
        std::swap(prev, cur);
    }
    while (besti > alo && bestj > blo && m_a[besti - 1] == m_b[bestj - 1]) {
        --besti;
        --bestj;
        ++bestsize;
    }
    while (besti + bestsize < ahi && bestj + bestsize < bhi
           && m_a[besti + bestsize] == m_b[bestj + bestsize])
        ++bestsize;
    return {besti, bestj, bestsize};
}

std::vector<SequenceMatcher::Match> SequenceMatcher::get_matching_blocks() const
{
    const int la = static_cast<int>(m_a.size());
    const int lb = static_cast<int>(m_b.size());
    struct Range { int alo, ahi, blo, bhi; };
    std::vector<Range> queue{{0, la, 0, lb}};
    std::vector<Match> blocks;
    while (!queue.empty()) {
        const Range r = queue.back();
        queue.pop_back();
        const Match m = find_longest_match(r.alo, r.ahi, r.blo, r.bhi);
        if (m.size == 0)
            continue;
        blocks.push_back(m);
        if (r.alo < m.a && r.blo < m.b)
            queue.push_back({r.alo, m.a, r.blo, m.b});
        if (m.a + m.size < r.ahi && m.b + m.size < r.bhi)
            queue.push_back({m.a + m.size, r.ahi, m.b + m.size, r.bhi});
    }
    std::sort(blocks.begin(), blocks.end(), [](const Match &x, const Match &y) {
        return std::tie(x.a, x.b, x.size) < std::tie(y.a, y.b, y.size);
    });
    std::vector<Match> merged;
    Match run{0, 0, 0};
    for (const Match &m : blocks) {
        if (run.a + run.size == m.a && run.b + run.size == m.b) {
            run.size += m.size;
        } else {
            if (run.size)
                merged.push_back(run);
            run = m;
        }
    }
    if (run.size)
        merged.push_back(run);
    merged.push_back({la, lb, 0});
    return merged;
}

std::vector<SequenceMatcher::Opcode> SequenceMatcher::get_opcodes() const
{
    std::vector<Opcode> ops;
    int i = 0, j = 0;
    for (const Match &m : get_matching_blocks()) {
        if (i < m.a && j < m.b)
            ops.push_back({Tag::Replace, i, m.a, j, m.b});
        else if (i < m.a)
            ops.push_back({Tag::Delete, i, m.a, j, m.b});
        else if (j < m.b)
            ops.push_back({Tag::Insert, i, m.a, j, m.b});
        if (m.size)
            ops.push_back({Tag::Equal, m.a, m.a + m.size, m.b, m.b + m.size});
        i = m.a + m.size;
        j = m.b + m.size;
    }
    return ops;
}

const char *SequenceMatcher::tagName(Tag tag)
{
    switch (tag) {
    case Tag::Equal: return "equal";
    case Tag::Replace: return "replace";
    case Tag::Delete: return "delete";
    case Tag::Insert: return "insert";
    }
    return "";
}
