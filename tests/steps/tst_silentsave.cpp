// The silent save of every editor that has one: an edit is written off the user-interface thread
// and "更新已保存" follows only a write that succeeded; a failed write says so instead.
#include "component/asrviewfixture.h"
#include "component/dubviewfixture.h"
#include "component/subtitletable/subtitletable.h"
#include "component/subtitletablefixture.h"
#include "component/videoviewfixture.h"
#include "component/tables/dubtablewidget.h"
#include "component/tables/dubactiongroupwidget.h"
#include "component/tables/actiongroupwidget.h"
#include "component/tables/gridrowsync.h"
#include "component/tables/subtablewidget.h"
#include "component/panels/dubpanel.h"
#include "component/steps/answergrid.h"
#include "component/steps/dubrunpresenter.h"
#include "component/steps/subtitleload.h"
#include "support/savewait.h"
#include "support/splitanswer.h"
#include "utils/messages/dialogrunner.h"

#include "kit/checkbox.h"
#include "kit/infobar.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

const QString kSaved = QStringLiteral("更新已保存");
const QString kEdit = QStringLiteral("改过的一句");

// One editor opened on a two-row draft: how an edit of it is made, the file the edit is saved to,
// and the window its notices appear on.
struct Opened {
    std::shared_ptr<void> keep;  // the window, then the editor (which goes first), alive for the test
    std::function<void()> edit;
    QString target;
    const SubtitleSaveStep *saves = nullptr;
    QWidget *window = nullptr;
    // The grid, its source-text column, its row actions (the bar placed on a row, then its
    // button), and the page's full text where it keeps one.
    QTableWidget *grid = nullptr;
    int textColumn = 0;
    std::function<void(int)> split;
    std::function<void(int)> remove;
    std::function<QString()> fullText;
    // Opens another file of cues in the editor, as the user does; the page reading it.
    std::function<void(const QByteArray &)> reload;
    QObject *page = nullptr;
    // Where the page keeps its rows' dubbing, and a run's clip laid into a row as a run lays it.
    QString listFile;
    std::function<void(int row, const QString &clip)> dubbed;
    // The page's own list of rows, where it keeps one beside the grid.
    std::function<const QList<srtrow::srt_row> &()> rows;
    // Fills the grid again from the page's list, as a second load of it does.
    std::function<void()> refill;
};

template <typename Page>
void dubbing(Opened &o, Page *page, const QString &listFile)
{
    o.listFile = listFile;
    o.dubbed = [page](int row, const QString &clip) { page->dub_panel()->dub_presenter().dub_row_dubbed(row, clip); };
}

using Opener = std::function<Opened(const QTemporaryDir &, int)>;

QByteArray cues(int rows)
{
    if (rows == 2)
        return asrviewfixture::srtOf({QStringLiteral("第一句"), QStringLiteral("第二句")});
    QStringList texts;
    for (int r = 0; r < rows; ++r)
        texts << QStringLiteral("line %1 words").arg(r);
    return asrviewfixture::srtOf(texts);
}

// The bar of either grid on `row`, then one of its buttons.
template <typename Grid>
void clickOnRow(Grid &grid, int row, QAbstractButton *(*button)(Grid &))
{
    grid.selectRow(row);
    grid.hover_widget->current_row = row;
    button(grid)->click();
}

template <typename Grid>
void rowActions(Opened &o, Grid *grid, int textColumn)
{
    o.grid = grid;
    o.textColumn = textColumn;
    o.split = [grid](int row) { clickOnRow<Grid>(*grid, row, [](Grid &g) -> QAbstractButton * { return g.hover_widget->btn_cut; }); };
    o.remove = [grid](int row) { clickOnRow<Grid>(*grid, row, [](Grid &g) -> QAbstractButton * { return g.hover_widget->btn_delete; }); };
}

