// VideoView: the subtitle table with its search bar and shortcuts, the translation step's
// panel, and the export and punctuation menus around it.
#include "component/videoview/videoview.h"

#include "component/panels/dubpanel.h"
#include "component/tables/dubactiongroupwidget.h"
#include "component/tables/dubtablewidget.h"
#include "component/tables/gridsearch.h"
#include "component/tables/tablesearchbar.h"
#include "component/videoview/translationpanel.h"
#include "config/appglobal.h"
#include "config/devlog.h"
#include "utils/settings/regsettings.h"
#include "utils/settings/regsettings_reads.h"

#include "kit/combobox.h"
#include "kit/dropdownbutton.h"
#include "kit/pushbutton.h"
#include "kit/roundmenu.h"

#include <QKeySequence>
#include <QShortcut>

void VideoView::_init_trans_sub()
{
    srt_filepath.reset();
    quanwen.clear();
    // The proofreading's prompt and the chosen online model's position.
    const QString default_correct_prompt =
        appglobal.llmconfig.value(QString::fromLatin1(settingkeys::correct_prompt)).toString();
    correct_prompt = storedText(settingkeys::correct_prompt).value_or(default_correct_prompt);
    llm_model = int(settingInt(settingkeys::llm_model));
    trans_panel = new TranslationPanel(this, *this,
                                       {item, vid, langTitleList, _DubSubTableWidget, srt_data_list,
                                        trans_subtitle_file, srt_filepath, transfile_state, run_thread, quanwen,
                                        zimuCount, batch_size, llm_stream, deepseekapi, loadtext});
    connect(trans_panel, &TranslationPanel::run_started, this, &VideoView::_set_start_view);
    connect(trans_panel, &TranslationPanel::run_ended, this, &VideoView::_set_stop_view);
    connect(trans_panel, &TranslationPanel::row_translated, this, &VideoView::_select_table_row);
    connect(trans_panel, &TranslationPanel::translations_changed, this, &VideoView::up_subcachepath);
    trans_panel->_init_trans_controls();
    connect(ComboBox_9, &kit::ComboBox::currentIndexChanged, this, &VideoView::_reread_for_target);
    _init_table();

    ComboBox_14->clear();
    ComboBox_14->addItems({QStringLiteral("译文在上"), QStringLiteral("原文在上"), QStringLiteral("仅译文"),
                           QStringLiteral("仅原文")});

    auto *exports = new kit::RoundMenu(DropDownPushButton_7);
    exports->setItemHeight(38);
    for (const QString &fmt : {QStringLiteral("srt"), QStringLiteral("vtt"), QStringLiteral("txt")}) {
        auto *action = new kit::Action(fmt + QStringLiteral(" 格式"), exports);
        connect(action, &QAction::triggered, this, [this, fmt] { _save_subtitle_file(fmt); });
        exports->addAction(action);
    }
    DropDownPushButton_7->setMenu(exports);

    auto *marks = new kit::RoundMenu(DropDownPushButton_2);
    marks->setItemHeight(38);
    const QList<std::pair<QString, QString>> scopes{{QStringLiteral("全部"), QStringLiteral("all")},
                                                    {QStringLiteral("原文"), QStringLiteral("text")},
                                                    {QStringLiteral("译文"), QStringLiteral("transtext")}};
    for (const auto &[title, name] : scopes) {
        auto *action = new kit::Action(title, marks);
        connect(action, &QAction::triggered, this, [this, name] { _on_clear_fuhao(name); });
        marks->addAction(action);
    }
    DropDownPushButton_2->setMenu(marks);

    // Both pages go on to the export from here; the dubbing page reaches its dubbing step by
    // the step bar.
    connect(TransparentPushButton_2, &QAbstractButton::clicked, this,
            [this] { _set_pivot_item(QStringLiteral("video_out")); });
}

void VideoView::_trans_row_batch(int index, const QList<TranslationJob::Answer> &answers)
{
    trans_panel->_trans_row_batch(index, answers);
}

void VideoView::_init_table()
{
    search_bar = new TableSearchBar(this);
    verticalLayout->insertWidget(1, search_bar);

    _DubSubTableWidget = new DubTableWidget(this);
    _DubSubTableWidget->videoinfo = item;
    connect(_DubSubTableWidget, &DubTableWidget::upedit_bus, this, &VideoView::_on_uptable_clicked);
    connect(_DubSubTableWidget, &DubTableWidget::delete_bus, this, &VideoView::_on_delete_clicked);
    connect(_DubSubTableWidget, &DubTableWidget::cut_srt_data, this, &VideoView::_on_cut_srt_data);
    connect(_DubSubTableWidget, &DubTableWidget::tts_sinle_bus, m_dub, &DubPanel::on_tts_sinle_bus);
    connect(_DubSubTableWidget, &DubTableWidget::btnplay_bus, m_dub, &DubPanel::on_playfile);
    connect(_DubSubTableWidget, &DubTableWidget::select_sound, m_dub, &DubPanel::_on_soundselect_Box);
    connect(_DubSubTableWidget, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { on_row_changed(row); });
    verticalLayout_3->addWidget(_DubSubTableWidget);
    search = new GridSearch(*search_bar, *_DubSubTableWidget, [this] { return !srt_data_list.isEmpty(); });
    CardWidget_tables->hide();

    shortcut_search = new QShortcut(QKeySequence(QStringLiteral("Ctrl+F")), this);
    connect(shortcut_search, &QShortcut::activated, this, [this] { search->toggle(); });
    shortcut_delete = new QShortcut(QKeySequence(QStringLiteral("DELETE")), this);
    connect(shortcut_delete, &QShortcut::activated, _DubSubTableWidget->hover_widget->btn_delete,
            &QAbstractButton::click);
}

void VideoView::_toggle_delete_bar() { dev_log(QStringLiteral("按下了删除键")); }
