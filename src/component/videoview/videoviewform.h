#pragma once

// The video workbench's designed form, Ui_VideoViewForm. The workbench page inherits it
// (protected: its two flows hide parts of it); included here so the GUI library generates it
// before the page exists, and tests build it on a host of their own.
#include "ui_transcriptionpanel.h"
#include "ui_videoview_ui.h"

namespace videoviewform {

// Puts the transcription panel's option controls into the transcription step's rows, where the
// form keeps their places: the line split after the upload, the vocal separation before its
// tracks' removal, the language and the device after their labels. Called right after the form's
// setupUi, before anything else is added to it.
void place_transcription_options(Ui_VideoViewForm &form, Ui_TranscriptionPanelForm &options);

}  // namespace videoviewform
