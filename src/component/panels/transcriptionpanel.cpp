#include "component/panels/transcriptionpanel.h"

#include "component/steps/stepbinding.h"
#include "component/steps/transcriptionrun.h"
#include "widgets/emptyview.h"

#include "kit/fluenticon.h"
#include "kit/pushbutton.h"

TranscriptionPanel::TranscriptionPanel(QWidget *parent, const QVariantMap &item, Host &host, const QString &start_text)
    : QWidget(parent)
{
    setupUi(this);
    PrimaryPushButton->setText(start_text);
    PrimaryPushButton->setIcon(kit::FluentIcon::SYNC);
    PushButton_5->setIcon(kit::FluentIcon::POWER_BUTTON);
    PushButton_5->hide();
    Host *h = &host;
    connect(PrimaryPushButton, &QAbstractButton::clicked, this, [h] { h->_on_tiquzimu(); });
    connect(PushButton_5, &QAbstractButton::clicked, this, &TranscriptionPanel::confirm_stop);
    m_step = new TranscribeStep(this, item);
    EmptyView *progress_view = &host.transcription_progress_view();
    stepbinding::bind_transcription(*m_step, this, *progress_view,
                                    {[progress_view](const QString &text) {
                                         transcriptionrun::show_progress_text(*progress_view, text);
                                     },
                                     [h](const QString &path) { h->_on_Asr_Success(path); },
                                     [h](const QString &message) { h->_on_Asr_Error(message); },
                                     [h](const QString &message) { h->_on_Asr_Stop(message); }});
}

TranscriptionPanel::~TranscriptionPanel()
{
    // The engine is stopped and waited for (bounded) while the panel and its page can take its end.
    delete m_step;
}

void TranscriptionPanel::set_texts(const QString &busy_title, const QString &stop_text, const QString &run_title)
{
    m_busy_title = busy_title;
    m_stop_text = stop_text;
    PushButton_5->setText(stop_text);
    m_step->run_title = run_title;
}

void TranscriptionPanel::set_busy(Busy busy)
{
    // Another job shows neither button, nor the panel's room beside its own stop button.
    setVisible(busy != Busy::OtherJob);
    PrimaryPushButton->setEnabled(busy == Busy::Idle);
    PrimaryPushButton->setVisible(busy == Busy::Idle);
    PushButton_5->setVisible(busy == Busy::Transcribing);
    if (busy == Busy::Idle) {
        PushButton_5->setText(m_stop_text);
        PushButton_5->setEnabled(true);
    }
}

void TranscriptionPanel::confirm_stop() { stepbinding::confirm_stop(*m_step, *PushButton_5, m_stop_text); }
