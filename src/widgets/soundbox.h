#pragma once

#include "kit/messageboxbase.h"

#include <QVariantMap>

#include <optional>

class SoundBoxView;

// The voice picker over the main window: a card of 780 x 450 holding the panel, no standard
// buttons. Every way out hides it and none destroys it, so the opener reads
// SoundBoxView->select_voice after exec() and then releases the picker; every way out also stops
// the sample preview.
class SoundBox final : public kit::MessageBoxBase {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SoundBox)
public:
    SoundBox();

    ::SoundBoxView *SoundBoxView;

    // Esc of the kit's dialog.
    void reject() override;

protected:
    // A close request is refused: the dialog hides instead.
    void closeEvent(QCloseEvent *event) override;
};

// What a pick tells when the user has no voice of their own yet.
inline const QString kNoVoices = QStringLiteral("还没有可用的音色，请在音色库上传音色或在音色广场添加音色。");

// One pick, as the dubbing editors make it: stops the preview; with no voice of the user's own
// says where to get one and, when the user agrees, asks for the voice library page
// (signalBus.openVoiceLibrary); otherwise runs a new picker (through dialogRunner()) and gives the
// chosen voice, or nothing when the picker closed without one with a title.
std::optional<QVariantMap> pick_voice();
