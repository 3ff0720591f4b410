#pragma once

#include "component/steps/proofreadrun.h"
#include "ui_proofreadpanel.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include <optional>

class LoadtextWidget;
class ProofreadStep;

// 字幕校对: proofreading a page's source texts with the online language model. The panel holds
// the start and stop buttons, the user's prompt and model, the run and its end; the page lends
// it its texts, its busy view and the place the answers go through Rows. Both buttons are the
// panel's; the page places the stop button apart, beside its other run buttons, where it stays
// usable while the rest of the page is locked.
class ProofreadPanel final : public QWidget, public Ui_ProofreadPanelForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProofreadPanel)
public:
    // What a page lends a run.
    class Rows {
    public:
        virtual ~Rows() = default;
        // Another job of the page is under way: nothing starts.
        virtual bool proofread_blocked() const = 0;
        // Whether there is anything to proofread; false with the page's notice shown.
        virtual bool proofread_has_texts() = 0;
        // The texts to send (and the batches, when the page cuts its own), with the waiting text
        // shown; nothing, with the notice shown, when there is nothing to send.
        virtual std::optional<proofreadrun::Request> proofread_request() = 0;
        virtual void proofread_batch(int index, const QVariantList &result) = 0;
        // The page's busy view while the run goes, its idle view after every end.
        virtual void proofread_started() = 0;
        virtual void proofread_ended() = 0;
        // A run that answered every batch: the page keeps the corrections and tells so.
        virtual void proofread_done() = 0;
        // The progress overlay, once the page has made it.
        virtual LoadtextWidget *proofread_overlay() const = 0;
        // The prompt dialog offers the glossary (the subtitle pages; not the plain text's).
        virtual bool proofread_offers_glossary() const { return true; }
    };

    ProofreadPanel(QWidget *parent, Rows &rows);
    ~ProofreadPanel() override;

    // The start button's job: nothing while another job runs, the key, the texts, the prompt.
    void start();
    void stop();
    ProofreadStep &step() const { return *m_step; }
    // The stop button, for the page to place beside its other run buttons.
    QWidget &stop_button() const { return *PushButton_6; }

private:
    void _run(const QVariantMap &result_data);
    void _ended();

    Rows &m_rows;
    ProofreadStep *m_step;
    QString m_api_key;
    // The user's prompt (stored under "correct_prompt" once confirmed) and the model's position.
    QString m_correct_prompt;
    int m_llm_model = 0;
};
