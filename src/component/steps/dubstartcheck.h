#pragma once

#include "json/orderedjson.h"

#include <QString>

#include <functional>

class QAbstractButton;
namespace kit {
class DropDownPushButton;
}

// The checks of the dubbing mode, voice and emotion material that come before a dubbing run,
// shared by the dubbing editors; what a page does beyond the message is its own.
namespace dubstartcheck {

enum class Refusal {
    None,
    NoMode,                 // no dubbing mode chosen
    NoVoice,                // the fixed-voice mode without a voice sample on disk
    NoCloneReference,       // the clone mode without an uploaded reference
    MissingCloneReference,  // the clone mode whose uploaded reference is gone
    UnsupportedMode,
    NoEmotionAudio,  // emotion from a reference recording, none uploaded
    NoEmotionText,   // emotion from a description, none typed
};

// The first reason the run is refused. `clone_from_upload`: the clone mode speaks an uploaded
// reference (the dubbing editor) instead of the video's own sound (the video workbench).
Refusal check(const ojson::Value &tts_type, const QString &clone_wav_path, const ojson::Value &emo_json,
              bool clone_from_upload);

// The error toast's text of a refusal; empty for None.
QString message(Refusal refusal);

// check(), and for a refusal its toast, with the mode menu opened for a missing mode and the
// voice picker for a missing voice. True when the run may go on.
bool passes(const ojson::Value &tts_type, const QString &clone_wav_path, const ojson::Value &emo_json,
            bool clone_from_upload, kit::DropDownPushButton &mode_button, QAbstractButton &voice_button);

// Before a run of every row over a finished track: asks whether to dub again. False when the user
// declines. The track stays on disk until a new one exists (a failed or stopped run must not cost
// the last good dubbing).
bool confirm_new_run(bool single_row, const QString &track);

}  // namespace dubstartcheck
