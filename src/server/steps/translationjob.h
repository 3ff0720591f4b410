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

    // `rows`: the grid rows the run translates with the texts they were sent with; those with a
    // source text must come back translated for the run to count as complete.
    void begin(const QList<int> &rows, const QStringList &texts, int grid_rows);

    bool asked(int row) const;
    // A translation for `row` arrived; an empty one does not complete the row.
    void delivered(int row, bool has_text);
    // Rows with a source text still without a translation.
    int missing() const { return m_missing; }
    // Rows that came back, empty or not, counted once each.
    int answered() const { return m_answered; }
    int sent() const { return m_sent; }

    // One streamed or local answer {row, text, translation}: the row it names when this run sent
    // that row and the echoed text is that row's (an answer that renumbered its rows would put
    // translations under the wrong lines), and it has a translation.
    std::optional<Answer> take_row(const QVariantMap &answer);
    // An echo of a source text: equal but for white space, punctuation and case, which a model
    // may normalise.
    static bool same_source(const QString &echo, const QString &source);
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
