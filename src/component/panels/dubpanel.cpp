// DubPanel: its controls, the run with its views, the finished track and a row's redo.
#include "component/panels/dubpanel.h"

#include "component/panels/dubpanelpage.h"
#include "component/panels/stepmenus.h"
#include "component/steps/dubaudioexport.h"
#include "component/steps/dubrunpresenter.h"
#include "component/steps/dubrunview.h"
#include "component/steps/dubstartcheck.h"
#include "component/steps/dubtrackbar.h"
#include "component/tables/dubtablewidget.h"
#include "config/devlog.h"
#include "config/gui/myfluenticon.h"
#include "utils/database/db_taskfields.h"
#include "utils/media/draftdirdelete.h"
#include "utils/media/soundplayermanager.h"
#include "utils/messages/dialogrunner.h"
#include "utils/messages/message.h"
#include "utils/records/draftfiles.h"
#include "utils/records/emojson.h"
#include "utils/records/info.h"
#include "utils/records/ttstype.h"
#include "widgets/ttsconfigbox.h"

#include "kit/fluenticon.h"
#include "kit/roundmenu.h"

#include <QDir>

namespace emo = records::emo_json;
namespace tts = records::tts_type;

// The mode and the emotion start from their default records, so the controls have something valid
// to show and store before restore() runs. setupUi creates the widgets that _init_controls then
// wires.
DubPanel::DubPanel(QWidget *parent, Options options)
    : QWidget(parent), m_options(std::move(options)), m_mode(tts::default_record()), m_emotion(emo::default_record())
{
    setupUi(this);
    _init_controls();
}

DubPanel::~DubPanel()
{
    // The run reports to this panel: it is stopped and waited for before the widgets go.
    if (m_run) {
        // Disconnecting first keeps signals sent during the deletion from reaching a panel that is
        // being torn down. Deleting in the destructor body also comes before members such as
        // m_presenter are destroyed.
        m_run->disconnect(this);
        delete m_run;
        m_run = nullptr;
    }
}

