#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// What a failed attempt at a chat-completions batch means: whether another attempt can help,
// how long to wait for it, and what the user is told.
namespace llmfailure {

enum class Cause {
    KeyRefused,    // 401
    NoBalance,     // 402
    Busy,          // 429, 503
    ServerError,   // another 5xx
    Refused,       // another 4xx: the request itself is wrong
    Connection,    // no connection, or it ended before a status arrived
    Cut,           // the answer broke off midway
    Silent,        // no content within the idle limit
    Slow,          // a plain answer held open by keep-alives past its limit
    ServiceError,  // an error object in place of the answer
    Unreadable,    // not the chat format, or no JSON in the content
    Check,         // the rows fail their check
    Short,         // a streamed answer left rows out
    Insecure,      // the address is not https
};

struct Failure {
    Cause cause = Cause::Connection;
    int status = 0;
    QString detail;      // what was wrong, plain text
    bool from_server = false;  // detail is the service's own message
    std::optional<int> retry_after;  // seconds the service asked to wait
    int idle_seconds = 0;            // Silent, Slow: the limit that ran out
};

// A status of 400 or above with its body and Retry-After header.
Failure of_status(int status, const QByteArray &body, const std::optional<QByteArray> &retryAfter,
                  const QDateTime &now = QDateTime::currentDateTimeUtc());
// The service's error.message (or error text) in a JSON body, as plain text; empty when none.
QString server_message(const QByteArray &body);
// Retry-After as seconds: a number of seconds or an HTTP date.
std::optional<int> retry_after_seconds(const QByteArray &value, const QDateTime &now);
// One line of outside text, fit to show: control characters removed, length bounded.
QString plain_text(const QString &outside);

// True when another attempt may succeed where this one failed.
bool worth_repeating(const Failure &f);
// The sentence that tells the user the cause and what to do.
QString cause_text(const Failure &f);
// Shown while the client waits `seconds` before retry number `retry`.
QString retry_notice(const Failure &f, int seconds, int retry);
// What the run was doing, as its failure names it.
enum class Task { Translation, Proofreading };
// The run's failure: batch number `batch` (from 1) gave up after `attempts` attempts.
QString run_failure_text(int batch, int attempts, const Failure &f, Task task = Task::Translation);

}  // namespace llmfailure