Opened openAsrView(const QTemporaryDir &tmp, int rows)
{
    auto main = std::make_shared<asrviewfixture::MainWindow>();
    const QVariantMap record = asrviewfixture::draftRecord(tmp.filePath(QStringLiteral("d")));
    std::shared_ptr<AsrView> view = asrviewfixture::makeView(*main, record);
    asrviewfixture::writeFile(view->transcription_file(), cues(rows));
    view->add_iteminfo(view->record());
    [&] { QTRY_VERIFY_WITH_TIMEOUT(!testsupport::formPart<kit::CardWidget>(*view, "CardWidget_tables")->isHidden(), 3000); }();
    Opened o;
    o.target = view->transcription_file();
    o.saves = view->save_step();
    o.window = &main->window;
    o.edit = [v = view.get()] { v->subtitle_table()->item(1, 2)->setText(kEdit); };
    o.reload = [v = view.get()](const QByteArray &srt) {
        asrviewfixture::writeFile(v->transcription_file(), srt);
        v->add_iteminfo(v->record());
    };
    o.page = view.get();
    rowActions(o, view->subtitle_table(), 2);
    o.keep = std::make_shared<std::pair<std::shared_ptr<void>, std::shared_ptr<void>>>(main, view);
    return o;
}

Opened openSubtitleTable(const QTemporaryDir &, int rows)
{
    auto table = std::make_shared<tablefixture::Table>();
    table->load(tablefixture::srtText(rows));
    table->table->translation_panel()->CheckBox_5->setChecked(false);  // batch mode: its saves are announced
    Opened o;
    o.target = table->workingFile;
    o.saves = table->table->findChild<SubtitleSaveStep *>();
    o.window = &table->window;
    o.edit = [t = table.get()] { t->grid().item(1, 3)->setText(kEdit); };
    o.reload = [t = table.get()](const QByteArray &srt) { t->load(srt); };
    o.page = table->table.get();
    rowActions(o, &table->grid(), 2);
    o.fullText = [t = table.get()] { return t->table->full_text(); };
    o.listFile = table->table->rows_filepath();
    o.keep = table;
    return o;
}

// The workbench opened on a transcription; `translated`: the save a translated row makes.
Opened openVideoView(const QTemporaryDir &tmp, int rows, bool translated)
{
    auto main = std::make_shared<asrviewfixture::MainWindow>();
    const QString dir = tmp.filePath(QStringLiteral("draft"));
    const QVariantMap record = videoviewfixture::videoRecord(dir);
    asrviewfixture::writeFile(QDir(dir).filePath(QStringLiteral("asr_subtitle.srt")), cues(rows));
    std::shared_ptr<VideoView> page = videoviewfixture::makePage(*main, record);
    page->show();
    videoviewfixture::open(*page, record);
    page->findChild<kit::CheckBox *>(QStringLiteral("CheckBox_5"))->setChecked(false);  // batch mode: a translated row's save is announced
    Opened o;
    o.window = &main->window;
    o.target = translated ? page->working_file(VideoView::Source::Trans) : page->working_file(VideoView::Source::Asr);
    o.saves = page->save_queue();
    if (translated) {
        o.edit = [p = page.get()] {
            {
                const QSignalBlocker quiet(p->table());
                p->table()->item(1, 1)->setText(kEdit);
            }
            p->up_subcachepath();
        };
    } else {
        o.edit = [p = page.get()] { p->table()->item(1, 0)->setText(kEdit); };
    }
    rowActions(o, page->table(), 0);
    dubbing(o, page.get(), page->list_file());
    o.fullText = [p = page.get()] { return p->full_text(); };
    o.rows = [p = page.get()]() -> const QList<srtrow::srt_row> & { return p->rows(); };
    o.refill = [p = page.get()] { p->init_data(); };
    o.page = page.get();
    o.keep = std::make_shared<std::pair<std::shared_ptr<void>, std::shared_ptr<void>>>(main, page);
    return o;
}