// Runs once, from the constructor, because every call would add the connections again. Handlers
// read the members when they fire, so wiring them before bind() and restore() is fine as long as
// no click comes earlier.
void DubPanel::_init_controls()
{
    stackedWidget_dub->hide();
    PushButton_dub_11->hide();
    frame_dub_runload->hide();
    // The rows only group controls that are disabled together; they draw no panel of their own.
    for (QFrame *strip : {frame_dub_4, frame_dub_5, frame_dub_1, frame_dub_2, frame_dub_emo_audio, frame_dub_emo_text,
                          frame_dub_runload})
        strip->setFrameShape(QFrame::NoFrame);

    // The separated tracks and the source text are the workbench's: the video has them.
    CheckBox_dub_2->setVisible(m_options.video_source);
    CheckBox_dub_1->setVisible(!m_options.one_text);
    CheckBox_dub_3->setVisible(m_options.video_source);
    CheckBox_dub_2->setToolTip(QStringLiteral("开启后会增加耗时，有助于提高识别准确率。纯净人声音频无需开启。"));
    connect(CheckBox_dub_2, &QCheckBox::toggled, this, &DubPanel::separation_toggled);
    // The search button serves only a page that searches (offer_search).
    TransparentToolButton_2->setVisible(!m_options.one_text);
    connect(TransparentToolButton_2, &QAbstractButton::clicked, this, &DubPanel::search_requested);

    PushButton_dub_8->setIcon(kit::FluentIcon::UP);
    connect(PushButton_dub_8, &QAbstractButton::clicked, this, &DubPanel::_on_up_clone_path);
    TransparentToolButton_dub_0->setIcon(kit::FluentIcon::CLOSE);
    connect(TransparentToolButton_dub_0, &QAbstractButton::clicked, this, &DubPanel::_on_close_clonepath);
    PushButton_dub_9->setIcon(kit::FluentIcon::UP);
    connect(PushButton_dub_9, &QAbstractButton::clicked, this, &DubPanel::_on_up_emo_audio_path);
    TransparentToolButton_dub_7->setIcon(kit::FluentIcon::CLOSE);
    connect(TransparentToolButton_dub_7, &QAbstractButton::clicked, this, &DubPanel::_on_close_emo_clonepath);
    // Nothing to clear or hear until a reference is uploaded.
    TransparentToolButton_dub_7->hide();
    TransparentToolButton_dub_10->setIcon(kit::FluentIcon::HEADPHONE);
    // The path is looked up in the record at each click, so a reference uploaded later is heard
    // without connecting again.
    connect(TransparentToolButton_dub_10, &QAbstractButton::clicked, this,
            [this] { toggle_preview(emo::audio(m_emotion), *TransparentToolButton_dub_10); });
    TransparentToolButton_dub_10->hide();

    TransparentToolButton_3->setIcon(kit::FluentIcon::SETTING);
    TransparentToolButton_3->setToolTip(QStringLiteral("高级参数配置"));
    connect(TransparentToolButton_3, &QAbstractButton::clicked, this, &DubPanel::_on_open_ttsconfig);
    TransparentToolButton_3->hide();

    runload_text_dub->setTextColor(QColor(0x66, 0x66, 0x66), QColor(0xaa, 0xaa, 0xaa));
    PrimaryPushButton_dub->setIcon(kit::FluentIcon::SYNC);
    connect(PrimaryPushButton_dub, &QAbstractButton::clicked, this, &DubPanel::_on_start_tts);
    PushButton_dub_5->setIcon(kit::FluentIcon::POWER_BUTTON);
    connect(PushButton_dub_5, &QAbstractButton::clicked, this, &DubPanel::_stop_tts_http);
    PushButton_dub_5->hide();

    kit::RoundMenu *formats = stepmenus::menu_for(DropDownPushButton_dub_1);
    for (const QString &ext : {QStringLiteral("wav"), QStringLiteral("mp3"), QStringLiteral("m4a"), QStringLiteral("flac"),
                               QStringLiteral("aac"), QStringLiteral("wma"), QStringLiteral("aiff"), QStringLiteral("ogg")}) {
        // The menu shows the dot but the handler gets the bare extension: ".mp3" calls
        // _save_audio_file("mp3"). `ext` is captured by value, since the loop variable is gone
        // when the action fires.
        QAction *action = formats->addAction(QLatin1Char('.') + ext);
        connect(action, &QAction::triggered, this, [this, ext] { _save_audio_file(ext); });
    }

    TransparentToolButton_dub_9->setIcon(kit::FluentIcon::HEADPHONE);
    TransparentToolButton_dub_9->setToolTip(QStringLiteral("试听音色"));
    connect(TransparentToolButton_dub_9, &QAbstractButton::clicked, this,
            [this] { toggle_preview(m_clone, *TransparentToolButton_dub_9); });
    TransparentToolButton_dub_9->hide();
    DropDownPushButton_dub_3->setIcon(kit::FluentIcon::MICROPHONE);
    connect(DropDownPushButton_dub_3, &QAbstractButton::clicked, this, &DubPanel::_on_soundselect_All);
    connect(&player_manager(), &SoundPlayerManager::playing_state_changed, this, &DubPanel::_on_player_state_changed);

    // A one-text page keeps the fixed voice: it leaves here, so the mode menu, the emotion menu
    // and the emotion fields below are never wired for it.
    if (m_options.one_text) {
        DropDownPushButton_dub_2->setText(QStringLiteral("固定音色"));
        TransparentToolButton_dub_5->hide();
        frame_dub_5->hide();
        return;
    }
    kit::RoundMenu *modes = stepmenus::menu_for(DropDownPushButton_dub_2);
    for (const QString &key : {tts::modes::voice, tts::modes::clone, tts::modes::roles}) {
        QAction *action = modes->addAction(tts::title_of(key));
        connect(action, &QAction::triggered, this, [this, key] { _select_voice_type(key, tts::title_of(key)); });
    }
    TransparentToolButton_dub_5->setIcon(stepmenus::help_icon());
    connect(TransparentToolButton_dub_5, &QAbstractButton::clicked, this, &DubPanel::_explain_modes);

    kit::RoundMenu *emotions = stepmenus::menu_for(DropDownPushButton_dub_4);
    QList<qint64> keys{emo::own_emotion, emo::from_reference, emo::from_text};
    // The source audio goes in at index 1, so a video page lists own emotion, source audio,
    // reference, text, while other pages list own emotion, reference, text.
    if (m_options.video_source)
        keys.insert(1, emo::from_source_audio);
    for (const qint64 key : keys) {
        const QString title = emo::menu_title(key, m_options.video_source);
        QAction *action = emotions->addAction(title);
        connect(action, &QAction::triggered, this, [this, key, title] { _select_emo_type(key, title); });
    }
    TransparentToolButton_dub_6->setIcon(stepmenus::help_icon());
    connect(TransparentToolButton_dub_6, &QAbstractButton::clicked, this, &DubPanel::_explain_emotions);
    frame_dub_emo_text->hide();
    frame_dub_emo_audio->hide();
    DoubleSpinBox_dub_1->setToolTip(QStringLiteral("权重越大情感融合表现越浓烈,范围[0-1]"));
    connect(DoubleSpinBox_dub_1, &QDoubleSpinBox::valueChanged, this, &DubPanel::on_DoubleSpinBox_dub_1_changed);
    // editingFinished comes on Enter or loss of focus, not on each key, and setText in restore()
    // does not raise it. The spin box above differs: valueChanged also follows a setValue that
    // changes the number.
    connect(LineEdit_dub_1, &QLineEdit::editingFinished, this, &DubPanel::on_editing_finished);
}

