/*
 * Masks secrets in error text, keeps a local copy and uploads the end of it. write_log saves first
 * and calls up_error_log only when the file was written; up_error_log can also be called alone and
 * so masks the text itself. The upload runs in the calling thread, and its failures go to dev_log
 * without reaching the caller. error_report only builds a message text and neither stores nor
 * sends it.
 */
#include "utils/errorlog.h"

#include "config/appglobal.h"
#include "config/devlog.h"
#include "json/orderedjson.h"
#include "utils/clock.h"
#include "utils/media/fileutil.h"
#include "utils/web/httpclient.h"
#include "utils/secretmask.h"
#include "utils/settings/regsettings.h"
#include "utils/settings/regsettings_reads.h"

#include <QDir>
#include <QFile>

namespace utool {

namespace {

// Letters, digits and the bytes in safe stay; a space may become "+"; every other byte becomes %
// and two hex digits, so "é" in UTF-8 gives %C3%A9.
QByteArray percentEncode(const QByteArray &bytes, const QByteArray &safe, bool spaceAsPlus)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        // Unsigned, because a negative char would give a negative index into the hex table.
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || safe.contains(c)) {
            out += c;
        } else if (spaceAsPlus && c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 0xF];
        }
    }
    return out;
}

QByteArray formField(const QString &name, const QString &value)
{
    return percentEncode(name.toUtf8(), "_.-~", true) + '=' + percentEncode(value.toUtf8(), "_.-~", true);
}

// Counts code points and not UTF-16 units, so the cut cannot split a surrogate pair.
QString lastCodePoints(const QString &text, int count)
{
    const QList<uint> ucs = text.toUcs4();
    if (ucs.size() <= count)
        return text;
    const QList<uint> tail = ucs.mid(ucs.size() - count);
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(tail.constData()), tail.size());
}

}  // namespace

// Base64 keeps "/" here, while "+" becomes %2B and "=" becomes %3D. The result is pure ASCII, so
// Latin-1 loses nothing.
QString encode_log_text(const QString &value)
{
    return QString::fromLatin1(percentEncode(value.toUtf8().toBase64(), "_.-~/", false));
}

QString redact_secrets(const QString &value)
{
    QString out = value;
    // The key read at start and the one stored now: a key saved or replaced later in the session
    // is hidden as well as the one it replaced.
    for (const QString &secret : {appglobal.token, appglobal.deepseekapi, settingText(settingkeys::deepseekapi)})
        out = mask_secret(out, secret);
    return out;
}

// Returns the log's id and its encoded text, or nullopt if the file could not be saved. A failed
// upload does not change the result.
std::optional<std::pair<QString, QString>> write_log(const QString &value)
{
    const QString text = redact_secrets(value);
    const QString id = get_md5(QStringLiteral("homeerror:") + ojson::float_repr(unix_time()));
    const QString logs = QDir(appglobal.APPDATA).filePath(QStringLiteral("logs"));
    const QString encoded = encode_log_text(text);
    // Set beforehand for the case where mkpath fails: the save is then skipped and cannot supply a
    // reason of its own.
    QString error = QStringLiteral("cannot create ") + logs;
    if (!QDir().mkpath(logs)
        || !save_file_atomically(QDir(logs).filePath(id + QStringLiteral(".log")), encoded.toLatin1(), &error)) {
        dev_log(QStringLiteral("写入日志失败") + error);
        return std::nullopt;
    }
    up_error_log(text, QStringLiteral("write_log"));
    return std::make_pair(id, encoded);
}

void up_error_log(const QString &value, const QString &errorId)
{
    const QString text = redact_secrets(value);
    dev_log(QStringLiteral("上报错误[") + errorId + QStringLiteral("]：\n") + text);
    // The value is escaped twice, once by encode_log_text and once as a form field: a base64 "="
    // travels as %253D. The receiver has to undo the form encoding, then the percent encoding,
    // then the base64. Masking comes before the cut to 1000 code points, so a secret lying across
    // the cut is still seen whole.
    const QByteArray body = formField(QStringLiteral("errorId"), errorId) + '&'
                            + formField(QStringLiteral("value"), encode_log_text(lastCodePoints(text, 1000))) + '&'
                            + formField(QStringLiteral("client_time"),
                                        QString::number(static_cast<qint64>(unix_time())))
                            + '&' + formField(QStringLiteral("deviceId"), appglobal.deviceId) + '&'
                            + formField(QStringLiteral("vercode"), QString::number(appglobal.vercode));
    const QByteArray url = (appglobal.host + QStringLiteral("/api/rudurid/uplog")).toUtf8();

    // Each blocking step (connect, every read) may take 5 seconds at most, the whole upload 10;
    // the answer is only logged, so a few kilobytes of it are plenty.
    HttpRequest req = HttpClient::formPost(QString::fromUtf8(url), body);
    req.connectTimeout = 5;
    req.stallTimeout = 5;
    req.totalTimeout = 10;
    req.maxBodyBytes = 64 * 1024;
    req.addHeader("User-Agent", "VeskAI-LogReporter/1.0");
    const HttpResponse res = HttpClient().perform(req);
    if (!res.ok) {
        dev_log(QStringLiteral("[日志上报失败] ") + res.error);
        return;
    }
    // Only 2xx counts as delivered; the answer's body is not logged for other codes.
    if (res.status < 200 || res.status > 299) {
        dev_log(QStringLiteral("[日志上报失败] HTTP %1").arg(res.status));
        return;
    }
    if (const auto parsed = ojson::loads(res.body))
        dev_log(QStringLiteral("[日志上报成功] 状态码: %1, 返回内容: %2")
                    .arg(res.status)
                    .arg(QString::fromUtf8(ojson::dumps(*parsed, false))));
    else
        dev_log(QStringLiteral("[日志上报成功] 状态码: %1, 原始返回: %2").arg(res.status).arg(QString::fromUtf8(res.body)));
}

// Names the place as file:line, for example a.cpp:12, and repeats place and message in the closing
// lines of the text.
QString error_report(const QString &message, std::source_location where)
{
    const QString place = QString::fromUtf8(where.file_name()) + QLatin1Char(':') + QString::number(where.line());
    return QStringLiteral("错误位置: ") + place + QStringLiteral(" 在函数 ") + QString::fromUtf8(where.function_name()) +
           QStringLiteral("()\n错误信息: ") + message + QStringLiteral(" \n") + place + QStringLiteral(" \nException:") +
           message;
}

}  // namespace utool
