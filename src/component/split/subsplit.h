#pragma once

#include "utils/subtitle/splitmath.h"
#include "ui_subsplit.h"

#include "kit/messageboxbase.h"

#include <QVariantMap>

#include <functional>

#include <optional>

class QAudioOutput;
class QMediaPlayer;
class WaveformWidget;

// The modal dialog that splits one subtitle line in two: the user picks where the text is
// cut and where the time is cut, sees both halves and the line's waveform, can listen from
// the split point, and confirms. The dialog only computes the halves; the caller rewrites
// its rows from `result_data`.
class SubtitleSplitBox final : public kit::MessageBoxBase, private Ui_SubtitleSplitBoxForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SubtitleSplitBox)
public:
    // `upjson`: text, translation, start_ms, end_ms, audio_path (records::subtitle_split).
    explicit SubtitleSplitBox(QWidget *parent = nullptr, const QVariantMap &upjson = {});

    const QString original_text;
    const QString translation_text;
    const qint64 start_time_ms;
    const qint64 end_time_ms;
    const QString audio_path;
    const qint64 total_duration;
    // None until confirmed, then {part1, part2}.
    std::optional<QVariantMap> result_data;

    QMediaPlayer *media_player;
    QAudioOutput *audio_output;
    WaveformWidget *waveform_widget = nullptr;

    void accept() override;

    // Runs the dialog through the dialog runner; the halves when the user confirmed.
    static std::optional<QVariantMap> ask(QWidget *parent, const QVariantMap &upjson);

    void _on_text_slider_changed(int pos);
    void _on_time_slider_changed(int offset);
    void _on_waveform_position_changed(int offset);
    void _toggle_play_audio();

private:
    void _init_ui();
    void _connect_signals();
    void _update_text_split(int pos);
    void _update_time_split(qint64 offset);
    // Runs `work` unless another control is already moving the others, whose own handlers
    // then return at once.
    void _while_updating(const std::function<void()> &work);

    const subsplit::CodePoints m_source;
    const subsplit::CodePoints m_translation;
    bool _is_updating = false;
};
