// VideoView: the translation panel bound to the table, the record and the working file.
#include "component/videoview/videoview.h"

#include "bus/videosbus.h"
#include "component/panels/translationpanel.h"
#include "component/steps/answergrid.h"
#include "component/steps/redubnotice.h"
#include "component/steps/subtitleexport.h"
#include "component/tables/dubtablewidget.h"
#include "server/steps/subtitlesavestep.h"
#include "utils/database/db_taskfields.h"
#include "utils/messages/message.h"
#include "utils/subtitle/videoviewrows.h"
#include "widgets/loadtextwidget.h"

#include <QSignalBlocker>
#include <QTableWidgetItem>

#include <utility>

void VideoView::_init_translation()
{
    TranslationPanel::Options options;
    options.start_text = QStringLiteral("翻译字幕");
    options.glossary_label = QStringLiteral("选择术语:");
    options.example_text = QStringLiteral("原文");
    options.terms_first = true;
    trans_panel->bind(*this, options);
    trans_panel->verticalLayout_panel->setSpacing(verticalLayout_10->spacing());
    // The card's four rows: glossary with "下一步", the choices, the page's layout and tools
    // with the clear button, then the options and the run buttons.
    trans_panel->end_terms_row(TransparentPushButton_2);
    frame_next->hide();
    trans_panel->insert_row(2, frame_5);
    trans_panel->lend_clear_button(*horizontalLayout_15, horizontalLayout_15->indexOf(DropDownPushButton_2) + 1);
    // Each stored choice is restored before it is followed, so opening stores nothing.
    trans_panel->restore_target(langTitleList, db_taskfields::position(item, db_taskfields::videos::target_language));
    trans_panel->restore_vendor(db_taskfields::position(item, db_taskfields::videos::llm_vendor));
    trans_panel->offer_glossaries(db_taskfields::position(item, db_taskfields::videos::glossary));

    m_target_index = trans_panel->target_language();
    connect(trans_panel, &TranslationPanel::target_language_changed, this, [this](int index) {
        item.insert(db_taskfields::videos::target_language, index);
        emit videosBus.up_home_dbdata(vid, db_taskfields::videos::target_language, index);
        _reread_for_target(std::exchange(m_target_index, index));
    });
    connect(trans_panel, &TranslationPanel::vendor_changed, this, [this](int vendor) {
        emit videosBus.up_home_dbdata(vid, db_taskfields::videos::llm_vendor, vendor);
        item.insert(db_taskfields::videos::llm_vendor, vendor);
    });
    connect(trans_panel, &TranslationPanel::glossary_changed, this, [this](int, qint64 stored) {
        emit videosBus.up_home_dbdata(vid, db_taskfields::videos::glossary, stored);
    });
    connect(trans_panel, &TranslationPanel::run_started, this, [this] {
        // The translations now stand in the working file: a full re-run asks first.
        transfile_state = true;
        _set_start_view();
        frame_5->setEnabled(false);
    });
    connect(trans_panel, &TranslationPanel::run_ended, this, [this] {
        _set_stop_view();
        frame_5->setEnabled(true);
        if (loadtext)
            loadtext->hide();
    });
    connect(trans_panel, &TranslationPanel::progress_text, this, &VideoView::_show_translation_progress);
    connect(trans_panel, &TranslationPanel::translated_all, this, [this] {
        up_subcachepath();
        srt_filepath = trans_subtitle_file;
    });
    // The rows stay as the user left them, with empty translations, in the working file too: a
    // reopening must not bring the translations back.
    connect(trans_panel, &TranslationPanel::translations_cleared, this, &VideoView::up_subcachepath);
}

void VideoView::_show_translation_progress(const QString &text)
{
    // The busy overlay over the table card, shared with the proofreading.
    if (!loadtext)
        loadtext = new LoadtextWidget(CardWidget_tables, 0.4, 0.6);
    loadtext->showText(text);
}

int VideoView::translation_row_count() const { return _DubSubTableWidget->rowCount(); }

QString VideoView::translation_source(int row) const { return subtitleexport::cell_text(*_DubSubTableWidget, row, 0); }

bool VideoView::row_has_translation(int row) const
{
    return !subtitleexport::cell_text(*_DubSubTableWidget, row, 1).isEmpty();
}

void VideoView::take_row_translation(int row, const QString &translation)
{
    if (row >= _DubSubTableWidget->rowCount())
        return;
    _DubSubTableWidget->setItem(row, 1, new QTableWidgetItem(translation));
    _select_table_row(row);
}

void VideoView::_trans_row_batch(int, const QList<TranslationJob::Answer> &answers)
{
    QList<int> undubbed;
    answergrid::show_row(*_DubSubTableWidget,
                         answergrid::lay_translations(*_DubSubTableWidget, 1, srt_data_list, save_step, answers, &undubbed), 3);
    redubnotice::show(_DubSubTableWidget, undubbed);
    up_subcachepath();
}

void VideoView::clear_translations()
{
    QList<int> undubbed;
    {
        const QSignalBlocker quiet(_DubSubTableWidget);
        save_step->let_go_of_rows();
        for (int r = 0; r < _DubSubTableWidget->rowCount(); ++r) {
            if (r < srt_data_list.size() && !srt_data_list[r].translation.value_or(QString()).isEmpty()) {
                srt_data_list[r].translation = QString();
                if (videoviewrows::undub(srt_data_list[r]))
                    undubbed.append(r);
            }
            if (QTableWidgetItem *cell = _DubSubTableWidget->item(r, 1))
                cell->setText(QString());
            else
                _DubSubTableWidget->setItem(r, 1, new QTableWidgetItem());
        }
    }
    redubnotice::show(_DubSubTableWidget, undubbed);
}
