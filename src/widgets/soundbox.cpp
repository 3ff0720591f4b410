/*
 * Wraps the voice panel in a modal dialog and offers one blocking call to pick a voice. The
 * panel's click_close hides the dialog, which ends its exec(), and pick_voice then reads the
 * choice from the panel.
 */
#include "widgets/soundbox.h"

#include "bus/signalbus.h"
#include "config/appglobal.h"
#include "config/voicesdata.h"
#include "utils/media/soundplayermanager.h"
#include "utils/messages/dialogrunner.h"
#include "utils/messages/message.h"
#include "utils/records/voicerecord.h"
#include "widgets/soundboxview.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QFrame>

SoundBox::SoundBox() : kit::MessageBoxBase(appglobal.app_self)
{
    SoundBoxView = new ::SoundBoxView(this);
    connect(SoundBoxView, &::SoundBoxView::click_close, this, &QWidget::hide);
    vBoxLayout->setContentsMargins(0, 0, 0, 0);
    viewLayout->addWidget(SoundBoxView);
    viewLayout->setContentsMargins(0, 0, 0, 0);
    buttonGroup->hide();
    setMaskColor(QColor(0, 0, 0, 155));
    widget->setFixedSize(780, 450);
    setObjectName(QStringLiteral("sound_box"));
    hide();
}

void SoundBox::reject()
{
    player_manager().stop();
    kit::MessageBoxBase::reject();
}

void SoundBox::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the dialog alive, and hide() ends the modal run in its place.
    event->ignore();
    player_manager().stop();
    hide();
}

std::optional<QVariantMap> pick_voice()
{
    player_manager().stop();
    if (voice_data.myvoicesList.isEmpty()) {
        if (showMessage(kNoVoices, QStringLiteral("提示"), QStringLiteral("前往音色库")))
            emit signalBus.openVoiceLibrary();
        return std::nullopt;
    }
    SoundBox box;
    dialogRunner().exec(box);
    // Copied while the picker still exists, since the panel goes with it on return. The map stays
    // empty when the user closed without choosing.
    const QVariantMap chosen = box.SoundBoxView->select_voice;
    if (chosen.isEmpty() || records::voice_record::title(chosen).isEmpty())
        return std::nullopt;
    return chosen;
}
