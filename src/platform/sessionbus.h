#pragma once

#include <thread>

namespace platform {

// Connects this process to the session bus on a worker thread, while the start goes on. Qt's
// accessibility bridge connects on the user-interface thread and waits for it, on the first widget
// that reports to it or at the latest when the event loop starts; it then finds the connection
// made (or known to fail). Without a bus, the attempt starts dbus-launch and costs milliseconds.
// Needs the application object; ends with its owner, which is destroyed before the application.
class SessionBusWarmUp {
public:
    SessionBusWarmUp();
    ~SessionBusWarmUp();
    SessionBusWarmUp(const SessionBusWarmUp &) = delete;
    SessionBusWarmUp &operator=(const SessionBusWarmUp &) = delete;

private:
    std::thread m_worker;
};

}  // namespace platform