Opened openDubView(const QTemporaryDir &tmp, int rows)
{
    auto main = std::make_shared<asrviewfixture::MainWindow>();
    const QString dir = tmp.filePath(QStringLiteral("dub"));
    std::shared_ptr<DubView> view = dubviewfixture::makeEditor(*main, dubviewfixture::dubRecord(dir));
    const QString srt = tmp.filePath(QStringLiteral("in.srt"));
    asrviewfixture::writeFile(srt, cues(rows));
    dubviewfixture::loadSegments(*view, srt);
    Opened o;
    o.window = &main->window;
    o.target = QDir(dir).filePath(draftfiles::srt_dub_data);
    o.saves = view->save_queue();
    o.edit = [v = view.get()] { v->dub_table()->item(1, 0)->setText(kEdit); };
    // The split reads the draft's audio only through the dialog, which the test answers.
    view->dub_table()->videoinfo.insert(QStringLiteral("audio_path"), srt);
    rowActions(o, view->dub_table(), 0);
    dubbing(o, view.get(), o.target);
    o.rows = [v = view.get()]() -> const QList<srtrow::srt_row> & { return v->segments(); };
    o.refill = [v = view.get()] { v->init_data(); };
    o.page = view.get();
    o.keep = std::make_shared<std::pair<std::shared_ptr<void>, std::shared_ptr<void>>>(main, view);
    return o;
}

// The editors whose list keeps more than their grid shows (each row's dubbing).
const QList<std::pair<QString, Opener>> &listKeepingEditors()
{
    static const QList<std::pair<QString, Opener>> editors{
        {QStringLiteral("VideoView"), [](const QTemporaryDir &t, int rows) { return openVideoView(t, rows, false); }},
        {QStringLiteral("DubView"), openDubView},
    };
    return editors;
}

// A data row of one editor's case, named "<editor>, <case>".
QTestData &caseOf(const QString &editor, const char *when)
{
    return QTest::newRow(qPrintable(editor + QStringLiteral(", ") + QLatin1String(when)));
}

QStringList notices(const QWidget &window, kit::InfoBarIcon severity)
{
    QStringList out;
    for (const kit::InfoBar *bar : window.findChildren<kit::InfoBar *>()) {
        if (bar->severity() == severity)
            out << (bar->content().isEmpty() ? bar->title() : bar->content());
    }
    return out;
}

void clearNotices(QWidget &window)
{
    qDeleteAll(window.findChildren<kit::InfoBar *>());
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What the editor writes once an edit of `row` to `text` reads every row of its grid.
QByteArray writtenReadingEveryRow(const Opened &editor, int row, const QString &text)
{
    QTableWidget &grid = *editor.grid;
    GridRowSync::of(grid).invalidate();
    grid.item(row, editor.textColumn)->setText(QStringLiteral("marker two"));
    [&] { QTRY_VERIFY(readAll(editor.target).contains("marker two")); }();
    GridRowSync::of(grid).invalidate();
    grid.item(row, editor.textColumn)->setText(text);
    [&] { QTRY_VERIFY(readAll(editor.target).contains(text.toUtf8())); }();
    return readAll(editor.target);
}

// Once the edit of `row` to `text` is written: the page's full text joins the grid's, and both
// files (holding two rows dubbed into `clip`, if given) are what reading every row then writes.
void filesAsReadingEveryRowWrites(const Opened &editor, int row, const QString &text, const QString &clip)
{
    QTRY_VERIFY(readAll(editor.target).contains(text.toUtf8()) && !editor.saves->pending() && !editor.saves->running());
    const QByteArray followed = readAll(editor.target);
    const QByteArray listFollowed = readAll(editor.listFile);
    if (!clip.isEmpty())
        QCOMPARE(listFollowed.count(clip.toUtf8()), 2);
    if (editor.fullText) {
        QString joined;
        for (int r = 0; r < editor.grid->rowCount(); ++r)
            joined += editor.grid->item(r, editor.textColumn)->text();
        QCOMPARE(editor.fullText(), joined);
    }
    QCOMPARE(writtenReadingEveryRow(editor, row, text), followed);
    QCOMPARE(readAll(editor.listFile), listFollowed);
}

}  // namespace

Q_DECLARE_METATYPE(Opener)

