// A serial server on the network ("tcp://HOST:PORT", "rfc2217://HOST:PORT"): the connection, its
// Telnet side for RFC 2217 and the framing of what arrives run on a thread of their own, so that
// the pause that ends a package is measured as the bytes arrive. TCP_NODELAY keeps a command in
// one segment; the line runs in the clear, as these servers speak it.
#pragma once

#include "link/comm_port.h"
#include "link/network_address.h"

#include <QThread>

#include <atomic>
#include <chrono>

class NetworkPort : public CommPort {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kConnectTimeout{5000};

    NetworkPort(NetworkAddress address, qsizetype packageSize, std::chrono::milliseconds quiet,
                QObject* parent = nullptr);
    ~NetworkPort() override;

    void Open(const PortSettings& settings) override;
    void Close() override;
    // RFC 2217: the new settings go to the server at once.
    void Configure(const PortSettings& settings) override;
    void Write(const QByteArray& data) override;
    qint64 BytesToWrite() const override { return unsent_.load(); }
    PackagePump& Received() override { return *pump_; }

    void SetConnectTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }

private:
    struct Connection;
    void Dropped(quint64 generation);

    NetworkAddress address_;
    std::chrono::milliseconds timeout_ = kConnectTimeout;
    QThread thread_;
    std::atomic<qint64> unsent_{0};
    PackagePump* pump_ = nullptr;       // lives on thread_
    Connection* connection_ = nullptr;  // lives on thread_
    quint64 generation_ = 0;
    bool open_ = false;
};
