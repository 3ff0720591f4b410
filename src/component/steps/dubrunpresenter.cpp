/*
 * Carries the events of a dubbing run into the page's rows, table and record, and clears away
 * files the run made obsolete. Row results, good or bad, go through _take_row, and a run ends as
 * done, failed or stopped. m_rows_reported notes that the run has changed a row, which decides
 * whether an earlier joined track still fits when no new one was made. Files are removed only
 * after `track` has its final value, because the removal checks compare against it.
 */
#include "component/steps/dubrunpresenter.h"

#include "component/steps/dubrunview.h"
#include "component/tables/dubtablewidget.h"
#include "config/devlog.h"
#include "utils/media/dubclips.h"
#include "utils/media/fileutil.h"
#include "utils/media/retryremove.h"
#include "utils/media/soundplayermanager.h"
#include "utils/messages/message.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>


// Compact JSON keeps the record on one line, and each path follows on a line of its own. With no
// paths the text ends after the line break.
QString DubRunPresenter::named_text(const QVariantMap &record, const QStringList &paths)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(record)).toJson(QJsonDocument::Compact))
           + u'\n' + paths.join(u'\n');
}

DubRunPresenter::DubRunPresenter(Page page) : m(std::move(page)) {}

DubRunPresenter::~DubRunPresenter() = default;

void DubRunPresenter::bind(DubRunStep &run, QObject *context) { run.bind(context, *this); }

void DubRunPresenter::dub_run_started() { m.busy(); }

void DubRunPresenter::dub_run_progress(int percent) { m.progress(percent); }

void DubRunPresenter::dub_run_text(const QString &text) { m.text(text); }


void DubRunPresenter::dub_row_dubbed(int row, const QString &clip)
{
    dev_log(QStringLiteral("配音成功：第 %1 / %2 条 %3").arg(row).arg(m.rows.size()).arg(clip));
    _take_row(row, true, clip);
}

void DubRunPresenter::dub_row_failed(int row, const QString &error)
{
    dev_log(QStringLiteral("配音失败：第 %1 条 %2").arg(row).arg(error));
    _take_row(row, false, error);
}

// `clip_or_error` is the clip's path when `dubbed` is true and the error text otherwise.
void DubRunPresenter::_take_row(int row, bool dubbed, const QString &clip_or_error)
{
    // A result outside the list is dropped before m_rows_reported is set, so it does not count as
    // a change to the rows.
    if (row < 0 || row >= m.rows.size()) {
        dev_log(QStringLiteral("配音结果的行号不在列表中：%1").arg(row));
        return;
    }
    // Without a table the result is still written to the row and saved.
    if (DubTableWidget *table = m.table()) {
        table->selectRow(row);
        if (dubbed)
            table->update_column_status(true, row);
        else
            table->mark_failed(row, clip_or_error);
    }
    m_rows_reported = true;
    // Comes before the write access below, because a QList that is still shared copies all its
    // rows when it is written to.
    m.let_go();
    srtrow::srt_row &entry = m.rows[row];
    entry.has_dub_keys = true;
    entry.state = dubbed;
    // A failed row gives up its earlier clip as well; the file is left to the clean-up at the end
    // of the run.
    entry.successpath = dubbed ? clip_or_error : QString();
    // A success empties an old error. On a row that never had one, the field is set only if
    // `rows_carry_error` asks for it, and otherwise stays unset.
    if (!dubbed)
        entry.dub_error = clip_or_error;
    else if (m.rows_carry_error || entry.dub_error)
        entry.dub_error = QString();
    m.save();
}

void DubRunPresenter::dub_run_done(const QString &track)
{
    // The new track takes in this run's results, so the next run starts with no change noted.
    m_rows_reported = false;
    m.idle();
    // `track` must hold the new path before record_track() runs and before _drop_track compares
    // with it; that comparison spares the file if both runs wrote to the same path.
    const QString earlier = std::exchange(m.track, track);
    dev_log(QStringLiteral("配音完成：") + track);
    m.record_track();
    m.show_track(true);
    // The track the new one replaces goes now.
    _drop_track(earlier);
    _drop_unnamed();
    Toast(QStringLiteral("配音已完成"));
}

