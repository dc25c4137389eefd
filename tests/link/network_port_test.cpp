// Ports on the network: the Telnet rules of RFC 2217 as a pure codec, the names, and the serial
// component against small servers inside the test (raw TCP and Telnet) on the loopback.
#include "link/network_address.h"
#include "link/serial_component.h"
#include "link/telnet_codec.h"
#include "tests/common/printers.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Takes ints, so that bytes above 127 such as 255 can stand in a braced list, where a signed char
// would refuse them as narrowing. Zero bytes are kept, since the length comes from the list and
// not from a terminator.
QByteArray B(std::initializer_list<int> bytes)
{
    QByteArray out;
    for (const int b : bytes)
        out.append(char(b));
    return out;
}

constexpr int IAC = 255, DO = 253, DONT = 254, WILL = 251, WONT = 252, SB = 250, SE = 240, NOP = 241;

// Each case runs on a fresh codec, and the data and answers of its chunks are joined before they
// are compared. A case thus fixes the totals, not which chunk yields which byte: for "escape
// split" the first chunk ends in a lone IAC that only the second one resolves.
TEST(TelnetCodec, DataIsTakenOutOfCommandsInAnyChunking)
{
    const struct {
        const char* what;
        QList<QByteArray> chunks;
        QByteArray data;
        QByteArray answer;
    } cases[] = {
        {"plain", {"OK\r\n"}, "OK\r\n", {}},
        {"escaped 0xFF", {B({'a', IAC, IAC, 'b'})}, B({'a', 255, 'b'}), {}},
        {"escape split", {B({'a', IAC}), B({IAC, 'b'})}, B({'a', 255, 'b'}), {}},
        {"NOP inside data", {B({'x', IAC, NOP, 'y'})}, "xy", {}},
        {"notification passed over", {B({'1', IAC, SB, 44, 107, 0x30, IAC, SE, '2'})}, "12", {}},
        {"notification split, 0xFF inside", {B({IAC, SB, 44, 101, IAC}), B({IAC, 1, IAC}), B({SE, 'z'})}, "z", {}},
        {"unknown option refused once", {B({IAC, DO, 24, IAC, WILL, 1})}, {}, B({IAC, WONT, 24, IAC, DONT, 1})},
        {"binary from the server accepted", {B({IAC, WILL, 0, IAC, WILL, 0})}, {}, B({IAC, DO, 0})},
        {"DONT of something never done: no answer", {B({IAC, DONT, 5, IAC, WONT, 5})}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TelnetCodec codec;
        // The greeting's bytes are dropped here, so the expected answers hold only what Decode
        // returns. In the binary case WILL 0 comes twice but DO 0 is expected once: a repeated
        // offer must stay unanswered, or two ends could confirm each other without end.
        codec.Greeting();
        QByteArray data, answer;
        for (const QByteArray& chunk : c.chunks) {
            const TelnetCodec::Decoded d = codec.Decode(chunk);
            data += d.data;
            answer += d.answer;
        }
        EXPECT_EQ(data, c.data);
        EXPECT_EQ(answer, c.answer);
    }
}

TEST(TelnetCodec, ComPortOptionAgreedThenLineSettingsEscaped)
{
    TelnetCodec codec;
    EXPECT_TRUE(codec.Greeting().contains(B({IAC, WILL, 44})));
    const TelnetCodec::Decoded agreed = codec.Decode(B({IAC, DO, 44}));
    EXPECT_TRUE(agreed.comPortAccepted);
    EXPECT_TRUE(agreed.answer.isEmpty());  // we offered it: DO is the answer
    EXPECT_TRUE(codec.ComPortAccepted());

    PortSettings s;
    // 0x0001C2FF goes out high byte first as 0, 1, 0xC2, 0xFF. With the last byte doubled, three
    // IACs stand in a row below: the first two are the value's byte, the third opens the closing
    // IAC SE.
    s.baudRate = 0x0001C2FF;  // a byte 0xFF inside the value is doubled
    s.dataBits = 7;
    s.parity = QSerialPort::EvenParity;
    s.stopBits = QSerialPort::TwoStop;
    EXPECT_EQ(TelnetCodec::LineSettings(s), B({IAC, SB, 44, 1, 0, 1,   0xC2, IAC, IAC, IAC, SE,  //
                                               IAC, SB, 44, 2, 7, IAC, SE,                       //
                                               IAC, SB, 44, 3, 3, IAC, SE,                       //
                                               IAC, SB, 44, 4, 2, IAC, SE}));
    EXPECT_EQ(TelnetCodec::Escape(B({1, 255, 2})), B({1, 255, 255, 2}));
}

TEST(NetworkPortName, WellFormedOrAUsageError)
{
    using K = NetworkAddress::Kind;
    // The scheme is matched in either case, and brackets are taken off the stored host. An IPv6
    // address without brackets is refused, as its last colon could belong to the address or to the
    // port. Port 65535 is accepted, 0 and 99999 are not.
    const struct {
        const char* name;
        std::optional<NetworkAddress> address;
    } cases[] = {
        {"tcp://127.0.0.1:4001", NetworkAddress{K::RawTcp, "127.0.0.1", 4001}},
        {"RFC2217://line-3.lab:7000", NetworkAddress{K::Rfc2217, "line-3.lab", 7000}},
        {"tcp://[::1]:4001", NetworkAddress{K::RawTcp, "::1", 4001}},
        {"tcp://[fe80::1%eth0]:65535", NetworkAddress{K::RawTcp, "fe80::1%eth0", 65535}},
        {"tcp://host", std::nullopt},
        {"tcp://host:", std::nullopt},
        {"tcp://host:99999", std::nullopt},
        {"tcp://host:0", std::nullopt},
        {"tcp://host:4a", std::nullopt},
        {"tcp://:4001", std::nullopt},
        {"tcp://::1:4001", std::nullopt},
        {"tcp://[::1]4001", std::nullopt},
        {"tcp://[[z]:40", std::nullopt},
        {"tcp://a b:40", std::nullopt},
        {"/dev/ttyUSB0", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new string for each case, so an error text left by an earlier name can't satisfy the
        // check below, which wants a text exactly when no address came back.
        QString error;
        const auto got = ParseNetworkPortName(QString::fromUtf8(c.name), &error);
        EXPECT_EQ(got, c.address);
        EXPECT_EQ(error.isEmpty(), c.address.has_value());
    }
    EXPECT_EQ((NetworkAddress{K::RawTcp, "::1", 4001}.Shown()), "[::1]:4001");
}

// One connection of a server inside the test: what it received, and a way to answer.
class Server {
public:
    explicit Server(const QHostAddress& address = QHostAddress::LocalHost)
    {
        // No port is passed, so the system picks a free one and tests can't collide on a fixed
        // number. The result is kept because an address family may be missing on the machine.
        listening_ = server_.listen(address);
        // The handlers hold this pointer, so a Server must stay where it was built. A second
        // connection would replace the first in peer_.
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            peer_.reset(server_.nextPendingConnection());
            QObject::connect(peer_.get(), &QTcpSocket::readyRead, [this] { got_ += peer_->readAll(); });
            // Bytes that arrived before readyRead was connected would bring no signal of their
            // own, so they are fetched here.
            got_ += peer_->readAll();
        });
    }
    bool listening() const { return listening_; }
    QString Name(const char* scheme, const QString& host = QStringLiteral("127.0.0.1")) const
    {
        return QStringLiteral("%1://%2:%3").arg(QLatin1String(scheme), host).arg(server_.serverPort());
    }
    bool Connected()
    {
        // The system completes a TCP connection to a listening socket by itself, but newConnection
        // needs the event loop. Waiting here runs that loop until peer_ is set; Send and Drop use
        // peer_ unchecked, so call this first.
        return QTest::qWaitFor([&] { return peer_ != nullptr; }, 5000);
    }
    bool Received(const QByteArray& bytes)
    {
        // Searches everything gathered since the last clear, so bytes from an earlier step can
        // satisfy a later wait. Clear got() first where that matters.
        return QTest::qWaitFor(
            [&] {
                if (peer_)
                    got_ += peer_->readAll();
                return got_.contains(bytes);
            },
            5000);
    }
    void Send(const QByteArray& bytes)
    {
        peer_->write(bytes);
        peer_->flush();
    }
    void Drop() { peer_->close(); }
    QByteArray& got() { return got_; }

private:
    QTcpServer server_;
    // Declared after server_ so that it is destroyed first. The socket is a child of the server,
    // which would otherwise delete it and leave this pointer to delete it again.
    std::unique_ptr<QTcpSocket> peer_;
    QByteArray got_;
    bool listening_ = false;
};