// Connects the panel to its page and draft. Only the address of the page is kept, so the page has
// to outlive its use here. make_run() needs this call first, as the presenter and both folders are
// set here.
void DubPanel::bind(DubPanelPage &page, const QString &draftdir)
{
    m_page = &page;
    m_draftdir = draftdir;
    // An empty draft folder gives an empty clip folder. Without that case QDir would take the
    // empty path as the current directory, and clips would land there.
    m_clip_dir = draftdir.isEmpty() ? QString() : QDir(draftdir).filePath(draftfiles::success_cut);
    m_presenter = std::make_unique<DubRunPresenter>(DubRunPresenter::Page{
        .rows = page.dub_rows(),
        .track = m_track,
        .clip_dir = m_clip_dir,
        .table = [this] { return m_page->dub_table(); },
        .let_go = [this] { m_page->let_go_of_dub_rows(); },
        .save = [this] { m_page->save_dub_rows(); },
        .busy = [this] { _show_busy(); },
        .progress = [this](int percent) { _show_progress(percent); },
        .text = [this](const QString &text) { _show_text(text); },
        .idle = [this] { _show_idle(); },
        .show_track = [this](bool shown) { _init_success_wav(shown); },
        .record_track =
            [this] {
                // Status 1 is written only when there is a track, but the track field is written
                // either way, so an empty m_track also replaces the old path in the record.
                if (!m_track.isEmpty())
                    m_page->store_dub_choice(db_taskfields::status, 1);
                m_page->store_dub_choice(m_options.fields.track, m_track);
            },
        .draft_dir = draftdir,
        .named_files =
            [this] {
                // Gathered when asked, not at bind time, so a clone or emotion reference chosen
                // since then is included beside the paths the page itself names.
                return DubRunPresenter::named_text(m_page->dub_record(),
                                                   QStringList{m_clone, emo::audio(m_emotion)} + m_page->dub_named_paths());
            },
        .rows_carry_error = m_options.rows_carry_error,
    });
}

// Until this has run, m_run is null and starting, stopping and redoing a row all return early. A
// page that only shows a draft can therefore do without a run.
void DubPanel::make_run()
{
    // No folder of the draft: nothing is made beside the program.
    if (!m_clip_dir.isEmpty())
        QDir().mkpath(m_clip_dir);
    m_run = new DubRunStep(this, m_draftdir);
    m_presenter->bind(*m_run, this);
}

// This and the next two read the boxes directly; a box hidden by the options still answers with
// its checked state.
bool DubPanel::skips_dubbed() const { return CheckBox_dub_1->isChecked(); }

bool DubPanel::separates_voice() const { return CheckBox_dub_2->isChecked(); }

