#include "utils/web/httpclient.h"

#include <QUrl>

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <mutex>

namespace {

struct Transfer {
    const HttpRequest *req = nullptr;
    HttpResponse *res = nullptr;
    std::atomic<bool> *abortFlag = nullptr;
    bool headersSeen = false;
    bool stoppedByCallback = false;
    bool stalled = false;
    bool tooLarge = false;
    bool refusedRedirect = false;
    QString refusedTarget;
    qint64 bodyBytes = 0;
    int lineStatus = 0;  // status of the header block being read
    CURL *curl = nullptr;
    // Stall watch: the last byte counts seen and when they last moved.
    curl_off_t down = -1;
    curl_off_t up = -1;
    std::chrono::steady_clock::time_point lastActivity = std::chrono::steady_clock::now();
};

bool deliverHeaders(Transfer *t)
{
    if (t->headersSeen)
        return true;
    t->headersSeen = true;
    long code = 0;
    curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &code);
    t->res->status = int(code);
    if (t->req->onHeaders && !t->req->onHeaders(*t->res)) {
        t->stoppedByCallback = true;
        return false;
    }
    return true;
}

size_t onBody(char *ptr, size_t size, size_t nmemb, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    const size_t n = size * nmemb;
    if (t->abortFlag->load() || (t->req->cancel && t->req->cancel->load()) || !deliverHeaders(t))
        return 0;
    t->bodyBytes += qint64(n);
    if (t->req->maxBodyBytes > 0 && t->bodyBytes > t->req->maxBodyBytes) {
        t->tooLarge = true;
        return 0;
    }
    const QByteArray piece(ptr, qsizetype(n));
    if (t->req->onData) {
        if (!t->req->onData(piece)) {
            t->stoppedByCallback = true;
            return 0;
        }
    } else {
        t->res->body.append(piece);
    }
    return n;
}

bool redirectAllowed(Transfer *t, const QByteArray &location)
{
    char *current = nullptr;
    curl_easy_getinfo(t->curl, CURLINFO_EFFECTIVE_URL, &current);
    const QUrl base(QString::fromUtf8(current ? current : ""));
    const QUrl target = base.resolved(QUrl(QString::fromUtf8(location)));
    if (isTrustedServiceUrl(target.toString()))
        return true;
    t->refusedTarget = target.toString();
    return false;
}

size_t onHeaderLine(char *ptr, size_t size, size_t nmemb, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    const size_t n = size * nmemb;
    const QByteArray line = QByteArray(ptr, qsizetype(n)).trimmed();
    // A new status line (after a redirect or 100-continue) starts a fresh header list.
    if (line.startsWith("HTTP/")) {
        t->res->headers.clear();
        t->lineStatus = line.split(' ').value(1).toInt();
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        // curl checks only the scheme of a redirect; the host rule is checked here, before it is followed.
        if (t->req->followRedirects && name == "location" && t->lineStatus / 100 == 3 && !redirectAllowed(t, value)) {
            t->refusedRedirect = true;
            return 0;
        }
        t->res->headers.append(QPair<QByteArray, QByteArray>(name, value));
    }
    return n;
}

// curl's low-speed limit is checked too coarsely to end a silent peer on time, so the
// stall time-out is watched here: no byte moving in either direction for that long ends it.
int onProgress(void *user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow)
{
    auto *t = static_cast<Transfer *>(user);
    if (t->abortFlag->load() || (t->req->cancel && t->req->cancel->load()))
        return 1;
    if (t->req->onTick && !t->req->onTick()) {
        t->stoppedByCallback = true;
        return 1;
    }
    const auto now = std::chrono::steady_clock::now();
    if (dlnow != t->down || ulnow != t->up) {
        t->down = dlnow;
        t->up = ulnow;
        t->lastActivity = now;
        return 0;
    }
    if (t->req->stallTimeout > 0 && now - t->lastActivity > std::chrono::seconds(t->req->stallTimeout)) {
        t->stalled = true;
        return 1;
    }
    return 0;
}

struct ResetOptions {
    void operator()(CURL *c) const { curl_easy_reset(c); }
};

HttpFailure failureOf(CURLcode rc, CURL *c, const Transfer &t, bool aborted)
{
    if (t.tooLarge)
        return HttpFailure::TooLarge;
    if (t.refusedRedirect)
        return HttpFailure::Redirect;
    if (aborted)
        return HttpFailure::Aborted;
    if (t.stalled)
        return HttpFailure::Timeout;
    switch (rc) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
        return HttpFailure::Connect;
    case CURLE_PEER_FAILED_VERIFICATION:
        return HttpFailure::Certificate;
    case CURLE_OPERATION_TIMEDOUT: {
        // One code for both time-outs: without a connect time the connect time-out ran out.
        curl_off_t connected = 0;
        curl_easy_getinfo(c, CURLINFO_CONNECT_TIME_T, &connected);
        return connected > 0 ? HttpFailure::Timeout : HttpFailure::Connect;
    }
    default:
        return HttpFailure::Other;
    }
}