// The component opened on the server with these line settings ("9600,N,8,1"), connected.
bool OpenOn(TYbCommDevice& dev, Server& server, const char* scheme, const char* line,
            const QString& host = QStringLiteral("127.0.0.1"))
{
    if (!server.listening())
        return false;
    dev.SetPortParams(server.Name(scheme, host) + QLatin1Char(',') + QLatin1String(line));
    dev.SetActive(true);
    return server.Connected();
}

QByteArray NextPackage(TYbCommDevice& dev, QSignalSpy& spy)
{
    // The signal may already have been recorded during an earlier wait, so the spy is checked
    // before waiting. One record is removed for each package read, which keeps the two in step; an
    // empty result means that none came within five seconds.
    if (spy.isEmpty() && !spy.wait(5000))
        return {};
    spy.removeFirst();
    return dev.ReadPackage();
}

TEST(NetworkPort, RawTcpCarriesBytesBothWaysAndFramesAsASerialPort)
{
    for (const QHostAddress& host :
         {QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6)}) {
        Server server(host);
        if (!server.listening())
            continue;  // no IPv6 here
        SCOPED_TRACE(host.toString().toStdString());
        TYbCommDevice dev;
        const QString shownHost = host.protocol() == QAbstractSocket::IPv6Protocol ? "[::1]" : "127.0.0.1";
        dev.SetPortParams(server.Name("tcp", shownHost) + ",9600,N,8,1");
        dev.SetActive(true);
        ASSERT_TRUE(server.Connected());
        // The spy must exist before the server sends anything, or NextPackage would miss the first
        // signals.
        QSignalSpy packages(&dev, &TYbCommDevice::OnPackage);

        const QByteArray command = B({'r', 'r', 'p', 'c', 255, 0, '\r', '\n'});
        dev.Write(command);
        ASSERT_TRUE(server.Received(command));  // 0xFF and zero bytes as they are

        // Sent at once: cut at the package size, each piece after the first goes on from the last.
        const QByteArray flood(10000, 'f');
        server.Send(flood);
        QByteArray joined;
        std::vector<bool> continues;
        while (joined.size() < flood.size()) {
            const QByteArray p = NextPackage(dev, packages);
            // Without this stop, a package that never comes would keep the loop running, as joined
            // would no longer grow.
            ASSERT_FALSE(p.isEmpty());
            joined += p;
            continues.push_back(dev.PackageContinues());
        }
        EXPECT_EQ(joined, flood);
        // Three pieces for 10000 bytes: the first starts anew, the other two continue it.
        EXPECT_EQ(continues, (std::vector<bool>{false, true, true}));
        server.Send("OK\r\n");
        EXPECT_EQ(NextPackage(dev, packages), "OK\r\n");
        EXPECT_FALSE(dev.PackageContinues());  // after a pause
    }
}

