#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// The verdict on the web service's start-up answer: whether the program may start.
namespace startup_answer {

enum class Verdict {
    Accepted,
    NoSuccessCode,  // code missing or 0, or no answer record at all
    Refused,        // code 1003, or no data (also data that could not be decrypted)
    MissingKey,     // accepted by code, but without a key read before the window is shown
};

struct Outcome {
    Verdict verdict = Verdict::NoSuccessCode;
    QString message;     // Refused: the answer's msg, shown only when not empty
    QString missingKey;  // MissingKey: the dotted name of the first missing key
};

// Only the keys the start reads before the window is shown decide; the rest are checked by the steps
// after it (below), each skipped on its own when its keys are missing.
Outcome judge(const QVariantMap &res);

// The dotted name of the first missing key of one later step of `data`; empty when all are there.
QString missingNoticeKey(const QVariantMap &data);       // the notice of check_alert
QString missingUpdateKey(const QVariantMap &data);       // the application update offer
QString missingEngineOfferKey(const QVariantMap &data);  // the engine update offer (engine installed)

}  // namespace startup_answer
