#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

class QTableWidget;
struct srt_row;

// Bookkeeping of one translation run of the subtitle table: which worker runs it, which grid
// rows it asked for, and which of them got a translation. Every step is constant time, so a
// run of thousands of rows costs nothing per result beyond the result itself.
class TranslationJob final {
public:
    enum class Worker { None, Online, Local };

    // `rows`: the grid rows the run translates, `needed`: those of them with a source text,
    // which must come back translated for the run to count as complete.
    void begin(Worker worker, const QList<int> &rows, const QList<int> &needed, int grid_rows);
    void end();

    Worker worker() const { return m_worker; }
    bool active() const { return m_worker != Worker::None; }
    // Identifies the run, so that a deferred step can tell whether its run is still the one.
    int serial() const { return m_serial; }

    bool asked(int row) const;
    // A translation for `row` arrived; an empty one does not complete the row.
    void delivered(int row, bool has_text);
    // Rows with a source text still without a translation.
    int missing() const { return m_missing; }

    // Lays one answered batch ({row, translation} records) into the grid's `column` and into
    // `rows`, taking only rows this run asked for, with the grid's signals held. The last row
    // written, or -1.
    int take_batch(const QVariantList &result, QTableWidget &table, int column, QList<srt_row> &rows);

    // The table row an answer names: a whole number inside a table of `rows`, else nothing.
    static std::optional<int> table_row(const QVariant &value, int rows);
    // The busy overlay's text at `percent`: "正在翻译:37.5%".
    static QString progress_text(double percent);

private:
    Worker m_worker = Worker::None;
    int m_serial = 0;
    std::vector<char> m_asked;
    std::vector<char> m_done;
    int m_missing = 0;
};
