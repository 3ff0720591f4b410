/*
 * Takes a page's texts through a proofreading run and hands the answers back. start() passes a row
 * of checks and the prompt dialog, _run() fetches the request from the page and starts the step,
 * and the step's signals return batches and the end through Rows. Success, stop and failure all go
 * through _ended() before their own notice, so the page is idle again by then.
 */
#include "component/panels/proofreadpanel.h"

#include "component/steps/proofreadprompt.h"
#include "component/steps/stepbinding.h"
#include "config/appglobal.h"
#include "server/steps/proofreadstep.h"
#include "utils/messages/message.h"
#include "utils/settings/regsettings.h"
#include "utils/settings/regsettings_reads.h"

#include "kit/fluenticon.h"
#include "kit/pushbutton.h"

namespace {
const QString kStopText = QStringLiteral("停止校对");
}  // namespace

ProofreadPanel::ProofreadPanel(QWidget *parent, Rows &rows) : QWidget(parent), m_rows(rows)
{
    setupUi(this);
    PushButton_6->setIcon(kit::FluentIcon::POWER_BUTTON);
    PushButton_6->hide();
    // The user's stored prompt wins; the configured one under the same key is the fallback.
    m_correct_prompt = storedText(settingkeys::correct_prompt)
                           .value_or(appglobal.llmconfig.value(QString::fromLatin1(settingkeys::correct_prompt)).toString());
    m_llm_model = int(settingInt(settingkeys::llm_model));

    m_step = new ProofreadStep(this);
    connect(m_step, &ProofreadStep::batch_answered, this,
            [this](int index, const QVariantList &result) { m_rows.proofread_batch(index, result); });
    // The overlay is looked up at each call, since the page may create it after this panel.
    proofreadrun::show_notices(*m_step, this, [this] { return m_rows.proofread_overlay(); });
    stepbinding::bind(*m_step, this, *PushButton_6, kStopText,
                      {[this] {
                           _ended();
                           m_rows.proofread_done();
                       },
                       [this] {
                           _ended();
                           Toast(QStringLiteral("已停止校对"));
                       },
                       [this](const QString &message) {
                           _ended();
                           pageMessage(message, QStringLiteral("校对失败"));
                       }});
    connect(PushButton_7, &QAbstractButton::clicked, this, &ProofreadPanel::start);
    connect(PushButton_6, &QAbstractButton::clicked, this, &ProofreadPanel::stop);
}

// As a child object the step would otherwise be deleted by the QWidget base, after this panel's
// own members are gone.
ProofreadPanel::~ProofreadPanel()
{
    // The run ends (aborted, waited for) while the panel and its page can still take its end.
    delete m_step;
}

void ProofreadPanel::start()
{
    if (m_rows.proofread_blocked())  // one job at a time
        return;
    if (!proofreadrun::take_online_key(m_api_key))
        return;
    if (!m_rows.proofread_has_texts())
        return;
    // A dismissed dialog yields no value, and nothing starts.
    if (const std::optional<QVariantMap> result_data =
            proofreadprompt::ask(m_correct_prompt, m_llm_model, m_rows.proofread_offers_glossary()))
        _run(*result_data);
}

void ProofreadPanel::_run(const QVariantMap &result_data)
{
    // Fetched after the dialog, so the request holds the texts as they are on confirmation.
    std::optional<proofreadrun::Request> request = m_rows.proofread_request();
    if (!request)
        return;
    request->api_key = m_api_key;
    // The busy view and stop button wait for a successful start; a refused one leaves the page
    // idle.
    if (!proofreadrun::start(*m_step, result_data, m_correct_prompt, std::move(*request), m_rows.proofread_overlay()))
        return;
    m_rows.proofread_started();
    PushButton_6->show();
}

void ProofreadPanel::stop() { m_step->stop(); }

void ProofreadPanel::_ended()
{
    // Every end leaves the stop button ready for the next run, and hidden.
    PushButton_6->setText(kStopText);
    PushButton_6->setEnabled(true);
    PushButton_6->hide();
    m_rows.proofread_ended();
}
