#pragma once

#include <QString>

// What a model-hub download ended with. A stop is a normal end: its value is the stop text,
// and the caller tells it from a finished file by the stop flag it set.
struct HubResult {
    enum class Error { None, NotFound, Forbidden, Failed };
    Error error = Error::None;
    QString value;    // without an error: the local file, or kHubStopped
    QString message;  // with an error: why
    QString cause;    // with an error the user can act on (a full disk, a size limit): it, in the user's words

    bool ok() const { return error == Error::None; }
    static HubResult done(const QString &value) { return {Error::None, value, {}, {}}; }
    static HubResult failed(Error error, const QString &message) { return {error, {}, message, {}}; }
};

inline const QString kHubStopped = QStringLiteral("downmodelBusSTOP");
