#include "component/steps/subtitleload.h"

#include "component/tables/gridrowsync.h"
#include "server/steps/subtitlesavestep.h"
#include "utils/messages/message.h"
#include "utils/subtitle/subtitlefiles.h"
#include "widgets/emptyview.h"

#include "kit/label.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QPointer>
#include <QTableWidget>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace subtitleload {

bool begin(const QString &filepath, EmptyView &empty)
{
    if (filepath.isEmpty() || !QFileInfo::exists(filepath)) {
        pageMessage(subtitlefiles::file_missing);
        return false;
    }
    empty.desc->hide();
    empty.loading->show();
    return true;
}

void shown(int count, EmptyView &empty, QWidget &grid_card, const srtfile::ReadNotes &notes)
{
    Toast(subtitlefiles::loaded_count(count, notes));
    empty.desc->hide();
    empty.loading->hide();
    empty.hide();
    grid_card.show();
}

namespace {

const char *const kReadName = "subtitle_read";

// A fill under way, named as a read of its page. Each piece is posted to the event loop, so input
// and paints come between them; the page takes no input meanwhile, as its grid is not whole.
class PieceFill final : public QObject {
public:
    PieceFill(QWidget &page, QTableWidget &grid, qsizetype count, std::function<void(qsizetype, qsizetype)> add,
              std::function<void()> done)
        : QObject(&page), m_page(&page), m_disabled(!page.testAttribute(Qt::WA_Disabled)), m_count(count),
          m_add(std::move(add)), m_done(std::move(done))
    {
        setObjectName(QLatin1String(kReadName));
        if (m_disabled)
            m_page->setEnabled(false);
        connect(grid.model(), &QAbstractItemModel::rowsRemoved, this, &PieceFill::stop);
        connect(grid.model(), &QAbstractItemModel::modelReset, this, &PieceFill::stop);
    }
    void next()
    {
        if (objectName() != QLatin1String(kReadName))
            return;
        const qsizetype end = std::min(m_count, m_next + fill_piece_rows);
        m_add(m_next, end);
        m_next = end;
        if (m_next < m_count) {
            QTimer::singleShot(0, this, &PieceFill::next);
            return;
        }
        const std::function<void()> done = m_done;
        stop();
        done();
    }
    // Ends the fill where it is (after its last piece, or dropped), the page taking input again.
    void stop()
    {
        if (objectName() != QLatin1String(kReadName))
            return;
        setObjectName(QString());
        disconnect();
        if (m_page && m_disabled)
            m_page->setEnabled(true);
        deleteLater();
    }

private:
    QPointer<QWidget> m_page;
    const bool m_disabled;
    const qsizetype m_count;
    qsizetype m_next = 0;
    std::function<void(qsizetype, qsizetype)> m_add;
    std::function<void()> m_done;
};

}  // namespace

void drop_read(QObject &context)
{
    // The read runs to its end on its thread; its watcher goes, and with it its result. A fill
    // stops before its next piece.
    for (QObject *earlier : context.findChildren<QObject *>(QLatin1String(kReadName), Qt::FindDirectChildrenOnly)) {
        if (auto *fill = dynamic_cast<PieceFill *>(earlier)) {
            fill->stop();
            continue;
        }
        earlier->setObjectName(QString());
        earlier->deleteLater();
    }
}

bool chosen_file_reads(const QString &chosen, const subtitlefiles::LoadOptions &options)
{
    // An empty file has no cue to read. What is no regular file (a FIFO, a device) is refused by
    // the reader with its own message, without being opened.
    if (QFileInfo(chosen).isFile() && QFileInfo(chosen).size() == 0) {
        pageMessage(subtitlefiles::read_failed);
        return false;
    }
    using subtitlefiles::LoadResult;
    const LoadResult readable = subtitlefiles::load_subtitle_file(chosen, options);
    if (readable.status == LoadResult::Status::UnsupportedFormat)
        ErrorToast(readable.message);
    else if (readable.status != LoadResult::Status::Ok)
        pageMessage(readable.message, readable.title);
    return readable.status == LoadResult::Status::Ok;
}

void fill_in_pieces(QWidget &page, QTableWidget &grid, qsizetype count, std::function<void(qsizetype, qsizetype)> add,
                    std::function<void()> done)
{
    // The grid then shows the page's list row for row: the first edit after reads its own row
    // alone. An edit made while the fill went on is told again once the list is whole.
    QPointer<GridRowSync> sync = &GridRowSync::of(grid);
    sync->begin_fill();
    auto piece = [sync, add = std::move(add)](qsizetype first, qsizetype end) {
        if (sync)
            sync->fill_piece([&] { add(first, end); });
    };
    auto ended = [sync, done = std::move(done)] {
        // Before the page's own end, which may still ask for every row to be read.
        const GridRowSync::Cell edited = sync ? sync->end_fill() : GridRowSync::Cell{};
        done();
        if (!sync)
            return;
        auto *table = static_cast<QTableWidget *>(sync->parent());  // the tracker lives in its table
        if (QTableWidgetItem *cell = table->item(edited.row, edited.column))
            emit table->itemChanged(cell);
    };
    if (count <= fill_piece_rows) {
        piece(0, count);
        ended();
        return;
    }
    (new PieceFill(page, grid, count, std::move(piece), std::move(ended)))->next();
}

