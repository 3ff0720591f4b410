#pragma once

#include "json/orderedjson.h"
#include "server/steps/stepcontroller.h"

#include <QList>
#include <QString>
#include <QVariant>

class LLMClientThread;

// The proofreading step of every page that has it: the rows (or a text's chunks) go to the online
// language model batch by batch, each answer is reported by signal and the run ends once.
class ProofreadStep final : public StepController {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProofreadStep)
public:
    struct Run {
        ojson::Value rows = ojson::Value::array();  // the request rows {row, text}
        QList<ojson::Value> batches;                // when set, these requests in place of slices of rows
        int batch_size = 50;
        QString api_key;  // never logged
        QString model;
        QString system_prompt;
    };
    struct Correction {
        int row = 0;
        QString text;
    };

    explicit ProofreadStep(QObject *parent = nullptr);
    ~ProofreadStep() override;

    // Starts `run`; false (nothing started) while a run is under way or the previous one is still
    // ending.
    bool start(Run run);

    // The corrected rows of batch `index` that this batch really sent, in the answer's order.
    QList<Correction> corrections(int index, const QVariantList &result) const;
    // Percent of the rows sent once batch `index` has come back.
    double percent_after(int index) const;

    LLMClientThread *online_worker() const { return m_worker; }

signals:
    void batch_answered(int index, const QVariantList &result);
    // A batch is tried again after a wait: the text says why and when.
    void notice(const QString &text);
    // About once a second while the service is waited for; an empty text: the wait is over.
    void waiting_notice(const QString &text);

private:
    LLMClientThread *m_worker = nullptr;
    ojson::Value m_sent = ojson::Value::array();
    int m_batch_size = 1;
    int m_count = 0;
};