TEST(NetworkPort, Rfc2217SetsTheLineAndKeepsTelnetOutOfTheData)
{
    Server server;
    TYbCommDevice dev;
    ASSERT_TRUE(OpenOn(dev, server, "rfc2217", "19200,E,7,2", QStringLiteral("localhost")));  // by its name
    ASSERT_TRUE(server.Received(B({IAC, WILL, 44})));
    // The server agrees to the option the component offered and to binary in both directions. The
    // line settings are awaited only after this agreement.
    server.Send(B({IAC, DO, 44, IAC, WILL, 0, IAC, DO, 0}));
    // 19200 = 0x4B00, 7 data bits, even parity, 2 stop bits.
    ASSERT_TRUE(server.Received(B({IAC, SB, 44, 1, 0, 0,   0x4B, 0,   IAC, SE, IAC, SB, 44,  2, 7, IAC, SE,  //
                                   IAC, SB, 44, 3, 3, IAC, SE,   IAC, SB,  44, 4,   2,  IAC, SE})));
    // Forgets the negotiation, so that the later waits can be met only by bytes sent from here on.
    server.got().clear();

    QSignalSpy packages(&dev, &TYbCommDevice::OnPackage);
    // A doubled 0xFF, a NOP, a notification and an unknown option lie between the letters. The
    // expected package is A, 0xFF, B, C in one piece, so commands neither leak into the data nor
    // split it.
    server.Send(B({'A', IAC, IAC, IAC, NOP, 'B', IAC, SB, 44, 107, 0x30, IAC, SE, IAC, WILL, 3, 'C'}));
    EXPECT_EQ(NextPackage(dev, packages), B({'A', 255, 'B', 'C'}));
    dev.Write(B({'x', 255, 'y'}));
    EXPECT_TRUE(server.Received(B({'x', IAC, IAC, 'y'})));

    // A change of the settings while open reaches the server.
    dev.SetPortParams(server.Name("rfc2217", QStringLiteral("localhost")) + ",115200,E,7,2");
    // 115200 is 0x0001C200, hence the bytes 0, 1, 0xC2, 0.
    EXPECT_TRUE(server.Received(B({IAC, SB, 44, 1, 0, 1, 0xC2, 0, IAC, SE})));
}