namespace {

// fill_rows_in_pieces, `lay` (if any) run over each row of the page's copy.
void fill_copies_in_pieces(QWidget &page, QTableWidget &grid, const QList<srtrow::srt_row> &rows,
                           SubtitleSaveStep *step, std::function<void(srtrow::srt_row &)> lay,
                           std::function<void(qsizetype, qsizetype)> add, std::function<void(QList<srtrow::srt_row>)> done)
{
    if (rows.size() <= fill_piece_rows) {
        fill_in_pieces(page, grid, rows.size(), std::move(add), [rows, lay = std::move(lay), done = std::move(done)] {
            QList<srtrow::srt_row> own = rows;
            if (lay)
                std::for_each(own.begin(), own.end(), lay);
            done(std::move(own));
        });
        return;
    }
    // Copied into new memory, a film's list takes tens of milliseconds: long for an edit to wait,
    // short beside the fill.
    struct Copies {
        QList<srtrow::srt_row> own;
        QList<QList<srtrow::srt_row>> spares;
    };
    auto copies = std::make_shared<Copies>();
    QFuture<void> copying = QtConcurrent::run([rows, copies, lay = std::move(lay)] {
        copies->own = QList<srtrow::srt_row>(rows.cbegin(), rows.cend());
        if (lay)
            std::for_each(copies->own.begin(), copies->own.end(), lay);
        // Equal to the page's list, the first copies laid over them only read it.
        for (qsizetype i = 0; i < SubtitleSaveStep::kSpares; ++i)
            copies->spares.append(QList<srtrow::srt_row>(copies->own.cbegin(), copies->own.cend()));
    });
    QPointer<SubtitleSaveStep> kept = step;
    fill_in_pieces(page, grid, rows.size(), std::move(add), [copying, copies, kept, done = std::move(done)]() mutable {
        copying.waitForFinished();
        if (kept)
            kept->keep_spares(std::exchange(copies->spares, {}));
        done(std::exchange(copies->own, {}));
    });
}

}  // namespace

void fill_rows_in_pieces(QWidget &page, QTableWidget &grid, const QList<srtrow::srt_row> &rows, SubtitleSaveStep *step,
                         std::function<void(qsizetype, qsizetype)> add, std::function<void(QList<srtrow::srt_row>)> done)
{
    fill_copies_in_pieces(page, grid, rows, step, nullptr, std::move(add), std::move(done));
}

void fill_shown_rows_in_pieces(QWidget &page, QTableWidget &grid, QList<srtrow::srt_row> &list, SubtitleSaveStep *step,
                               std::function<void(srtrow::srt_row &)> lay, std::function<void(qsizetype, qsizetype)> add,
                               std::function<void()> done, int read_ahead_columns)
{
    // `list` is the page's: the fill, a child of the page, ends before it goes.
    const QList<srtrow::srt_row> rows = list;
    QPointer<QTableWidget> table = &grid;
    fill_copies_in_pieces(
        page, grid, rows, step, std::move(lay), std::move(add),
        [&list, rows, table, done = std::move(done), read_ahead_columns](QList<srtrow::srt_row> own) {
            // A list changed while the fill went on no longer shares the rows shown.
            const bool shown = list.isSharedWith(rows);
            if (shown)
                list = std::move(own);
            if (table) {
                GridRowSync &sync = GridRowSync::of(*table);
                if (!shown || !sync.in_step())
                    sync.invalidate(read_ahead_columns);
            }
            done();
        });
}

void read_in_background(QObject &context, std::function<subtitlefiles::LoadResult()> read,
                        std::function<void(const subtitlefiles::LoadResult &)> done)
{
    drop_read(context);
    auto *watcher = new QFutureWatcher<subtitlefiles::LoadResult>(&context);
    watcher->setObjectName(QLatin1String(kReadName));
    QObject::connect(watcher, &QFutureWatcherBase::finished, &context, [watcher, done = std::move(done)] {
        const bool current = watcher->objectName() == QLatin1String(kReadName);
        watcher->setObjectName(QString());
        watcher->deleteLater();
        if (current)
            done(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run([read = std::move(read)] {
        static ReadHooks none;
        Seam<ReadHooks>::get(none).starting();
        return read();
    }));
}

bool reading(const QObject &context)
{
    return context.findChild<QObject *>(QLatin1String(kReadName), Qt::FindDirectChildrenOnly) != nullptr;
}

void failed(const QString &why, EmptyView &empty)
{
    empty.loading->hide();
    empty.desc->setText(why);
    empty.desc->show();
    empty.show();
}

}  // namespace subtitleload
