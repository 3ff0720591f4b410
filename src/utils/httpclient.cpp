/*
 * Performs an HTTP request on its own libcurl easy handle and returns the status, the headers and
 * either a collected body or an error text. perform() sets every option and then blocks in curl,
 * which calls back into the functions above it: header lines fill the response, the first body
 * bytes trigger the caller's onHeaders, and each piece goes to onData or the response body. A
 * Transfer on perform()'s stack links these callbacks to the request, the response and the
 * client's abort flag. The caller can stop a transfer by returning false from a callback or
 * through that flag.
 */
#include "utils/httpclient.h"

#include <QUrl>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

// Holds borrowed pointers only: request, response, flag and handle must all outlive the
// curl_easy_perform call that uses them.
struct Transfer {
    const HttpRequest *req = nullptr;
    HttpResponse *res = nullptr;
    std::atomic<bool> *abortFlag = nullptr;
    bool headersSeen = false;
    bool stoppedByCallback = false;
    CURL *curl = nullptr;
};

// Asks onHeaders once, when the first body bytes arrive or, for an answer without a body, after
// the transfer. Waiting until then means the header list is that of the final answer, not of a
// redirect. Later calls return true, even after a refusal.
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
    // Returning fewer bytes than were offered makes curl end the transfer with a write error.
    if (t->abortFlag->load() || !deliverHeaders(t))
        return 0;
    const QByteArray piece(ptr, qsizetype(n));
    // With onData set, the response body stays empty, so a long stream is not held in memory.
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

size_t onHeaderLine(char *ptr, size_t size, size_t nmemb, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    const size_t n = size * nmemb;
    const QByteArray line = QByteArray(ptr, qsizetype(n)).trimmed();
    // A new status line (after a redirect or 100-continue) starts a fresh header list.
    if (line.startsWith("HTTP/")) {
        t->res->headers.clear();
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
        // Names are stored in lower case so that header() can compare them exactly: "Content-Type:
        // text/html" becomes "content-type" and "text/html". The blank line that ends the headers
        // has no colon and is dropped.
        t->res->headers.append(QPair<QByteArray, QByteArray>(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()));
    }
    return n;
}

// curl also calls this while no data arrives, so an abort takes effect during a silent wait and
// not just at the next piece. A non-zero result ends the transfer.
int onProgress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<Transfer *>(user)->abortFlag->load() ? 1 : 0;
}

struct CurlFree {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};
struct SlistFree {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

bool isLoopbackHost(const QString &host)
{
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") || host == QLatin1String("::1");
}

}  // namespace

// The argument must already be lower case. When a header is repeated, the first one wins.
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
    // curl's global set-up must be done before handles are used; the flag makes it run once even
    // when several threads create clients.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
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
    std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
    if (!curl) {
        res.error = QStringLiteral("curl_easy_init failed");
        return res;
    }
    Transfer t{&req, &res, &m_abort, false, false, curl.get()};
    const QByteArray url = req.url.toUtf8();
    CURL *c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // Keeps curl from using signals for its timeouts, which does not work reliably in a program
    // with several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    // The asterisk matches every host, so a proxy named in the environment is not used either.
    curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    if (req.acceptEncoding)
        curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(req.connectTimeout));
    // Ends a transfer that stays below 1 byte per second for stallTimeout seconds. A slow stream
    // that keeps moving is cut only by totalTimeout, and zero leaves either limit off.
    if (req.stallTimeout > 0) {
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(req.stallTimeout));
    }
    if (req.totalTimeout > 0)
        curl_easy_setopt(c, CURLOPT_TIMEOUT, long(req.totalTimeout));
    if (req.followRedirects) {
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
        // A request that starts on https cannot be redirected down to http; only one that starts
        // as http on the local machine may go on to either.
        const QUrl u(req.url);
        const bool loopbackHttp = u.scheme() == QLatin1String("http") && isLoopbackHost(u.host());
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, loopbackHttp ? "http,https" : "https");
    }
    if (req.method == "POST") {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        // curl keeps a pointer to the body instead of a copy, so req must stay unchanged until the
        // transfer ends. The explicit size lets the body contain zero bytes.
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(req.body.size()));
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, req.body.constData());
    } else if (req.method != "GET") {
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, req.method.constData());
    }
    // curl copies each header line but only refers to the finished list, so this owner must keep
    // the list alive until the transfer is over.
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
    // Progress calls are off by default; without this line onProgress would not run.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);

    const CURLcode rc = curl_easy_perform(c);
    // An answer without a body never reaches onBody, so onHeaders gets its turn here, and a
    // refusal counts as an abort although curl succeeded.
    if (rc == CURLE_OK && !deliverHeaders(&t))
        res.aborted = true;
    long code = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
    res.status = int(code);
    if (rc == CURLE_OK) {
        // ok means the transfer was completed, not that the server agreed: a 404 answer gives ok
        // with status 404.
        res.ok = !res.aborted;
        return res;
    }
    // Lets the caller tell a deliberate stop from a network failure; the error text is filled in
    // both cases.
    res.aborted = t.stoppedByCallback || m_abort.load();
    res.error = QString::fromUtf8(errbuf[0] ? errbuf : curl_easy_strerror(rc));
    return res;
}
