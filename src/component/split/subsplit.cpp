/*
 * Lets the user cut one subtitle line in two, by text position and by time. The text slider, the
 * time slider and the waveform each have a handler that runs inside _while_updating, so one
 * control can move another without setting off its handler. The text slider also proposes a
 * matching time, while the time slider and the waveform leave the text cut alone. accept() turns
 * the two slider values into `result_data`, which ask() returns to the caller.
 */
#include "component/split/subsplit.h"

#include "component/tables/autoresizingtextedit.h"
#include "component/section/previewcard.h"
#include "component/split/waveformwidget.h"
#include "utils/messages/dialogrunner.h"
#include "utils/records/subtitlesplit.h"

#include "kit/fluenticon.h"
#include "kit/pushbutton.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QUrl>

namespace split = records::subtitle_split;

// total_duration is computed from the two times, and m_source and m_translation from the two
// texts. Members are initialised in the order the header declares them, so those fields must stay
// declared ahead of the ones that read them.
SubtitleSplitBox::SubtitleSplitBox(QWidget *parent, const QVariantMap &upjson)
    : kit::MessageBoxBase(parent),
      original_text(split::text(upjson)),
      translation_text(split::translation(upjson)),
      start_time_ms(split::start_ms(upjson)),
      end_time_ms(split::configured_end_ms(upjson)),
      audio_path(split::audio_path(upjson)),
      total_duration(subsplit::span_duration(start_time_ms, end_time_ms)),
      media_player(new QMediaPlayer(this)),
      audio_output(new QAudioOutput(this)),
      m_source(original_text),
      m_translation(translation_text)
{
    media_player->setAudioOutput(audio_output);
    if (!audio_path.isEmpty())
        media_player->setSource(QUrl::fromLocalFile(audio_path));

    setMaskColor(QColor(0, 0, 0, 155));
    widget->setFixedWidth(600);
    widget->setObjectName(QStringLiteral("subtitle_split_box"));
    yesButton->setText(QStringLiteral("确认拆分"));
    yesButton->setIcon(kit::FluentIcon::CUT);
    cancelButton->setText(QStringLiteral("取消"));

    // The sliders get their ranges and start values before any signal is connected, so no handler
    // runs for them. The two explicit updates at the end fill the labels, previews and mark for
    // the first time.
    _init_ui();
    _connect_signals();
    _update_text_split(text_slider->value());
    _update_time_split(time_slider->value());
}

void SubtitleSplitBox::_init_ui()
{
    auto *content = new QWidget(widget);
    setupUi(content);
    viewLayout->setContentsMargins(24, 18, 24, 24);
    viewLayout->addWidget(content);

    // Text positions index m_source, the CodePoints form of the text, and not original_text. The
    // label, the previews and the translation cut use the same count, so never mix them with
    // QString indexes.
    const qsizetype text_len = subsplit::text_len(m_source.size());
    const qsizetype default_pos = subsplit::default_text_pos(m_source.size());
    // Starting at 1 keeps the first half of a non-empty text from being empty.
    text_slider->setRange(1, int(text_len));
    text_slider->setValue(int(default_pos));
    // The time slider holds an offset in ms from start_time_ms, not a position in the file: 1500
    // on a line that starts at 5000 stands for 6500.
    time_slider->setRange(0, int(total_duration));
    time_slider->setValue(int(subsplit::proportional_offset(total_duration, default_pos, m_source.size())));

    // The halves are computed from the sliders; the cards only show them.
    for (PreviewCard *card : {orig_card1, orig_card2, trans_card1, trans_card2})
        card->text_edit->setReadOnly(true);
    // Has to follow the loop above, which touches all four cards. From here on the translation
    // cards are null, and _update_text_split returns on the same empty translation before it
    // reaches them.
    if (translation_text.isEmpty()) {
        delete trans_section;
        trans_section = nullptr;
        transPreviewTitle = nullptr;
        trans_card1 = trans_card2 = nullptr;
    }

    play_audio_btn->setIcon(kit::FluentIcon::PLAY);
    if (audio_path.isEmpty()) {
        play_audio_btn->setEnabled(false);
        play_audio_btn->setToolTip(QStringLiteral("此草稿没有音频，无法试听"));
    }
    // Must exist before _connect_signals connects it and before _update_time_split moves its mark.
    waveform_widget = new WaveformWidget(audio_path, start_time_ms, end_time_ms, content);
    waveformSlot->addWidget(waveform_widget);
    start_time_label->setText(subsplit::format_timestamp(start_time_ms));
    end_time_label->setText(subsplit::format_timestamp(end_time_ms));
}

