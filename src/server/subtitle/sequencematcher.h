#pragma once

#include <vector>

// Longest-matching-block comparison of two sequences (Ratcliff/Obershelp), giving the
// same blocks and operations as the reference library's matcher without a junk predicate.
// Elements are integers; callers map their characters or tokens to ids.
class SequenceMatcher final {
public:
    struct Match {
        int a = 0;
        int b = 0;
        int size = 0;
        bool operator==(const Match &) const = default;
    };
    enum class Tag { Equal, Replace, Delete, Insert };
    struct Opcode {
        Tag tag;
        int i1, i2, j1, j2;
        bool operator==(const Opcode &) const = default;
    };

    // How the longest match of a range is searched. Both give the same match.
    enum class Search {
        Sampled,  // large ranges: only every step-th element of a seeds a run (see the .cpp)
        Scan,     // every element of a, as the reference library does
    };

    // autojunk: with 200 elements or more in b, an element occurring more than
    // len(b) / 100 + 1 times never seeds a match (it can still extend one).
    SequenceMatcher(std::vector<int> a, std::vector<int> b, bool autojunk, Search search = Search::Sampled);

    Match find_longest_match(int alo, int ahi, int blo, int bhi) const;
    std::vector<Match> get_matching_blocks() const;
    std::vector<Opcode> get_opcodes() const;

    static const char *tagName(Tag tag);

private:
    const std::vector<int> &positions(int element) const;
    Match scan_longest_match(int alo, int ahi, int blo, int bhi) const;
    Match sampled_longest_match(int alo, int ahi, int blo, int bhi, int step) const;
    long slot_of(int element) const;
    long triple_key(const std::vector<int> &seq, int at) const;  // -1 when an element is not in b

    std::vector<int> m_a;
    std::vector<int> m_b;
    // Positions in b of each element value, ascending; popular elements have none.
    std::vector<std::vector<int>> m_b2j;
    std::vector<int> m_slot;  // element - m_minElement -> index into m_b2j, or -1
    int m_minElement = 0;
    bool m_sampled = false;  // Search::Sampled and no element popular
    // (key of b[j..j+3), j) for every j, sorted: where each triple of elements starts in b.
    std::vector<std::pair<long, int>> m_triples;
};
