/*
 * Sets up the options and buttons of a transcription run and ties one TranscribeStep to the page
 * through Host. The constructor takes the option controls out of the panel's layout for the page
 * to place, then init_run creates the step and routes its progress and its outcomes to the host.
 * Choices live in the widgets themselves and are read when payload() is called, so a run gets what
 * the controls show at that moment. The page reports its state through set_busy, which alone
 * switches the two buttons after construction.
 */
#include "component/panels/transcriptionpanel.h"

#include "component/steps/stepbinding.h"
#include "component/steps/transcriptionrun.h"
#include "config/appglobal.h"
#include "utils/messages/message.h"
#include "widgets/emptyview.h"

#include "kit/checkbox.h"
#include "kit/combobox.h"
#include "kit/fluenticon.h"
#include "kit/pushbutton.h"
#include "kit/spinbox.h"

TranscriptionPanel::TranscriptionPanel(QWidget *parent, const QVariantMap &item, Host &host, const Options &options)
    : QWidget(parent)
{
    setupUi(this);
    // The options stand in the page's own rows, which place them; the panel's row keeps the buttons.
    for (QWidget *option : std::initializer_list<QWidget *>{ComboBox_2, ComboBox_gpu, CheckBox_2, ComboBox_3, CompactSpinBox})
        transcriptionLayout->removeWidget(option);
    ComboBox_2->setObjectName(options.language_box_name);
    ComboBox_2->setMinimumWidth(options.language_min_width);
    ComboBox_2->setMaximumWidth(options.language_max_width);
    // These texts are values as well as labels: device() returns the current one and payload()
    // passes it on.
    ComboBox_gpu->addItems({QStringLiteral("cuda"), QStringLiteral("cpu")});
    if (appglobal.backend == QLatin1String("cpu"))
        ComboBox_gpu->setCurrentIndex(1);
    CheckBox_2->setToolTip(QStringLiteral("开启后会增加耗时，有助于提高识别准确率。纯净人声音频无需开启。"));
    CompactSpinBox->hide();
    CompactSpinBox->setToolTip(QStringLiteral("单行字幕长度超出设定值，将自动切断换行。"));
    // The order matters: payload() passes the index itself, and on_duanju_changed shows the length
    // box at index 1.
    ComboBox_3->addItems({QStringLiteral("智能断句"), QStringLiteral("自定义长度"), QStringLiteral("不断句")});
    connect(ComboBox_3, &kit::ComboBox::currentIndexChanged, this, &TranscriptionPanel::on_duanju_changed);

    init_run(item, host, options.start_text);
}

void TranscriptionPanel::init_run(const QVariantMap &item, Host &host, const QString &start_text)
{
    PrimaryPushButton->setText(start_text);
    PrimaryPushButton->setIcon(kit::FluentIcon::SYNC);
    PushButton_5->setIcon(kit::FluentIcon::POWER_BUTTON);
    PushButton_5->hide();
    // The callbacks below keep this address, so the host must outlive the panel.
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

// Deleting the step here, rather than leaving it to the QObject parent, ends it before the panel's
// own members are destroyed. A deleted child leaves its parent's list, so it is not deleted twice.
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
    // Only the idle state restores the stop button's text and enabled state, so whatever a stop
    // request did to them is undone before the next run.
    if (busy == Busy::Idle) {
        PushButton_5->setText(m_stop_text);
        PushButton_5->setEnabled(true);
    }
}

void TranscriptionPanel::confirm_stop() { stepbinding::confirm_stop(*m_step, *PushButton_5, m_stop_text); }

void TranscriptionPanel::restore_options(const QList<LanguageEntry> &languages, int position, bool separation)
{
    // Kept in the same order as the box's entries, because language_name() uses the box's position
    // as an index into this list.
    m_languages = languages;
    QStringList titles;
    for (const LanguageEntry &entry : languages)
        titles << entry.title;
    ComboBox_2->clear();
    ComboBox_2->addItems(titles);
    ComboBox_2->setCurrentIndex(position);
    CheckBox_2->setChecked(separation);
    connect(ComboBox_2, &kit::ComboBox::currentIndexChanged, this, &TranscriptionPanel::language_changed,
            Qt::UniqueConnection);
    connect(CheckBox_2, &QCheckBox::toggled, this, &TranscriptionPanel::separation_toggled, Qt::UniqueConnection);
}

bool TranscriptionPanel::language_chosen()
{
    // Position 0 counts as no choice, just like -1 for an empty selection.
    if (ComboBox_2->currentIndex() >= 1)
        return true;
    ComboBox_2->showPopup();
    InfoToast(QStringLiteral("请选择视频的语种"));
    return false;
}

QString TranscriptionPanel::language_name() const
{
    // "多语种" has no name: the engine then detects the language, as with "Auto".
    const int position = ComboBox_2->currentIndex();
    // The range check also covers a list not yet filled: with three entries, positions 0 to 2 give
    // their names, while -1 and 3 give "Auto".
    return position >= 0 && position < m_languages.size() ? m_languages.at(position).name : QStringLiteral("Auto");
}

QString TranscriptionPanel::device() const { return ComboBox_gpu->currentText(); }

bool TranscriptionPanel::separation() const { return CheckBox_2->isChecked(); }

// The line length is passed even while its box is hidden; the split index beside it tells which
// mode was chosen.
QVariantMap TranscriptionPanel::payload(const std::optional<QString> &audio_path, const QString &out_srt_path) const
{
    return transcriptionrun::payload(audio_path, out_srt_path, device(), language_name(), separation(),
                                     ComboBox_3->currentIndex(), CompactSpinBox->value());
}

void TranscriptionPanel::on_duanju_changed(int index) { CompactSpinBox->setVisible(index == 1); }
