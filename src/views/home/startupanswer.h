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
    MissingKey,     // accepted by code, but without a key the start needs
};

struct Outcome {
    Verdict verdict = Verdict::NoSuccessCode;
    QString message;     // Refused: the answer's msg, shown only when not empty
    QString missingKey;  // MissingKey: the dotted name of the first missing key
};

// `engineInstalled`: the engine update offer is needed only then.
Outcome judge(const QVariantMap &res, bool engineInstalled);

}  // namespace startup_answer