class TestSilentSave : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { appglobal.backend = QStringLiteral("cuda"); }

    void editorsReportTheWrite_data()
    {
        QTest::addColumn<Opener>("open");
        QTest::addColumn<bool>("writable");
        const QList<std::pair<const char *, Opener>> editors{
            {"AsrView", openAsrView},
            {"SubtitleTable", openSubtitleTable},
            {"VideoView edit", [](const QTemporaryDir &t, int rows) { return openVideoView(t, rows, false); }},
            {"VideoView translated row", [](const QTemporaryDir &t, int rows) { return openVideoView(t, rows, true); }},
            {"DubView", openDubView},
        };
        for (const auto &[name, open] : editors) {
            QTest::newRow(qPrintable(QStringLiteral("%1, written").arg(QLatin1String(name)))) << open << true;
            QTest::newRow(qPrintable(QStringLiteral("%1, failed").arg(QLatin1String(name)))) << open << false;
        }
    }
    // Fault: a silent save that failed still showed "更新已保存".
    void editorsReportTheWrite()
    {
        QFETCH(Opener, open);
        QFETCH(bool, writable);
        QTemporaryDir tmp;
        seamfakes::AnsweringMessageSink sink{1};
        const ScopedMessageSink sinkScope{sink};
        const Opened editor = open(tmp, 2);
        QVERIFY(!editor.target.isEmpty());
        clearNotices(*editor.window);
        if (!writable) {
            // A folder where the file was: the atomic replace cannot rename onto it.
            QVERIFY(QFile::remove(editor.target) || !QFileInfo::exists(editor.target));
            QVERIFY(QDir().mkpath(editor.target));
        }
        // A write of the opening may still be under way: the edit's own is waited for.
        const testsupport::SaveMark edited(*editor.saves);
        editor.edit();
        if (writable) {
            QVERIFY(edited.landed());
            QTRY_VERIFY(notices(*editor.window, kit::InfoBarIcon::SUCCESS).contains(kSaved));
            QVERIFY(readAll(editor.target).contains(kEdit.toUtf8()));
            QVERIFY(notices(*editor.window, kit::InfoBarIcon::ERROR).isEmpty());
        } else {
            QTRY_VERIFY(!notices(*editor.window, kit::InfoBarIcon::ERROR).isEmpty());
            QVERIFY(!notices(*editor.window, kit::InfoBarIcon::SUCCESS).contains(kSaved));
            QVERIFY(QFileInfo(editor.target).isDir());
        }
    }

    void editsFollowTheGrid_data()
    {
        QTest::addColumn<Opener>("open");
        QTest::newRow("AsrView") << Opener(openAsrView);
        QTest::newRow("SubtitleTable") << Opener(openSubtitleTable);
        QTest::newRow("VideoView") << Opener([](const QTemporaryDir &t, int rows) { return openVideoView(t, rows, false); });
        QTest::newRow("DubView") << Opener(openDubView);
    }
    // An edit refreshes only the rows it touched: after edits, a split, a deletion and a cell
    // edited back, the file is what reading every row of the grid writes.
    void editsFollowTheGrid()
    {
        QFETCH(Opener, open);
        QTemporaryDir tmp;
        seamfakes::AnsweringMessageSink sink{1};
        const ScopedMessageSink sinkScope{sink};
        testsupport::SplitAnswer answer;
        answer.textPos = 3;
        const ScopedDialogRunner dialogs(answer);
        const Opened editor = open(tmp, 6);
        QTableWidget &grid = *editor.grid;
        const int text = editor.textColumn;
        QCOMPARE(grid.rowCount(), 6);
        const QString original = grid.item(0, text)->text();

        grid.item(0, text)->setText(QStringLiteral("first edit"));
        grid.item(4, text)->setText(QStringLiteral("fourth edit"));
        editor.split(2);
        QCOMPARE(answer.runs, 1);
        QCOMPARE(grid.rowCount(), 7);
        editor.remove(5);
        QCOMPARE(grid.rowCount(), 6);
        grid.item(0, text)->setText(original);
        grid.item(5, text)->setText(QStringLiteral("marker one"));
        if (editor.fullText) {
            QString joined;
            for (int r = 0; r < grid.rowCount(); ++r)
                joined += grid.item(r, text)->text();
            QCOMPARE(editor.fullText(), joined);
        }
        QTRY_VERIFY(readAll(editor.target).contains("marker one"));
        const QByteArray followed = readAll(editor.target);
        QCOMPARE(writtenReadingEveryRow(editor, 5, QStringLiteral("marker one")), followed);
    }

    void editsAroundALoad_data()
    {
        QTest::addColumn<Opener>("open");
        QTest::addColumn<bool>("duringFill");
        const QList<std::pair<const char *, Opener>> editors{
            {"AsrView", openAsrView},
            {"SubtitleTable", openSubtitleTable},
        };
        for (const auto &[name, open] : editors) {
            QTest::newRow(qPrintable(QStringLiteral("%1, edit after the fill").arg(QLatin1String(name)))) << open << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, edit during the fill").arg(QLatin1String(name)))) << open << true;
        }
    }
    // A run's results laid into the page's rows while a change waits for its write (its copy made
    // on the thread pool): the save lets go of the list first, so no row is copied on this thread,
    // and the next write carries them.
    void runResultsCopyNoRow()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("trans.srt"));
        QWidget page;
        auto *grid = new QTableWidget(40000, 4, &page);
        QList<srtrow::srt_row> list;
        for (int r = 0; r < grid->rowCount(); ++r) {
            srtrow::srt_row row;
            row.row = r;
            row.start = QStringLiteral("00:00:01,000");
            row.end = QStringLiteral("00:00:02,000");
            row.text = QStringLiteral("line %1").arg(r);
            list << row;
        }
        auto *step = new SubtitleSaveStep(
            [&] {
                SubtitleSave save;
                save.path = path;
                save.layout = QStringLiteral("译文在上");
                save.rows = list;
                return save;
            },
            &page);
        const testsupport::HeldSaves paced;
        step->request();  // written at once
        QTRY_VERIFY(!step->running());
        step->request();
        QVERIFY(step->pending());
        const srtrow::srt_row *own = list.constData();
        answergrid::lay_translations(*grid, 3, list, step, {{5, QStringLiteral("第五行")}});
        QCOMPARE(list.constData(), own);
        QCOMPARE(grid->item(5, 3)->text(), QStringLiteral("第五行"));
        step->request();
        QVERIFY(step->flush(testsupport::kFlushWaitMs).ok());
        QVERIFY(readAll(path).contains(QStringLiteral("第五行").toUtf8()));
    }

    void aDeletionCopiesNoRow_data()
    {
        QTest::addColumn<Opener>("open");
        for (const auto &[name, open] : listKeepingEditors())
            QTest::newRow(qPrintable(name)) << open;
    }
    // A row deleted while a change waits for its write, which shares the page's list until its
    // own copy is made: the save lets go of the list first, so the deletion copies no row.
    void aDeletionCopiesNoRow()
    {
        QFETCH(Opener, open);
        QTemporaryDir tmp;
        seamfakes::AnsweringMessageSink sink{1};
        const ScopedMessageSink sinkScope{sink};
        const Opened editor = open(tmp, 40);
        const testsupport::HeldSaves paced;
        editor.edit();  // the load's write was the last: this change waits
        QVERIFY(editor.saves->pending());
        const srtrow::srt_row *own = editor.rows().constData();
        editor.remove(3);
        QCOMPARE(editor.grid->rowCount(), 39);
        QCOMPARE(editor.rows().size(), 39);
        QCOMPARE(editor.rows().constData(), own);
    }

    // A second file, too large for one piece, opened in an editor that held a first: an edit made
    // while its fill goes on in pieces, or the first edit after it, reaches the file, which holds
    // the second file's rows alone and is what reading every row of the grid writes.
    void editsAroundALoad()
    {
        QFETCH(Opener, open);
        QFETCH(bool, duringFill);
        QTemporaryDir tmp;
        seamfakes::AnsweringMessageSink sink{1};
        const ScopedMessageSink sinkScope{sink};
        const Opened editor = open(tmp, 6);
        QTableWidget &grid = *editor.grid;
        const int text = editor.textColumn;
        const int rows = int(subtitleload::fill_piece_rows) + 500;
        QStringList second;
        for (int r = 0; r < rows; ++r)
            second << QStringLiteral("second %1").arg(r);
        const QString edit = QStringLiteral("edited meanwhile");

        bool edited = false;
        if (duringFill) {
            // Once the first piece is in, the edit comes from the event loop before the next one.
            QObject::connect(grid.model(), &QAbstractItemModel::rowsInserted, &grid, [&] {
                if (edited || grid.rowCount() != int(subtitleload::fill_piece_rows))
                    return;
                edited = true;
                QTimer::singleShot(0, &grid, [&] { grid.item(1, text)->setText(edit); });
            });
        }
        editor.reload(asrviewfixture::srtOf(second));
        QTRY_VERIFY_WITH_TIMEOUT(!subtitleload::reading(*editor.page) && grid.rowCount() == rows, 20000);
        if (duringFill) {
            QVERIFY(edited);
            QCOMPARE(grid.item(1, text)->text(), edit);
        } else {
            grid.item(1, text)->setText(edit);
        }
        const auto whole = [&] {
            const QByteArray now = readAll(editor.target);
            return now.contains(edit.toUtf8()) && now.contains(second.last().toUtf8());
        };
        QTRY_VERIFY_WITH_TIMEOUT(whole() && !editor.saves->pending() && !editor.saves->running(), 20000);
        const QByteArray followed = readAll(editor.target);
        const QByteArray listFollowed = editor.listFile.isEmpty() ? QByteArray() : readAll(editor.listFile);
        QVERIFY(!followed.contains("line 5 words"));
        QCOMPARE(writtenReadingEveryRow(editor, 1, edit), followed);
        if (!editor.listFile.isEmpty())
            QCOMPARE(readAll(editor.listFile), listFollowed);
    }

    void editsWhileTheGridIsReadAhead_data()
    {
        QTest::addColumn<Opener>("open");
        QTest::addColumn<bool>("midway");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("first");
        const int unread = GridRowSync::read_ahead_rows + 100;
        for (const auto &[name, open] : listKeepingEditors()) {
            caseOf(name, "edit before the first piece") << open << false << 1 << QString();
            caseOf(name, "edit of a row read ahead") << open << true << 1 << QString();
            caseOf(name, "edit of a row not read yet") << open << true << unread << QString();
            caseOf(name, "deletion, then an edit") << open << true << unread << QStringLiteral("remove");
            caseOf(name, "a run's clips, then an edit") << open << true << unread << QStringLiteral("dub");
        }
    }
    // An editor whose grid is read ahead of its first edit, in pieces between events: a change that
    // lands before the read ends (a run's clips among them) reaches the files, which are what
    // reading every row then writes.
    void editsWhileTheGridIsReadAhead()
    {
        QFETCH(Opener, open);
        QFETCH(bool, midway);
        QFETCH(int, row);
        QFETCH(QString, first);
        QTemporaryDir tmp;
        seamfakes::AnsweringMessageSink sink{1};
        const ScopedMessageSink sinkScope{sink};
        const Opened editor = open(tmp, GridRowSync::read_ahead_rows + 500);
        QTableWidget &grid = *editor.grid;
        GridRowSync &tracker = GridRowSync::of(grid);
        QTRY_VERIFY(!tracker.reading_ahead());
        // As a load that did not end in step leaves it; its first piece runs from the event loop.
        tracker.invalidate(4);
        const QString edit = QStringLiteral("edited while read ahead");
        const QString clip = tmp.filePath(QStringLiteral("clip.wav"));
        asrviewfixture::writeFile(clip, "RIFF");
        bool landed = false;
        const auto land = [&] {
            QVERIFY(tracker.reading_ahead());
            if (first == QLatin1String("remove"))
                editor.remove(2);
            if (first == QLatin1String("dub")) {
                editor.dubbed(0, clip);
                editor.dubbed(row + 1, clip);
            }
            grid.item(row, editor.textColumn)->setText(edit);
            landed = true;
        };
        if (midway)
            QTimer::singleShot(0, &grid, land);  // after the first piece, before the next
        else
            land();
        QTRY_VERIFY(landed);
        filesAsReadingEveryRowWrites(editor, row, edit, first == QLatin1String("dub") ? clip : QString());
    }

    void editsAfterAFill_data()
    {
        QTest::addColumn<Opener>("open");
        QTest::addColumn<QString>("during");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("inStep");
        for (const auto &[name, open] : listKeepingEditors()) {
            caseOf(name, "the first edit after the open") << open << QString() << QString() << true;
            caseOf(name, "a run's clips, then an edit") << open << QString() << QStringLiteral("dub") << true;
            caseOf(name, "a deletion, then an edit") << open << QString() << QStringLiteral("remove") << true;
            caseOf(name, "a fill begun again midway") << open << QStringLiteral("refill") << QString() << true;
            caseOf(name, "a cell set midway") << open << QStringLiteral("edit") << QString() << true;  // the edit, told again at the end, reads every row
            caseOf(name, "a run's clips midway") << open << QStringLiteral("dub") << QString() << false;
        }
    }
    // A fill too long for one piece hands the page its rows as the grid shows them: its tracker is
    // in step, unless the grid or the list changed while the pieces went in. Whatever lands
    // before or after, the first edit's files are what reading every row then writes.
    void editsAfterAFill()
    {
        QFETCH(Opener, open);
        QFETCH(QString, during);
        QFETCH(QString, after);
        QFETCH(bool, inStep);
        QTemporaryDir tmp;
        seamfakes::AnsweringMessageSink sink{1};
        const ScopedMessageSink sinkScope{sink};
        const int rows = int(subtitleload::fill_piece_rows) + 500;
        const Opened editor = open(tmp, rows);
        QTableWidget &grid = *editor.grid;
        GridRowSync &tracker = GridRowSync::of(grid);
        const QString clip = tmp.filePath(QStringLiteral("clip.wav"));
        asrviewfixture::writeFile(clip, "RIFF");
        const int row = int(subtitleload::fill_piece_rows) + 100;
        const auto dub = [&] {
            editor.dubbed(0, clip);
            editor.dubbed(1, clip);
        };
        if (!during.isEmpty()) {
            bool landed = false;
            // Once the first piece is in, the change comes from the event loop before the next one.
            QObject::connect(grid.model(), &QAbstractItemModel::rowsInserted, &grid, [&] {
                if (landed || grid.rowCount() != int(subtitleload::fill_piece_rows))
                    return;
                landed = true;
                QTimer::singleShot(0, &grid, [&] {
                    QVERIFY(subtitleload::reading(*editor.page));
                    if (during == QLatin1String("refill"))
                        editor.refill();
                    else if (during == QLatin1String("dub"))
                        dub();
                    else
                        grid.item(1, editor.textColumn)->setText(QStringLiteral("set midway"));
                });
            });
            editor.refill();
            QTRY_VERIFY_WITH_TIMEOUT(landed && !subtitleload::reading(*editor.page) && grid.rowCount() == rows, 20000);
        }
        QCOMPARE(tracker.in_step(), inStep);
        if (after == QLatin1String("dub"))
            dub();
        if (after == QLatin1String("remove"))
            editor.remove(2);
        const QString edit = QStringLiteral("the first edit");
        grid.item(row, editor.textColumn)->setText(edit);
        filesAsReadingEveryRowWrites(editor, row, edit,
                                     during == QLatin1String("dub") || after == QLatin1String("dub") ? clip : QString());
    }
};

QTEST_MAIN(TestSilentSave)
#include "tst_silentsave.moc"
