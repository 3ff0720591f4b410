/*
 * Listens briefly on a loopback port and returns its number.
 */
#include "server/freeport.h"

#include <QHostAddress>
#include <QTcpServer>

int find_free_port()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    // Read before close(), after which serverPort() gives 0.
    const int port = probe.serverPort();
    probe.close();
    return port;
}
