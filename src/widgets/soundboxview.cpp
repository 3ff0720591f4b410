/*
 * Fills a panel with one button per voice and keeps the one the user selects. Buttons and datalist
 * share an index: the selection arrives over soundSelectBus as that index, _on_select copies the
 * record into select_voice, and click_close tells the owner to close.
 */
#include "widgets/soundboxview.h"

#include "config/appglobal.h"
#include "config/voicesdata.h"
#include "utils/media/soundplayermanager.h"
#include "utils/records/voicerecord.h"
#include "widgets/soundboxstyle.h"
#include "widgets/soundselectbus.h"
#include "widgets/soundsplitpushbutton.h"

#include "kit/flowlayout.h"
#include "kit/fluenticon.h"

#include <QScopeGuard>
#include <QTimer>

SoundBoxView::SoundBoxView(QWidget *parent) : kit::CardWidget(parent)
{
    setupUi(this);
    close_button->setIcon(kit::FluentIcon::CLOSE);
    connect(close_button, &QToolButton::clicked, this, &SoundBoxView::button_click_close);
    allsound = false;
    set_sound_mode(false);
    const QColor color(appglobal.color);
    IconWidget->setIcon(kit::FluentIcon::MICROPHONE.colored(color, color));
    SmoothScrollArea->setStyleSheet(soundboxstyle::voiceListArea());
    SmoothScrollArea->hide();
    connect(&soundSelectBus, &SoundSelectBus::selctBus, this, &SoundBoxView::_on_select);
    FlowLayout = new kit::FlowLayout(scrollAreaWidgetContents_2, false);
    connect(PushButton, &QPushButton::clicked, this, &SoundBoxView::_set_voice);
    // The list is filled after a delay, so the panel can appear first; until then the scroll area
    // stays hidden.
    QTimer::singleShot(350, this, &SoundBoxView::add_list);
    setObjectName(QStringLiteral("SoundBoxView"));
}

void SoundBoxView::set_sound_mode(bool state)
{
    allsound = state;
    frame->setVisible(state);
}

void SoundBoxView::add_list()
{
    // Painting is off while the buttons are added, and the guard turns it on again however the
    // block is left.
    scrollAreaWidgetContents_2->setUpdatesEnabled(false);
    {
        const auto repaint = qScopeGuard([this] {
            scrollAreaWidgetContents_2->setUpdatesEnabled(true);
            scrollAreaWidgetContents_2->update();
        });
        const QList<QVariantMap> voices = voice_data.myvoicesList;  // read once: later changes do not reach this picker
        for (int i = 0; i < voices.size(); ++i) {
            datalist.append(voices.at(i));
            FlowLayout->addWidget(new SoundSplitPushButton(this, i, voices.at(i)));
        }
    }
    widget->hide();
    SmoothScrollArea->show();
}

void SoundBoxView::_on_select(int index)
{
    // Refuses an index outside the list: with three voices only 0 to 2 pass.
    if (datalist.isEmpty() || index < 0 || index >= datalist.size())
        return;
    select_voice = datalist.at(index);
    if (allsound) {
        HyperlinkLabel->setText(records::voice_record::title(select_voice));
        frame->show();
    } else {
        frame->hide();
    }
    button_click_close();
}

// Common exit for the close button, PushButton and a selection. The preview stops before the owner
// hears of it, and select_voice is left as it is.
void SoundBoxView::button_click_close()
{
    player_manager().stop();
    emit click_close();
}

void SoundBoxView::_set_voice() { button_click_close(); }
