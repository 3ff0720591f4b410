#pragma once

// A local server that a job starts as its own child process: its port and its readiness.
#include <QString>

#include <functional>

class QProcess;

namespace localserver {

// A TCP port free on 127.0.0.1 at this moment (the system picks it for port 0); 0 when none.
int find_free_port();

// One GET of base_url + "/health" with a 1 s time-out; true exactly on status 200.
bool check_health(const QString &base_url);

// True when `process` is set and still running.
bool child_alive(QProcess *process);

// What a caller of the readiness wait may add: a report each second the server is not ready
// (a large model takes minutes to load), a stop that ends the wait, and the length of a second
// (tests wait shorter ones).
struct ReadyWait {
    std::function<void(int seconds)> waiting;
    std::function<bool()> stopped;
    int second_ms = 1000;
};

// Polls /health once a second until timeout_s has passed. Fails early, with the exit code, when the
// process has ended; an answer counts only while our child is still alive, since another program
// could hold the port. On failure `failure` gets the text for the user (server_name in it).
bool wait_for_server_ready(QProcess *process, const QString &base_url, int timeout_s, const QString &server_name,
                           QString *failure, const ReadyWait &hooks = {});

}  // namespace localserver