bool DubPanel::speaks_source() const { return CheckBox_dub_3->isChecked(); }

DubRunInputs DubPanel::_run_inputs(const QList<srtrow::srt_row> &to_dub, bool merge) const
{
    // Takes the voice, mode and emotion as they stand at the call. The page's whole list goes
    // along beside `to_dub`, the rows chosen for this run.
    return DubRunInputs::of(m_voice, m_mode, m_emotion, m_clip_dir, m_page->dub_rows(), to_dub, merge);
}

void DubPanel::offer_search()
{
    TransparentToolButton_2->setIcon(kit::FluentIcon::SEARCH);
    TransparentToolButton_2->setToolTip(QStringLiteral("按下键盘Ctrl+F 快速调出搜索替换"));
    TransparentToolButton_2->show();
}

// Writes a record as JSON text into the column the options name, so pages can keep the same choice
// under different columns. Before bind() there is no page, and the choice then stays in the panel
// alone.
void DubPanel::_store(const QString &field, const ojson::Value &record)
{
    if (m_page)
        m_page->store_dub_choice(field, db_taskfields::jsonText(record));
}

void DubPanel::_store_voice() { _store(m_options.fields.voice, m_voice); }

void DubPanel::_store_mode() { _store(m_options.fields.mode, m_mode); }

void DubPanel::_store_emotion() { _store(m_options.fields.emotion, m_emotion); }

// Puts a draft's choices into the records and the controls. A missing emotion or mode leaves the
// current record, which is the default one on a new panel, while the voice is replaced in any
// case. The type selections run even then, so that the controls match the records.
void DubPanel::restore(const Stored &stored)
{
    m_voice = stored.voice;
    if (stored.emotion) {
        m_emotion = *stored.emotion;
        // The field first: the operations below copy it back into the record.
        if (const QString text = emo::emotion_text(m_emotion); !text.isEmpty())
            LineEdit_dub_1->setText(text);
        const QString audio = emo::audio(m_emotion);
        // An empty path counts as no reference. The local copy matters, since the record it came
        // from may be rewritten during the call.
        _up_emo_audio_status(!audio.isEmpty(), audio);
        // Without a stored weight the spin box keeps its number. Setting a different one raises
        // valueChanged, and so runs the same handler as an edit by hand.
        if (const std::optional<double> alpha = emo::emotion_alpha(m_emotion))
            DoubleSpinBox_dub_1->setValue(*alpha);
    }
    _select_emo_type(emo::index(m_emotion), emo::shown_title(m_emotion, m_options.video_source));
    if (stored.mode)
        m_mode = *stored.mode;
    _select_voice_type(tts::name(m_mode), tts::title(m_mode));
    restore_track(stored.track);
}

void DubPanel::restore_track(const QString &track)
{
    // A recorded track is shown only if it is still a file on disk. If it was deleted, or the path
    // is a folder, the bar gets an empty path and m_track keeps its former value.
    const bool shown = !track.isEmpty() && QFileInfo(track).isFile();
    if (shown)
        m_track = track;
    _init_success_wav(shown);
}

void DubPanel::_on_start_tts()
{
    // A pending one-row run belongs to this click only: every way out forgets it.
    const std::optional<srtrow::srt_row> single = std::exchange(m_single, std::nullopt);
    // The guards go from cheap to specific: a run must exist, the page must agree, then the voice,
    // mode and emotion must pass. Each of them returns before any row is looked at.
    if (!m_run || !m_page->may_start_dub())
        return;
    // The workbench's clone mode speaks the video's own sound: no reference is uploaded for it.
    if (!dubstartcheck::passes(m_mode, m_clone, m_emotion, !m_options.video_source, *DropDownPushButton_dub_2,
                               *DropDownPushButton_dub_3))
        return;
    // The row is put back only while the page checks what there is to dub, and is taken away at
    // once. If the check finds no work, the next ordinary click is thus not limited to that row.
    m_single = single;
    const bool has_work = m_page->_check_rows_to_dub();
    m_single.reset();
    if (!has_work)
        return;
    // m_single is empty by now and the row lives on in the local `single`; both are passed,
    // together with the steps that hide the old track and post the run.
    dubrunview::start_run(m_single, single, m_track, *m_run, [this] { _init_success_wav(false); },
                          [this] { m_page->_http_tts_post(); });
}

