/*
 * Runs a TCP connection to a serial server on a worker thread behind the port interface. Open and
 * Close block the caller until the worker has done them, while Configure and Write are queued, so
 * the worker handles calls from one thread in the order they were made. Arriving bytes go to the
 * pump, through the Telnet codec first for RFC 2217. A broken connection travels back as a queued
 * notice carrying the generation of the open it belongs to, so that a late notice cannot close a
 * newer connection.
 */
#include "link/network_port.h"

#include "link/telnet_codec.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QTcpSocket>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <poll.h>
#endif

namespace {

// How long an open waits for a Telnet server's word on the COM-PORT-OPTION: ser2net answers at
// once; a server that never does keeps its own line settings.
constexpr std::chrono::milliseconds kComPortAnswer{1500};

// Codes not listed keep Qt's own text; Open replaces that text for a time-out.
QString ConnectFailure(QAbstractSocket::SocketError error, const QString& qtText)
{
    switch (error) {
        case QAbstractSocket::ConnectionRefusedError:
            return QCoreApplication::translate("Ports", "连接被拒绝");
        case QAbstractSocket::HostNotFoundError:
            return QCoreApplication::translate("Ports", "找不到这台主机");
        case QAbstractSocket::NetworkError:
            return QCoreApplication::translate("Ports", "网络不可达");
        case QAbstractSocket::RemoteHostClosedError:
            return QCoreApplication::translate("Ports", "对方关闭了连接");
        case QAbstractSocket::SocketAccessError:
            return QCoreApplication::translate("Ports", "没有权限建立连接");
        default:
            return qtText;
    }
}

}  // namespace

// The connection itself, on the port's thread.
struct NetworkPort::Connection : QObject {
    // The socket is a child of this object, so moveToThread takes it along to the worker.
    Connection(NetworkPort* owner, PackagePump* pump) : owner(owner), pump(pump), socket(this)
    {
        connect(&socket, &QTcpSocket::readyRead, this, [this] { Arrived(); });
        connect(&socket, &QTcpSocket::bytesWritten, this, [this](qint64 n) { this->owner->unsent_ -= n; });
        connect(&socket, &QTcpSocket::disconnected, this, [this] { Dropped(); });
        // An error that leaves the socket connected is no loss; one that ends the connection may
        // be signalled here and by disconnected, and Dropped acts on the first.
        connect(&socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
            if (socket.state() != QAbstractSocket::ConnectedState)
                Dropped();
        });
        pump->SetBeforePoll([this] { Drain(); });
    }

    struct Result {
        bool ok = false;
        QString cause;
        quint64 generation = 0;
    };

    // Runs on the worker and blocks it until connected, failed or timed out. A previous connection
    // is closed first, and the codec starts afresh because Telnet negotiation belongs to one
    // connection.
    Result Open(const NetworkAddress& address, const PortSettings& settings, std::chrono::milliseconds timeout)
    {
        Close();
        telnet = address.kind == NetworkAddress::Kind::Rfc2217;
        codec = TelnetCodec();
        this->settings = settings;
        socket.connectToHost(address.host, address.port);
        if (!socket.waitForConnected(int(timeout.count()))) {
            Result failed{false, ConnectFailure(socket.error(), socket.errorString())};
            if (socket.error() == QAbstractSocket::SocketTimeoutError ||
                socket.error() == QAbstractSocket::UnknownSocketError)
                failed.cause =
                    QCoreApplication::translate("Ports", "%1 秒内没有连上").arg(double(timeout.count()) / 1000.0);
            socket.abort();
            return failed;
        }
        socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        socket.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
        open = true;
        if (telnet) {
            Send(codec.Greeting());
            // The line's bytes go only once the server has its word on the line settings (they
            // would go at its old speed before): the open waits for it, briefly.
            QDeadlineTimer answer(std::min(timeout, kComPortAnswer));
            // Each wait raises readyRead, so Arrived feeds the codec while this loop runs. It ends
            // on an answer, a drop or the deadline: with a connect time-out of 5000 ms that is
            // 1500 ms, with 800 ms it is 800. No answer still counts as an open port.
            while (open && !codec.ComPortAnswered() && socket.waitForReadyRead(int(answer.remainingTime()))) {}
        }
        // Only a successful open takes a new number, which marks its later loss notice.
        return {true, {}, ++generation};
    }

    void Close()
    {
        open = false;  // a closed port is not lost
        socket.abort();
        // abort discards what the socket still buffered, and bytesWritten will not report those
        // bytes.
        owner->unsent_ = 0;
        pump->Reset();
    }

    void Configure(const PortSettings& newSettings)
    {
        // Kept even when nothing can be sent now, since Arrived sends the stored settings once the
        // server accepts the option.
        settings = newSettings;
        if (open && telnet && codec.ComPortAccepted())
            Send(TelnetCodec::LineSettings(settings));
    }

    // Bytes already counted as unsent by the caller.
    void SendCounted(const QByteArray& bytes)
    {
        // Bytes the socket did not take bring no bytesWritten, so their count is taken back here.
        if (!open || socket.write(bytes) != bytes.size())
            owner->unsent_ -= bytes.size();
    }

    void Send(const QByteArray& bytes)
    {
        owner->unsent_ += bytes.size();
        SendCounted(bytes);
    }

    void Arrived()
    {
        // Read before open is tested, so that bytes arriving on a port already marked closed are
        // discarded.
        const QByteArray bytes = socket.readAll();
        if (!open || bytes.isEmpty())
            return;
        if (!telnet) {
            pump->Receive(bytes);
            return;
        }
        // One read can mix line data with negotiation: answers and settings go back to the server,
        // and only the data reaches the pump.
        const TelnetCodec::Decoded decoded = codec.Decode(bytes);
        if (!decoded.answer.isEmpty())
            Send(decoded.answer);
        if (decoded.comPortAccepted)
            Send(TelnetCodec::LineSettings(settings));
        pump->Receive(decoded.data);
    }

    // As for a serial port: what the system holds already is no pause.
    void Drain()
    {
#ifdef Q_OS_UNIX
        if (!open || socket.socketDescriptor() < 0)
            return;
        pollfd fd{int(socket.socketDescriptor()), POLLIN, 0};
        // The poll does not wait. If bytes are there, waitForReadyRead raises readyRead and
        // Arrived passes them to the pump before it judges the pause.
        if (::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN))
            socket.waitForReadyRead(0);
