#include "widgets/soundsplitpushbutton.h"

#include "utils/media/soundplayermanager.h"
#include "utils/records/voicerecord.h"
#include "widgets/soundselectbus.h"

#include "kit/fluenticon.h"

SoundSplitPushButton::SoundSplitPushButton(QWidget *parent, int index, const QVariantMap &sounditem_)
    : kit::SplitPushButton(parent),
      sounditem(sounditem_),
      soundindex(index),
      wav_path(records::voice_record::wavpath16k(sounditem_))
{
    setText(records::voice_record::title(sounditem));
    connect(this, &kit::SplitPushButton::clicked, this, &SoundSplitPushButton::_on_select);
    dropButton->setIcon(kit::FluentIcon::HEADPHONE);
    connect(this, &kit::SplitPushButton::dropDownClicked, this, &SoundSplitPushButton::_on_shiting);
    setObjectName(QStringLiteral("SoundSplitPushButton"));
    connect(&player_manager(), &SoundPlayerManager::playing_state_changed, this,
            &SoundSplitPushButton::_on_player_state_changed);
}

void SoundSplitPushButton::_on_select() { emit soundSelectBus.selctBus(soundindex); }

void SoundSplitPushButton::_on_shiting()
{
    if (shitingstate && player_manager().current_wavpath == wav_path) {
        player_manager().stop();  // the icon comes back with the player's report
        return;
    }
    shitingstate = true;
    dropButton->setIcon(kit::FluentIcon::PAUSE_BOLD);
    player_manager().play_sound(wav_path);
}

void SoundSplitPushButton::_on_player_state_changed(const QString &wavpath, bool is_playing)
{
    shitingstate = is_playing;
    if (wavpath == wav_path)
        dropButton->setIcon(is_playing ? kit::FluentIcon::PAUSE_BOLD : kit::FluentIcon::HEADPHONE);
}