void DubPanel::_stop_tts_http()
{
    if (!m_run)
        return;
    // The button and the run are handed over with a callback, through which the presenter learns
    // that the run was stopped.
    dubrunview::ask_stop(*PushButton_dub_5, *m_run, [this] { m_presenter->dub_run_stopped(); });
}

void DubPanel::_show_busy()
{
    // The flag is set before the page is told, so a redo asked for from then on already counts as
    // busy in on_tts_sinle_bus.
    m_running = true;
    dubrunview::show_busy(dubrunview::panel_of<Ui_DubPanelForm>(*this));
    if (m_options.one_text)
        frame_dub_runload->hide();
    m_page->_set_dub_start_view();
}

void DubPanel::_show_idle()
{
    // The mirror of _show_busy: the flag drops and the controls return first, and the page's own
    // view follows last.
    m_running = false;
    dubrunview::show_idle(dubrunview::panel_of<Ui_DubPanelForm>(*this));
    m_page->_set_dub_stop_view();
}

void DubPanel::_show_progress(int percent)
{
    // A one-text page has its progress strip hidden, so neither percent nor text is passed on to
    // it.
    if (!m_options.one_text)
        dubrunview::show_progress(dubrunview::panel_of<Ui_DubPanelForm>(*this), percent);
}

void DubPanel::_show_text(const QString &text)
{
    if (!m_options.one_text)
        runload_text_dub->setText(text);
}

// Redoes one row through the ordinary start button. The presenter confirms first, and is told the
// panel is busy if either its own run or the page is at work.
void DubPanel::on_tts_sinle_bus(int row)
{
    if (!m_run || !m_presenter->confirm_row(m_running || m_page->page_busy(), row, m_options.redo_by_translation))
        return;
    // The row is copied, so later changes to the list do not alter it. click() runs _on_start_tts
    // directly, which takes the copy out of m_single before this method returns.
    m_single = m_page->dub_rows()[row];
    PrimaryPushButton_dub->click();
}

void DubPanel::on_playfile(int row)
{
    // Before bind() there is no presenter, and the request is ignored.
    if (m_presenter)
        m_presenter->listen(row);
}

// The bar and its label are supplied from outside and not deleted by the destructor. They should
// be set before restore(), as the track is shown through whatever m_bar holds then.
void DubPanel::_init_audiobar(SimpleMediaPlayBar *bar, kit::BodyLabel *label)
{
    m_bar = bar;
    m_bar_label = label;
}

// Hiding is done by showing an empty path; m_track itself is not cleared, so a later call with
// true brings the same track back.
void DubPanel::_init_success_wav(bool state) { dubtrackbar::show_track(m_bar, m_bar_label, state ? m_track : QString()); }

void DubPanel::_play_dub_success_wav()
{
    dev_log(QStringLiteral("播放配音：") + m_track);
    dubtrackbar::toggle_track(m_bar, m_track);
}

void DubPanel::_save_audio_file(const QString &ext)
{
    // The file name comes from the draft's record and the rows from the page, so bind() must have
    // run before an export.
    dubaudioexport::save_audio_file(this, m_track, m_page->dub_rows(), records::info::file_name(m_page->dub_record()), ext,
                                    m_options.export_error_id);
}

void DubPanel::_on_open_ttsconfig()
{
    TTSconfigBox box;
    if (dialogRunner().exec(box))
        dev_log(QString::fromUtf8(ojson::dumps(box.result_data, false)));
}

void DubPanel::close_run()
{
    // Sound is stopped even when there is no run. The run's server is stopped but the object
    // stays, and is deleted by the destructor.
    player_manager().stop();
    if (m_run)
        m_run->stop_server();
}

QString DubPanel::_inside_draft(const QString &path) const
{
    // An empty string stands for a path that may not be removed, so callers have to test for it
    // before deleting anything.
    return utool::removable_draft_file(m_draftdir, path).value_or(QString());
}
