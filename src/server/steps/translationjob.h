#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

// Bookkeeping of one translation run: which grid rows it asked for, with which source texts,
// and which of them got a translation. Every step is constant time, so a run of thousands of
// rows costs nothing per result beyond the result itself.
class TranslationJob final {
public:
    struct Answer {
        int row = 0;
        QString translation;
    };

    // `rows`: the grid rows the run translates with their source texts; those with a source text
    // must come back translated for the run to count as complete. A row without one is not sent:
    // it keeps its empty translation and counts as answered from the start.
    void begin(const QList<int> &rows, const QStringList &texts, int grid_rows);
    // Whether a row with this source text is sent at all.
    static bool has_source(const QString &text) { return !text.trimmed().isEmpty(); }

    bool asked(int row) const;
    // A translation for `row` arrived; an empty one does not complete the row.
    void delivered(int row, bool has_text);
    // Rows with a source text still without a translation.
    int missing() const { return m_missing; }
    // Rows that came back, empty or not, counted once each.
    int answered() const { return m_answered; }
    int sent() const { return m_sent; }

    // One streamed or local answer {row, text, translation}: the row it names when this run sent
    // that row and the echoed text is that row's (llmanswer::same_source: an answer that renumbered
    // its rows would put translations under the wrong lines), and it has a translation.
    std::optional<Answer> take_row(const QVariantMap &answer);
    // One answered batch ({row, translation} records): the rows this run asked for, in order.
    QList<Answer> take_batch(const QVariantList &result);

    // The table row an answer names: a whole number inside a table of `rows`, else nothing.
    static std::optional<int> table_row(const QVariant &value, int rows);
    // The busy overlay's text at `percent`: "正在翻译:37.5%".
    static QString progress_text(double percent);

private:
    int m_grid_rows = 0;
    std::vector<char> m_asked;
    std::vector<char> m_done;
    std::vector<char> m_answered_once;
    std::vector<QString> m_texts;
    int m_missing = 0;
    int m_answered = 0;
    int m_sent = 0;
};
