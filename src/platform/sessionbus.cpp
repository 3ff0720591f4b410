/*
 * Starts the bus connection in the constructor and waits for it in the destructor.
 */
#include "platform/sessionbus.h"

#include <QDBusConnection>

namespace platform {

SessionBusWarmUp::SessionBusWarmUp()
    : m_worker([] { (void)QDBusConnection::sessionBus(); })
{
}

SessionBusWarmUp::~SessionBusWarmUp()
{
    m_worker.join();
}

}  // namespace platform