void SubtitleSplitBox::_connect_signals()
{
    connect(text_slider, &QSlider::valueChanged, this, &SubtitleSplitBox::_on_text_slider_changed);
    connect(time_slider, &QSlider::valueChanged, this, &SubtitleSplitBox::_on_time_slider_changed);
    connect(waveform_widget, &WaveformWidget::positionChanged, this, &SubtitleSplitBox::_on_waveform_position_changed);
    connect(play_audio_btn, &QPushButton::clicked, this, &SubtitleSplitBox::_toggle_play_audio);
    // A preview that ends by itself (the file's end) offers to listen again.
    connect(media_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
        if (state == QMediaPlayer::StoppedState)
            play_audio_btn->setText(QStringLiteral("试听当前片段"));
    });
}

void SubtitleSplitBox::_update_text_split(int pos)
{
    text_pos_label->setText(QStringLiteral("%1/%2").arg(pos).arg(m_source.size()));
    orig_card1->set_text(m_source.left(pos));
    orig_card2->set_text(m_source.from(pos));
    if (translation_text.isEmpty())
        return;
    // The translation has no slider of its own; its cut follows from the source cut and the two
    // lengths.
    const qsizetype k = subsplit::translation_cut(pos, m_source.size(), m_translation.size());
    trans_card1->set_text(m_translation.left(k));
    trans_card2->set_text(m_translation.from(k));
}

// The part labels show durations, while the split label adds start_time_ms to show a place in the
// audio. With a start of 5000, a total of 4000 and an offset of 1500, the parts read 1500 and 2500
// ms and the split 6500 ms.
void SubtitleSplitBox::_update_time_split(qint64 offset)
{
    part1_time_label->setText(QStringLiteral("第一部分: ") + subsplit::format_timestamp(offset));
    split_point_label->setText(subsplit::format_timestamp(start_time_ms + offset));
    part2_time_label->setText(QStringLiteral("第二部分: ") + subsplit::format_timestamp(total_duration - offset));
    waveform_widget->set_current_offset(offset);
}

// setValue emits valueChanged before it returns, so a handler that moves another control comes
// back here while `work` is still running. The flag ends that inner call, which means `work`
// itself must refresh whatever the silenced handler would have shown.
void SubtitleSplitBox::_while_updating(const std::function<void()> &work)
{
    if (_is_updating)
        return;
    _is_updating = true;
    work();
    _is_updating = false;
}

void SubtitleSplitBox::_on_text_slider_changed(int pos)
{
    _while_updating([this, pos] {
        _update_text_split(pos);
        const qint64 offset = subsplit::proportional_offset(total_duration, pos, m_source.size());
        // The time slider's handler is silenced here, so the labels and the mark need the explicit
        // update that follows.
        time_slider->setValue(int(offset));
        _update_time_split(offset);
    });
}

// Leaves the text cut where it is, so the time can be tuned after the text. Moving the text slider
// again replaces the tuned time with the proportional one.
void SubtitleSplitBox::_on_time_slider_changed(int offset)
{
    _while_updating([this, offset] { _update_time_split(offset); });
}

void SubtitleSplitBox::_on_waveform_position_changed(int offset)
{
    _while_updating([this, offset] {
        time_slider->setValue(offset);
        _update_time_split(offset);
    });
}

void SubtitleSplitBox::_toggle_play_audio()
{
    if (media_player->playbackState() == QMediaPlayer::PlayingState) {
        media_player->stop();
        play_audio_btn->setText(QStringLiteral("试听当前片段"));
        return;
    }
    // Without a source nothing starts, so the button keeps offering to listen.
    if (media_player->source().isEmpty())
        return;
    // The offset is read once, at the click; moving the slider during playback takes effect at the
    // next start.
    media_player->setPosition(start_time_ms + time_slider->value());
    media_player->play();
    play_audio_btn->setText(QStringLiteral("停止试听"));
}

void SubtitleSplitBox::accept()
{
    if (media_player->playbackState() == QMediaPlayer::PlayingState)
        media_player->stop();
    // Set before the base class closes the dialog, so that ask() finds it after the run. The
    // halves come from the full texts and the slider values, not from the preview cards.
    result_data = subsplit::split_result(original_text, translation_text, start_time_ms, end_time_ms,
                                         text_slider->value(), time_slider->value());
    kit::MessageBoxBase::accept();
}

std::optional<QVariantMap> SubtitleSplitBox::ask(QWidget *parent, const QVariantMap &upjson)
{
    // On the stack and not deleted on close: the halves are read after the run has returned.
    SubtitleSplitBox box(parent, upjson);
    if (dialogRunner().exec(box) != QDialog::Accepted)
        return std::nullopt;
    return box.result_data;
}