void DubRunPresenter::dub_run_failed(const QString &error)
{
    dev_log(QStringLiteral("[TTS 错误/中断]: ") + error);
    _ended_without_track();
    pageMessage(error, QStringLiteral("配音失败"));
}

void DubRunPresenter::dub_run_stopped()
{
    _ended_without_track();
    Toast(QStringLiteral("配音已停止"));
}

// Shared end of failed and stopped runs. If no row was reported, the earlier track is kept and
// offered again; after a reported row it is taken out of `track`, recorded and dropped. The
// exchange stands first in the condition so that the flag is cleared even when there is no track.
void DubRunPresenter::_ended_without_track()
{
    // Rows dubbed again or refused no longer sound as the earlier track has them.
    if (std::exchange(m_rows_reported, false) && !m.track.isEmpty()) {
        dev_log(QStringLiteral("配音结果已变，旧的合并音频不再对应字幕：") + m.track);
        const QString earlier = std::exchange(m.track, QString());
        m.record_track();
        _drop_track(earlier);
    }
    m.idle();
    m.show_track(utool::names_file(m.track));
    _drop_unnamed();
}

void DubRunPresenter::_drop_track(const QString &earlier)
{
    // Only a file of the draft's own folder, which nothing names now.
    const QString path = QFileInfo(earlier).canonicalFilePath();
    // canonicalFilePath resolves links and `..`, and is empty for a path that does not exist, so a
    // missing track or folder ends here. The added slash keeps the folder `/d/draft1` from
    // matching `/d/draft10/a.wav`.
    const QString folder = QFileInfo(m.draft_dir).canonicalFilePath();
    if (path.isEmpty() || folder.isEmpty() || !path.startsWith(folder + u'/')
        || path == QFileInfo(m.track).canonicalFilePath())
        return;
    // Looked up by bare file name, without the folder; a match keeps the file.
    if (m.named_files && m.named_files().contains(QFileInfo(path).fileName()))
        return;
    utool::remove_file_retrying(path);
}

void DubRunPresenter::_drop_unnamed()
{
    // Every row the run reported is in the list by now; a clip no row names was replaced.
    dubclips::remove_unnamed(m.clip_dir, m.rows, m.track);
    // Without `named_files` nothing tells which tracks are still in use, so none are removed.
    if (!m.draft_dir.isEmpty() && m.named_files)
        dubclips::remove_unnamed_tracks(m.draft_dir, m.track, m.named_files());
}

void DubRunPresenter::listen(int row) const
{
    if (row < 0 || row >= m.rows.size())
        return;
    const srtrow::srt_row &entry = m.rows.at(row);
    // An error is reported ahead of any clip, so a row that holds both plays nothing.
    if (const QString error = entry.dub_error.value_or(QString()); !error.isEmpty()) {
        pageMessage(QStringLiteral("当前字幕配音失败，原因：\n") + error, QStringLiteral("配音失败"));
        return;
    }
    const QString clip = entry.successpath.value_or(QString());
    if (clip.isEmpty()) {
        InfoToast(QStringLiteral("请先完成配音"));
        return;
    }
    dev_log(QStringLiteral("试听：") + clip);
    player_manager().play_sound(clip);
}

bool DubRunPresenter::confirm_row(bool running, int row, bool by_translation) const
{
    // Has to pass before the row is read from the list below.
    if (!dubrunview::may_dub_row(running, row, m.rows.size()))
        return false;
    const srtrow::srt_row &entry = m.rows.at(row);
    // The question quotes the translation only when the dubbing goes by it and it is not empty;
    // otherwise it quotes the source text.
    const QString translation = by_translation ? entry.translation.value_or(QString()) : QString();
    const QString words = translation.isEmpty() ? entry.text : translation;
    if (!showMessage(QStringLiteral("为[") + words + QStringLiteral("]生成单条配音吗？")))
        return false;
    dev_log(QStringLiteral("单条配音：第 %1 行").arg(row));
    return true;
}