TEST(NetworkPort, RefusedConnectionNamesTheAddressAndTheReason)
{
    quint16 port = 0;
    {
        // Borrows a free port number from the system and gives it back at the end of the block, so
        // that nothing listens there and the connection is refused at once.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    TYbCommDevice dev;
    dev.SetPortParams(QStringLiteral("tcp://127.0.0.1:%1,9600,N,8,1").arg(port));
    try {
        dev.SetActive(true);
        ADD_FAILURE() << "the open should fail";
    } catch (const PortError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("无法连接到 127.0.0.1:%1：连接被拒绝").arg(port));
    }
    EXPECT_FALSE(dev.Active());
    // The watch for a lost port finds out without waiting, and nobody answers here.
    const QString refused = QStringLiteral("tcp://127.0.0.1:%1").arg(port);
    EXPECT_FALSE(TYbCommDevice::PortPresent(refused));
    // Gives the attempt begun by the first look time to fail. The second look then shows that a
    // refused attempt counts as absent, not just an unfinished one.
    QTest::qWait(200);
    EXPECT_FALSE(TYbCommDevice::PortPresent(refused));

    for (const char* bad : {"tcp://host", "rfc2217://host:99999"}) {
        // Setting a malformed name must not throw, as this call stands outside the expectation;
        // the error belongs to the opening.
        dev.SetPortParams(QString::fromLatin1(bad) + ",9600,N,8,1");
        EXPECT_THROW(dev.SetActive(true), PortError) << bad;
        EXPECT_FALSE(dev.Active());
        EXPECT_FALSE(TYbCommDevice::PortPresent(QString::fromLatin1(bad)));
    }
}

TEST(NetworkPort, AServerIsPresentOnceItAnswered)
{
    QTcpServer listening;
    ASSERT_TRUE(listening.listen(QHostAddress::LocalHost));
    const QString name = QStringLiteral("rfc2217://127.0.0.1:%1").arg(listening.serverPort());
    EXPECT_FALSE(TYbCommDevice::PortPresent(name));  // the first look only starts the attempt
    // Nothing here speaks Telnet, so an accepted TCP connection alone makes the port present. Each
    // round of the wait asks again while the event loop lets the attempt finish.
    EXPECT_TRUE(QTest::qWaitFor([&] { return TYbCommDevice::PortPresent(name); }, 5000));
}

TEST(NetworkPort, ADroppedConnectionIsALostPort)
{
    Server server;
    TYbCommDevice dev;
    ASSERT_TRUE(OpenOn(dev, server, "tcp", "9600,N,8,1"));
    QSignalSpy lost(&dev, &TYbCommDevice::PortLost);
    server.Send("config,{\"conf\":[");  // the start of a document, then the line goes
    server.Drop();
    ASSERT_TRUE(lost.wait(5000));
    EXPECT_FALSE(dev.Active());
    EXPECT_EQ(lost.size(), 1);
    // The unfinished text sent before the drop is not handed out once the port is lost.
    EXPECT_TRUE(dev.ReadPackage().isEmpty());
}

}  // namespace
