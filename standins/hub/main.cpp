// Stand-in for the model hub: files of a dataset by id and path, on 127.0.0.1, with byte
// ranges for resumed downloads ("Range: bytes=N-"). Fault modes let tests exercise the
// client's resume and retry paths; --rate slows the body so a stop can come in the middle.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

struct Options {
    // Port 0 asks the system for a free one, which serve() then prints.
    int port = 51031;
    fs::path root = ".";
    long long rate = 0;  // bytes per second, 0: as fast as it goes
    std::string fault;   // norange, badrange, forbid, nolength, fail:N, cut:N
    // The N of "fail:N" (how many requests fail) or of "cut:N" (how many body bytes are sent).
    long long faultCount = 0;
    std::string recordFile;
};

// Largest part of a body sent in one step, and so also the unit in which the rate is kept.
constexpr size_t kPiece = 16384;

// The dataset file below the root; nothing for a path that would leave it.
std::optional<fs::path> datasetFile(const fs::path &root, const std::string &owner, const std::string &name,
                                    const std::string &filePath)
{
    // An absolute path would replace everything before it when joined with "/", so it is refused
    // here.
    if (filePath.empty() || filePath.front() == '/' || filePath.find('\\') != std::string::npos)
        return std::nullopt;
    const fs::path relative = fs::path(owner) / name / filePath;
    // Compares whole components, owner and name included: "a/../b" is refused, while "a..b" is an
    // ordinary name.
    for (const auto &part : relative) {
        if (part == ".." || part == ".")
            return std::nullopt;
    }
    return root / relative;
}

// The start of "bytes=N-"; nothing for other forms.
std::optional<long long> rangeStart(const std::string &header)
{
    const std::string prefix = "bytes=";
    // The prefix test also rejects an empty header, which has to happen before back() is called.
    if (header.rfind(prefix, 0) != 0 || header.back() != '-')
        return std::nullopt;
    try {
        size_t used = 0;
        const long long n = std::stoll(header.substr(prefix.size()), &used);
        // The number must reach right up to the final dash. "bytes=500-" gives 6 + 3 + 1 = 10, its
        // length; "bytes=5-9-" gives 8 instead of 10 and is refused. With no digits at all stoll
        // throws, which also ends in nothing.
        if (prefix.size() + used + 1 != header.size() || n < 0)
            return std::nullopt;
        return n;
    } catch (...) {
        return std::nullopt;
    }
}

// Answers the dataset requests and keeps the state they share. Handlers can run on several server
// threads, so the request counter is atomic and a mutex guards the record file.
class Hub {
public:
    explicit Hub(Options opt) : m_opt(std::move(opt)) {}

    int serve()
    {
        m_server.Get(R"(/api/v1/datasets/([^/]+)/([^/]+)/repo)",
                     [this](const httplib::Request &req, httplib::Response &res) { answer(req, res); });
        // Both ways of binding are reduced to one result: the real port, or a value that is not
        // positive on failure.
        const int port = m_opt.port == 0 ? m_server.bind_to_any_port("127.0.0.1")
                                         : (m_server.bind_to_port("127.0.0.1", m_opt.port) ? m_opt.port : -1);
        if (port <= 0) {
            std::fprintf(stderr, "vesk_hub: cannot listen on 127.0.0.1:%d\n", m_opt.port);
            return 1;
        }
        // Printed after binding, so a client that reads the port here can connect at once.
        std::printf("VESK_HUB_PORT=%d\n", port);
        std::fflush(stdout);
        m_server.listen_after_bind();
        return 0;
    }

private:
    void record(const httplib::Request &req, int status)
    {
        if (m_opt.recordFile.empty())
            return;
        // The file is opened and closed for each entry under the lock, so lines do not mix and can
        // be read while the server runs.
        std::lock_guard guard(m_lock);
        std::ofstream out(m_opt.recordFile, std::ios::app);
        out << req.get_param_value("FilePath") << '\t' << req.get_header_value("Range") << '\t'
            << req.get_header_value("X-Request-ID") << '\t' << status << '\n';
    }

