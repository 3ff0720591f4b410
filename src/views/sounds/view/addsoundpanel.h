#pragma once

#include "ui_add_sound_ui.h"

#include "kit/cardwidget.h"

#include <QStringList>
#include <QVariantMap>

#include <optional>

class AsrSmallTextThread;
class QDragEnterEvent;
class QDropEvent;

namespace add_sound {

// The add-voice dialog's content: takes a sample of at most 15 s by click or drop, plays it through
// the shared preview, and fills the reference text by recognising the sample. It stores nothing:
// the dialog reads the sample, name, language and text from it.
class uiWidget final : public kit::CardWidget, public Ui_AddSoundForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(uiWidget)
public:
    explicit uiWidget(QWidget *parent = nullptr, const QVariantMap &edititem = {});
    ~uiWidget() override;

    std::optional<QString> wav_path;
    bool escclose = true;
    QVariantMap edititem;
    int langindex = 0;
    ::AsrSmallTextThread *AsrSmallTextThread;

    void show_up_file();
    void _on_drag_enter(QDragEnterEvent *event);
    void _on_drop(QDropEvent *event);
    void handle_dropped_files(const QStringList &file_paths);
    void _chuli_up_filepath(const QString &file_path);
    void process_audio_file(const QString &file_path);
    void on_TransparentToolButton();
    void _on_player_state_changed(const QString &wavpath, bool is_playing);
    void on_shibie();
    void on_stop();
    void asr_done(bool state, const QString &value);
    // Ends a running recognition and waits for it, so that no result arrives after the dialog.
    void stop_recognition();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _init_edit();
    void _init_yuzhonglist();
    void _show_empty_sample();
    void _show_error(const QString &text);
    // The sample the running recognition was started on: its text belongs to that sample only.
    std::optional<QString> _recognised_path;
};

}  // namespace add_sound