#endif
    }

    void Dropped()
    {
        if (!open)
            return;
        // Cleared at once, so a second signal for the same loss returns above and later writes are
        // not sent.
        open = false;
        // Not from inside the socket's own notification.
        QMetaObject::invokeMethod(
            this,
            [this, lost = generation] {
                // If generation 3 was lost and an open has since made generation 4, the notice for
                // 3 must not close it.
                if (lost != generation)
                    return;
                Close();
                QMetaObject::invokeMethod(
                    owner, [o = owner, lost] { o->Dropped(lost); }, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    }

    NetworkPort* owner;
    PackagePump* pump;
    QTcpSocket socket;
    TelnetCodec codec;
    PortSettings settings;
    bool telnet = false;
    bool open = false;
    quint64 generation = 0;
};

// The pump is made before the connection, whose constructor installs the drain in it. Neither gets
// a parent, because Qt does not move an object with a parent to another thread.
NetworkPort::NetworkPort(NetworkAddress address, qsizetype packageSize, std::chrono::milliseconds quiet,
                         QObject* parent)
    : CommPort(parent),
      address_(std::move(address)),
      pump_(new PackagePump(packageSize, quiet)),
      connection_(new Connection(this, pump_))
{
    thread_.setObjectName(QStringLiteral("network port"));
    pump_->moveToThread(&thread_);
    connection_->moveToThread(&thread_);
    thread_.start();
}

NetworkPort::~NetworkPort()
{
    // The blocking Close needs the worker's event loop, so it comes before quit. The two objects
    // are then deleted on their own thread as it finishes, and wait holds the destructor until
    // that is over.
    Close();
    connection_->deleteLater();
    pump_->deleteLater();
    thread_.quit();
    thread_.wait();
}

void NetworkPort::Open(const PortSettings& settings)
{
    Connection::Result result;
    // The result comes back by reference while the caller is blocked, so PortError is thrown on
    // the caller's thread. A call from the worker itself would deadlock.
    QMetaObject::invokeMethod(
        connection_, [&] { result = connection_->Open(address_, settings, timeout_); }, Qt::BlockingQueuedConnection);
    if (!result.ok)
        throw PortError(QCoreApplication::translate("Ports", "无法连接到 %1：%2")
                            .arg(address_.Shown(), result.cause)
                            .toStdString());
    generation_ = result.generation;
    open_ = true;
}

void NetworkPort::Close()
{
    // Cleared first, so that a loss notice already queued for this thread is ignored.
    open_ = false;
    QMetaObject::invokeMethod(
        connection_, [this] { connection_->Close(); }, Qt::BlockingQueuedConnection);
}

void NetworkPort::Configure(const PortSettings& settings)
{
    QMetaObject::invokeMethod(
        connection_, [c = connection_, settings] { c->Configure(settings); }, Qt::QueuedConnection);
}

void NetworkPort::Write(const QByteArray& data)
{
    // Escaping comes before counting, so unsent_ counts the bytes that go to the socket. Counting
    // here makes BytesToWrite include writes the worker has not yet reached.
    QByteArray bytes = address_.kind == NetworkAddress::Kind::Rfc2217 ? TelnetCodec::Escape(data) : data;
    unsent_ += bytes.size();
    QMetaObject::invokeMethod(
        connection_, [c = connection_, bytes = std::move(bytes)] { c->SendCounted(bytes); }, Qt::QueuedConnection);
}

void NetworkPort::Dropped(quint64 generation)
{
    // Ignores a loss that arrives after Close or belongs to an earlier open.
    if (!open_ || generation != generation_)
        return;
    open_ = false;
    emit Lost();
}
