#include "utils/web/httpajax.h"

#include "config/appglobal.h"
#include "config/devlog.h"
#include "utils/settings/devinfo.h"
#include "utils/web/webapianswer.h"
#include "utils/web/webapienvelope.h"

#include <QDateTime>

HttpWorker::HttpWorker(const QString &url, const ojson::Value &data, int timeout, bool isjson)
    : url(url), data(data), timeout(timeout), _isjson(isjson)
{
}

HttpWorker::~HttpWorker()
{
    abortTransfer();
    stopAndWait();
}

void HttpWorker::job()
{
    try {
        dev_log(QStringLiteral("开始请求|timeout|%1 %2").arg(timeout).arg(url));
        HttpRequest req = _isjson ? HttpClient::jsonPost(url, ojson::dumps(data, true))
                                  : HttpClient::formPost(url, webapi::formEncode(data));
        req.addHeader("User-Agent", HttpAjax::userAgent());
        req.connectTimeout = timeout;
        req.stallTimeout = timeout;
        req.totalTimeout = total_timeout;
        req.maxBodyBytes = max_answer_bytes;
        const HttpResponse res = m_client.perform(req);
        if (res.aborted)
            return;
        if (!res.ok) {
            emit error(res.error);
            return;
        }
        QVariant body;
        if (const auto parsed = ojson::loads(res.body))
            body = parsed->toVariant();
        else
            body = QString::fromUtf8(res.body);
        emit finished(QVariantMap{{QStringLiteral("status"), res.status}, {QStringLiteral("data"), body}});
    } catch (const std::exception &e) {
        emit error(QString::fromUtf8(e.what()));
    }
}

HttpAjax::HttpAjax(QObject *parent) : QObject(parent) {}

HttpAjax::~HttpAjax()
{
    // Requests in flight outlive the client: no callback reaches it, no running thread is destroyed.
    for (HttpWorker *w : std::as_const(_workers)) {
        disconnect(w, nullptr, this, nullptr);
        w->abortTransfer();
        connect(w, &QThread::finished, w, &QObject::deleteLater);
        if (w->isFinished())
            w->deleteLater();
    }
}

const QByteArray &HttpAjax::userAgent()
{
    static const QByteArray ua = "Mozilla/5.0 (Windows NT 10.0; Win64; x64; pravon PC Tools Vers:1000) "
                                 "AppleWebKit/537.36 (KHTML, like Gecko) Chrome/103.0.0.0 Safari/537.36";
    return ua;
}

QString HttpAjax::getSign() const
{
    return webapi::makeSign(time);
}

bool HttpAjax::_get_mp_prames()
{
    const auto rec = getDeviceInfo::getdevinfo();
    if (!rec)
        return false;
    params = ojson::Value::object({{"devinfo", webapi::encodeDevinfo(*rec)},
                                   {"deviceId", appglobal.deviceId},
                                   {"version", appglobal.version},
                                   {"vercode", appglobal.vercode},
                                   {"token", appglobal.token},
                                   {"theme", appglobal.theme},
                                   {"gpuinfo", appglobal.gpuinfo},
                                   {"gpusize", appglobal.gpusize},
                                   {"backend", appglobal.backend},
                                   {"channel", appglobal.channel},
                                   {"servicecode", appglobal.servicecode},
                                   {"isinstall", appglobal.app_is_install}});
    return true;
}

std::optional<ojson::Value> HttpAjax::get_params(const QString &url, const ojson::Value &new_params)
{
    ojson::Value call = new_params.isObject() ? new_params : ojson::Value::object();
    time = QDateTime::currentSecsSinceEpoch();
    sign = getSign();
    call.insert(QStringLiteral("t"), time);
    call.insert(QStringLiteral("sign"), *sign);
    if (params.members().empty() && !_get_mp_prames())
        return std::nullopt;
    ojson::Value result = params;
    for (const auto &[name, value] : call.members())
        result.insert(name, value);
    if (!appglobal.app_is_exe) {
        QStringList pairs;
        for (const auto &[name, value] : result.members()) {
            if (name != QLatin1String("token"))
                pairs << name + QLatin1Char('=') + webapi::formValueText(value);
        }
        dev_log(QStringLiteral("paramsUrl ") + url + QLatin1Char('?') + pairs.join(QLatin1Char('&')));
    }
    return result;
}

void HttpAjax::post(const QString &url, const ojson::Value &data, OkCallback on_ok, ErrCallback on_err)
{
    const QString address = appglobal.host + url;
    const auto fields = get_params(address, data);
    if (!fields) {
        dev_log(QStringLiteral("设备信息获取失败，请求未发送"));
        return;
    }
    auto *worker = new HttpWorker(address, *fields, request_timeout);
    worker->total_timeout = request_total_timeout;
    worker->max_answer_bytes = max_answer_bytes;
    _workers.append(worker);
    connect(worker, &HttpWorker::finished, this,
            [this, worker, on_ok](const QVariantMap &result) { _handle_ok(worker, result, on_ok); });
    connect(worker, &HttpWorker::error, this,
            [this, worker, on_err](const QString &msg) { _handle_err(worker, msg, on_err); });
    worker->start();
}

void HttpAjax::_release(HttpWorker *worker)
{
    _workers.removeOne(worker);
    // The worker emits as its last step, so its thread is about to end.
    worker->wait();
    worker->deleteLater();
}

void HttpAjax::_handle_ok(HttpWorker *worker, const QVariantMap &result, const OkCallback &callback)
{
    _release(worker);
    if (!callback)
        return;
    const QVariant body = result.value(QStringLiteral("data"));
    QVariantMap answer;
    if (body.typeId() == QMetaType::QVariantMap) {
        answer = body.toMap();
        answer.insert(QStringLiteral("data"), get_ajax_data(answer));
    }
    callback(answer);
}

void HttpAjax::_handle_err(HttpWorker *worker, const QString &msg, const ErrCallback &callback)
{
    _release(worker);
    if (callback)
        callback(msg);
}

std::optional<QByteArray> HttpAjax::downpiccontent(const QString &url)
{
    if (!isTrustedServiceUrl(url)) {
        dev_log(QStringLiteral("下载图片识别 refused address ") + url);
        return std::nullopt;
    }
    HttpClient client;
    HttpRequest req;
    req.url = url;
    req.addHeader("User-Agent",
                        "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
                        "Chrome/89.0.4389.82 Safari/537.36");
    req.connectTimeout = 20;
    req.stallTimeout = 20;
    // A support picture is some kilobytes; it is fetched on the user-interface thread.
    req.totalTimeout = 30;
    req.maxBodyBytes = qint64(4) << 20;
    req.followRedirects = true;
    const HttpResponse res = client.perform(req);
    if (!res.ok || res.status >= 400) {
        dev_log(QStringLiteral("下载图片识别 ") + (res.ok ? QString::number(res.status) : res.error));
        return std::nullopt;
    }
    return res.body;
}