struct SlistFree {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

bool isLoopbackHost(const QString &host)
{
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") || host == QLatin1String("::1");
}

}  // namespace

std::optional<QByteArray> HttpResponse::header(const QByteArray &lowerName) const
{
    for (const auto &h : headers) {
        if (h.first == lowerName)
            return h.second;
    }
    return std::nullopt;
}

bool isTrustedServiceUrl(const QString &url)
{
    const QUrl u(url, QUrl::StrictMode);
    if (!u.isValid() || u.host().isEmpty())
        return false;
    const QString scheme = u.scheme().toLower();
    return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopbackHost(u.host()));
}

HttpClient::HttpClient()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_curl = curl_easy_init();
}

HttpClient::~HttpClient()
{
    if (m_curl)
        curl_easy_cleanup(m_curl);
}

HttpRequest HttpClient::post(const QString &url, const QByteArray &body, const QByteArray &contentType)
{
    HttpRequest r;
    r.method = "POST";
    r.url = url;
    r.body = body;
    r.addHeader("Content-Type", contentType);
    return r;
}

HttpRequest HttpClient::formPost(const QString &url, const QByteArray &formBody)
{
    return post(url, formBody, "application/x-www-form-urlencoded");
}

HttpRequest HttpClient::jsonPost(const QString &url, const QByteArray &jsonBody)
{
    return post(url, jsonBody, "application/json");
}

HttpResponse HttpClient::perform(const HttpRequest &req)
{
    HttpResponse res;
    CURL *c = m_curl;
    if (!c) {
        res.failure = HttpFailure::Other;
        res.error = QStringLiteral("curl_easy_init failed");
        return res;
    }
    // The options point into this call's frame; clearing them afterwards keeps the open
    // connections for the next request and leaves no stale pointer in the handle.
    const std::unique_ptr<CURL, ResetOptions> resetAfter(c);
    Transfer t;
    t.req = &req;
    t.res = &res;
    t.abortFlag = &m_abort;
    t.curl = c;
    const QByteArray url = req.url.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    if (req.acceptEncoding)
        curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(req.connectTimeout));
    if (req.totalTimeout > 0)
        curl_easy_setopt(c, CURLOPT_TIMEOUT, long(req.totalTimeout));
    if (req.followRedirects) {
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
        const QUrl u(req.url);
        const bool loopbackHttp = u.scheme() == QLatin1String("http") && isLoopbackHost(u.host());
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, loopbackHttp ? "http,https" : "https");
    }
    if (req.method == "POST") {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(req.body.size()));
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, req.body.constData());
    } else if (req.method != "GET") {
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, req.method.constData());
    }
    std::unique_ptr<curl_slist, SlistFree> headers;
    curl_slist *list = nullptr;
    for (const auto &h : req.headers)
        list = curl_slist_append(list, (h.first + ": " + h.second).constData());
    // curl would otherwise send "Expect: 100-continue" for larger bodies and wait for it.
    list = curl_slist_append(list, "Expect:");
    headers.reset(list);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeaderLine);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);

    const CURLcode rc = curl_easy_perform(c);
    if (rc == CURLE_OK && !deliverHeaders(&t))
        res.aborted = true;
    long code = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
    res.status = int(code);
    long connects = 0;
    curl_easy_getinfo(c, CURLINFO_NUM_CONNECTS, &connects);
    res.newConnections = int(connects);
    if (rc == CURLE_OK) {
        res.ok = !res.aborted;
        if (res.aborted)
            res.failure = HttpFailure::Aborted;
        return res;
    }
    res.aborted = !t.tooLarge && !t.refusedRedirect
        && (t.stoppedByCallback || m_abort.load() || (req.cancel && req.cancel->load()));
    res.failure = failureOf(rc, c, t, res.aborted);
    if (t.tooLarge)
        res.error = QStringLiteral("answer larger than %1 bytes").arg(req.maxBodyBytes);
    else if (t.refusedRedirect)
        res.error = QStringLiteral("redirect refused (https only, plain http to loopback only): ") + t.refusedTarget;
    else if (t.stalled)
        res.error = QStringLiteral("no data for %1 s").arg(req.stallTimeout);
    else
        res.error = QString::fromUtf8(errbuf[0] ? errbuf : curl_easy_strerror(rc));
    return res;
}
