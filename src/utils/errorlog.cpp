#include "utils/errorlog.h"

#include "config/appglobal.h"
#include "utils/devlog.h"
#include "utils/fileutil.h"
#include "utils/orderedjson.h"

#include <QDir>
#include <QFile>

#include <curl/curl.h>

#include <chrono>
#include <memory>

namespace utool {

namespace {

const QByteArray kRedacted = QByteArrayLiteral("***");

QByteArray percentEncode(const QByteArray &bytes, const QByteArray &safe, bool spaceAsPlus)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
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

double unixTimeWithFraction()
{
    using namespace std::chrono;
    const auto us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return static_cast<double>(us) / 1e6;
}

QString lastCodePoints(const QString &text, int count)
{
    const QList<uint> ucs = text.toUcs4();
    if (ucs.size() <= count)
        return text;
    const QList<uint> tail = ucs.mid(ucs.size() - count);
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(tail.constData()), tail.size());
}

struct CurlFree {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};
struct SlistFree {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

// A read (or send) that sees no byte for this long ends the attempt, as a per-read time-out does.
constexpr auto kStallLimit = std::chrono::seconds(5);

struct Activity {
    curl_off_t down = -1;
    curl_off_t up = -1;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
};

int watchStall(void *user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow)
{
    auto *a = static_cast<Activity *>(user);
    const auto now = std::chrono::steady_clock::now();
    if (dlnow != a->down || ulnow != a->up) {
        a->down = dlnow;
        a->up = ulnow;
        a->last = now;
        return 0;
    }
    return now - a->last > kStallLimit ? 1 : 0;
}

size_t collect(char *data, size_t size, size_t n, void *user)
{
    static_cast<QByteArray *>(user)->append(data, static_cast<qsizetype>(size * n));
    return size * n;
}

}  // namespace

QString encode_log_text(const QString &value)
{
    return QString::fromLatin1(percentEncode(value.toUtf8().toBase64(), "_.-~/", false));
}

QString redact_secrets(const QString &value)
{
    QString out = value;
    for (const QString &secret : {appglobal.token, appglobal.deepseekapi}) {
        if (!secret.isEmpty())
            out.replace(secret, QString::fromLatin1(kRedacted));
    }
    return out;
}

std::optional<std::pair<QString, QString>> write_log(const QString &value)
{
    const QString text = redact_secrets(value);
    const QString id = get_md5(QStringLiteral("homeerror:") + ojson::float_repr(unixTimeWithFraction()));
    const QString logs = QDir(appglobal.APPDATA).filePath(QStringLiteral("logs"));
    const QString encoded = encode_log_text(text);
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
    const QByteArray body = formField(QStringLiteral("errorId"), errorId) + '&'
                            + formField(QStringLiteral("value"), encode_log_text(lastCodePoints(text, 1000))) + '&'
                            + formField(QStringLiteral("client_time"),
                                        QString::number(static_cast<qint64>(unixTimeWithFraction())))
                            + '&' + formField(QStringLiteral("deviceId"), appglobal.deviceId) + '&'
                            + formField(QStringLiteral("vercode"), QString::number(appglobal.vercode));
    const QByteArray url = (appglobal.host + QStringLiteral("/api/rudurid/uplog")).toUtf8();

    std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
    if (!curl) {
        dev_log(QStringLiteral("[日志上报失败] curl init"));
        return;
    }
    std::unique_ptr<curl_slist, SlistFree> headers(
        curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded"));
    QByteArray answer;
    char errbuf[CURL_ERROR_SIZE] = {};
    CURL *h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_USERAGENT, "VeskAI-LogReporter/1.0");
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 5L);
    Activity activity;
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &watchStall);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &activity);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errbuf);
    const CURLcode rc = curl_easy_perform(h);
    if (rc != CURLE_OK) {
        dev_log(QStringLiteral("[日志上报失败] ") + QString::fromUtf8(errbuf[0] ? errbuf : curl_easy_strerror(rc)));
        return;
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) {
        dev_log(QStringLiteral("[日志上报失败] HTTP %1").arg(status));
        return;
    }
    if (const auto parsed = ojson::loads(answer))
        dev_log(QStringLiteral("[日志上报成功] 状态码: %1, 返回内容: %2")
                    .arg(status)
                    .arg(QString::fromUtf8(ojson::dumps(*parsed, false))));
    else
        dev_log(QStringLiteral("[日志上报成功] 状态码: %1, 原始返回: %2").arg(status).arg(QString::fromUtf8(answer)));
}

}  // namespace utool
