#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace ojson {
class Value;
}

// What a failed attempt at a chat-completions batch means: whether another attempt can help,
// how long to wait for it, and what the user is told.
namespace llmfailure {

enum class Cause {
    KeyRefused,     // 401, or an error object that names the key
    NoBalance,      // 402, or an error object that names the balance or quota
    Busy,           // 429, 503, or an error object that names the rate limit or an overload
    ServerError,    // another 5xx
    Refused,        // another 4xx: the request itself is wrong
    ContextTooLong, // the batch passes the model's context length
    Connection,     // no connection, or it ended (refused, reset) before a status arrived
    Cut,            // the answer broke off midway
    Silent,         // no content within the idle limit
    Slow,           // a plain answer that did not come within its limit
    Overtime,       // the answer did not end within the total limit, content or not
    Redirect,       // a 3xx: the service address points elsewhere
    Certificate,    // the service's certificate was refused
    ServiceError,   // an error object in place of the answer that names nothing above
    Unreadable,     // not the chat format, not UTF-8, or no JSON in the content
    Check,          // the rows fail their check
    Short,          // a streamed answer left rows out
    Insecure,       // the address is not https
    OutputLimit,    // cut by the service's output limit at a single row
    Untranslated,   // every row of a batch came back as its source, or not in the target language
    Declined,       // the model refused to answer, in its own words
    TimedOut,       // 408, 504, 524: the service or its gateway gave up waiting for the answer
    TooLarge,       // 413: the request is more than the service takes
};

struct Failure {
    Cause cause = Cause::Connection;
    int status = 0;  // the HTTP status, or the one an error object names (0: none)
    QString detail;      // what was wrong, plain text
    bool from_server = false;  // detail is the service's own message
    std::optional<int> retry_after;  // seconds the service asked to wait
    int idle_seconds = 0;            // Silent, Slow, Overtime: the limit that ran out
    int budget = 0;   // Busy: the seconds left of the batch's wait, when the service asked for more
    int waited = 0;   // seconds the batch spent on its attempts and the waits between them
    QString service;  // the host of the service address, named where the user acts on the service
};

// A status of 400 or above with its body and Retry-After header. `secret` is hidden in the
// service's message before it is cut.
Failure of_status(int status, const QByteArray &body, const std::optional<QByteArray> &retryAfter,
                  const QDateTime &now = QDateTime::currentDateTimeUtc(), const QString &secret = QString());
// An error object sent in place of the answer with status 200 (a proxy's way): read by its
// `code`, `type` and `status` as a status is read.
Failure of_error_object(const QByteArray &json, const QString &secret = QString());
// True for a JSON value that is such an error object rather than an answer or a chunk of one:
// it holds `error`, or it has no `choices` and holds `code`, `msg` or `message`.
bool is_error_object(const ojson::Value &value);
// The service's error.message (or error text) in a JSON body, as plain text with `secret`
// hidden; empty when none.
QString server_message(const QByteArray &body, const QString &secret = QString());
// Retry-After as seconds: a number of seconds or an HTTP date.
std::optional<int> retry_after_seconds(const QByteArray &value, const QDateTime &now);
// One line of outside text, fit to show: control characters removed, length bounded.
QString plain_text(const QString &outside);

// True when another attempt may succeed where this one failed.
bool worth_repeating(const Failure &f);
// True for a busy spell (busy, failing or unreachable service): waited out for the batch's whole
// wait, however many attempts that takes. Other faults of an answer are tried a few times only.
bool is_busy(const Failure &f);
// The sentence that tells the user the cause and what to do.
QString cause_text(const Failure &f);
// True when the batch may be too large for the service: a request it refused as too large, an
// answer still coming at the total limit, or a gateway that gave up after `took` seconds, most of
// the batch's budget of `budget`.
bool calls_for_smaller_requests(const Failure &f, double took, int budget);
// Told when the `pending` rows left of a batch are asked for `rows` at a time after `f`.
QString split_notice(const Failure &f, int pending, int rows);
// Shown while the client waits `seconds` before retry number `retry`.
QString retry_notice(const Failure &f, int seconds, int retry);
// Shown while a request waits for its answer, `seconds` after it was sent.
QString waiting_text(int seconds);
// Grid rows (numbered from 0) as the user counts them: "第 5、9、101-200 条".
QString rows_text(QList<int> rows);
// What the run was doing, as its failure names it.
enum class Task { Translation, Proofreading };
// The run's failure: batch number `batch` (from 1) gave up after `attempts` attempts.
QString run_failure_text(int batch, int attempts, const Failure &f, Task task = Task::Translation);

}  // namespace llmfailure