    // The body from `offset` on, in pieces at the set rate; `cutAfter` bytes end the connection.
    void sendFile(httplib::Response &res, const fs::path &file, long long offset, long long length,
                  std::optional<long long> cutAfter, bool chunked)
    {
        // The server calls this repeatedly with the number of body bytes sent so far, after
        // answer() has returned; the parameters are therefore captured by value.
        const auto provide = [this, file, offset, length, cutAfter](size_t sent, httplib::DataSink &sink) {
            // Returning false makes the server drop the connection. With "cut:20000" and a longer
            // body, pieces of 16384 and 3616 bytes go out first.
            if (cutAfter && (long long)sent >= *cutAfter)
                return false;
            // Reopened and positioned for each piece, so no file handle has to live between calls.
            std::ifstream in(file, std::ios::binary);
            in.seekg(offset + (long long)sent);
            std::string piece(std::min<long long>(kPiece, length - (long long)sent), '\0');
            if (cutAfter)
                piece.resize(std::min<long long>(piece.size(), *cutAfter - (long long)sent));
            in.read(piece.data(), (std::streamsize)piece.size());
            // The pause comes before the piece is written: 16384 bytes at a rate of 65536 wait
            // 250000 microseconds.
            if (m_opt.rate > 0)
                std::this_thread::sleep_for(std::chrono::microseconds(piece.size() * 1000000 / m_opt.rate));
            return sink.write(piece.data(), piece.size());
        };
        if (!chunked) {
            // With the length known, the response announces it and a client can notice a body that
            // was cut short.
            res.set_content_provider((size_t)length, "application/octet-stream",
                                     [provide](size_t sent, size_t, httplib::DataSink &sink) { return provide(sent, sink); });
            return;
        }
        res.set_chunked_content_provider("application/octet-stream",
                                         [provide, length](size_t sent, httplib::DataSink &sink) {
                                             // A chunked body announces no length, so its end has
                                             // to be signalled with done().
                                             if ((long long)sent >= length) {
                                                 sink.done();
                                                 return true;
                                             }
                                             return provide(sent, sink);
                                         });
    }

    void answer(const httplib::Request &req, httplib::Response &res)
    {
        // The server would cut the body to the asked range itself; every answer here is made by hand.
        const std::string rangeHeader = req.get_header_value("Range");
        const_cast<httplib::Request &>(req).ranges.clear();
        // Counts every request that reaches this handler, starting at 1, so "fail:2" refuses the
        // first two and serves the third.
        const long long number = ++m_requests;
        // Writes the record before the body is sent, so a transfer that is cut later still appears
        // with its 200 or 206.
        const auto done = [&](int status) {
            res.status = status;
            record(req, status);
        };
        if (m_opt.fault == "forbid")
            return done(403);
        if (m_opt.fault == "fail" && number <= m_opt.faultCount)
            return done(500);
        const auto file = datasetFile(m_opt.root, req.matches[1], req.matches[2], req.get_param_value("FilePath"));
        std::error_code ec;
        if (!file || !fs::is_regular_file(*file, ec))
            return done(404);
        const long long size = (long long)fs::file_size(*file, ec);
        const std::optional<long long> start = rangeStart(rangeHeader);
        // Only the first request is cut; a client that reconnects can fetch the rest.
        const std::optional<long long> cut =
            m_opt.fault == "cut" && number == 1 ? std::optional<long long>(m_opt.faultCount) : std::nullopt;
        // A missing or unsupported range gets the whole file with status 200, as do the two faults
        // that ignore ranges.
        if (!start || m_opt.fault == "norange" || m_opt.fault == "nolength") {
            sendFile(res, *file, 0, size, cut, m_opt.fault == "nolength");
            return done(200);
        }
        // A start equal to the size is refused too: a client that already holds all 1000 bytes and
        // asks for "bytes=1000-" gets 416 and the size.
        if (*start >= size) {
            res.set_header("Content-Range", "bytes */" + std::to_string(size));
            return done(416);
        }
        // A broken server: it says 206 but sends the file from its first byte.
        const long long from = m_opt.fault == "badrange" ? 0 : *start;
        // The last position is inclusive: from 400 in a file of 1000 bytes the header reads "bytes
        // 400-999/1000" and 600 bytes follow.
        res.set_header("Content-Range",
                       "bytes " + std::to_string(from) + "-" + std::to_string(size - 1) + "/" + std::to_string(size));
        sendFile(res, *file, from, size - from, cut, false);
        done(206);
    }

    Options m_opt;
    httplib::Server m_server;
    std::mutex m_lock;
    std::atomic<long long> m_requests{0};
};

}  // namespace

int main(int argc, char **argv)
{
    Options opt;
    // Reads name and value pairs; a last name without a value and unknown names are passed over
    // silently.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const std::string value = argv[i + 1];
        if (name == "--port")
            opt.port = std::stoi(value);
        else if (name == "--root")
            opt.root = value;
        else if (name == "--rate")
            opt.rate = std::stoll(value);
        else if (name == "--record")
            opt.recordFile = value;
        else if (name == "--fault") {
            // "cut:5000" becomes the fault "cut" with count 5000. Without a colon the whole value
            // is the fault and the count stays 0.
            const size_t colon = value.find(':');
            opt.fault = value.substr(0, colon);
            if (colon != std::string::npos)
                opt.faultCount = std::stoll(value.substr(colon + 1));
        }
    }
    return Hub(opt).serve();
}
