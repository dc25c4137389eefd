/*
 * Keeps one connection attempt per shown address and lets the socket's signals settle it between
 * calls. The socket's parent is the application and the table has no lock, so calls belong on the
 * application's thread, whose event loop must run between them.
 */
#include "link/network_probe.h"

#include <QCoreApplication>
#include <QHash>
#include <QTcpSocket>

namespace {

struct Probe {
    QTcpSocket* socket = nullptr;  // the attempt under way
    bool answered = false;
};

QHash<QString, Probe>& Probes()
{
    static QHash<QString, Probe> probes;
    return probes;
}

void Finish(const QString& key, bool answered)
{
    Probe& probe = Probes()[key];
    if (probe.socket) {
        probe.socket->abort();
        // Deleted later because this runs inside one of the socket's own signals.
        probe.socket->deleteLater();
        probe.socket = nullptr;
    }
    probe.answered = answered;
}

}  // namespace

bool NetworkServerAnswered(const NetworkAddress& address)
{
    const QString key = address.Shown();
    Probe& probe = Probes()[key];
    if (probe.answered) {
        // Reporting a success uses it up: the next call starts a new attempt, as does a call after
        // a failure.
        probe.answered = false;
        return true;
    }
    if (probe.socket)
        return false;  // still trying
    // The application's, so that an attempt still under way at exit goes with it.
    probe.socket = new QTcpSocket(QCoreApplication::instance());
    QObject::connect(probe.socket, &QTcpSocket::connected, probe.socket, [key] { Finish(key, true); });
    QObject::connect(probe.socket, &QTcpSocket::errorOccurred, probe.socket, [key] { Finish(key, false); });
    probe.socket->connectToHost(address.host, address.port);
    return false;
}
