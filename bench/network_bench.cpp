// Network ports on the loopback: how long after the last byte of a burst its package event comes
// over raw TCP and over Telnet with the COM-PORT-OPTION (the goal: within 1.05 times the 50 ms
// pause, as over a pseudo-terminal), and a flood at the 921600-baud byte rate through Debian's
// ser2net: bytes lost, and CPU per MB of this process and of ser2net beside the same flood read
// straight from the pseudo-terminal.
//
//   kx9_bench_network [flood-seconds] [bursts]      (defaults: 20 and 200)
#include "bench/port_bench.h"
#include "link/serial_component.h"
#include "link/telnet_codec.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTcpServer>

#include <cstdlib>

#include <netinet/in.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>

namespace {

using namespace bench;

// A server socket on 127.0.0.1 that takes one connection: the device side of the port.
class Loopback {
public:
    // The zeroed address leaves the port at 0, so the system picks a free one and getsockname
    // reads it back. If any of the three calls fails, port_ stays 0.
    Loopback()
    {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), len) == 0 && ::listen(listen_, 1) == 0 &&
            ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port_ = ntohs(a.sin_port);
    }
    ~Loopback()
    {
        if (peer_ >= 0)
            ::close(peer_);
        ::close(listen_);
    }
    quint16 Port() const { return port_; }
    // Blocks until a client has connected, so the port under test is opened first. The descriptor
    // stays owned by this object, whose destructor closes it.
    int Accept() { return peer_ = ::accept(listen_, nullptr, nullptr); }

private:
    int listen_ = -1;
    int peer_ = -1;
    quint16 port_ = 0;
};

// Measures both kinds of burst over one connection. An empty wire function sends each burst
// unchanged.
void Latencies(const char* scheme, int bursts, const std::function<QByteArray(const QByteArray&)>& wire)
{
    Loopback server;
    TYbCommDevice dev;
    dev.SetPortParams(QStringLiteral("%1://127.0.0.1:%2,115200,N,8,1").arg(QLatin1String(scheme)).arg(server.Port()));
    dev.SetActive(true);  // the system completes the connection before it is accepted
    const int fd = server.Accept();
    const std::string label = std::string(scheme) + ": delay, last byte to package event, bursts written at once";
    PrintLatency(label.c_str(), bursts, MeasureLatency(dev, fd, bursts, 0, wire));
    const std::string paced = std::string(scheme) + ": delay, last byte to package event, bursts paced at 115200 baud";
    // With 8N1 a byte takes ten bits on the line, so 115200 baud is 11520 bytes per second and a
    // 3000-byte burst lasts about 260 ms. That is why only a quarter of the bursts are paced: 50
    // of 200, and at least one.
    PrintLatency(paced.c_str(), std::max(1, bursts / 4),
                 MeasureLatency(dev, fd, std::max(1, bursts / 4), 11520.0, wire));
    std::fflush(stdout);
}

// User plus system time of another process, in seconds since it started. The result is 0 once its
// stat file can no longer be read, so both readings of a difference must be taken while the
// process runs.
double ProcessCpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // The command name stands in parentheses and may itself hold spaces or parentheses, so
    // splitting begins after the last one. Index 0 is then the process state, and 11 and 12 are
    // the user and system clock ticks; at 100 ticks per second, 150 and 50 ticks make 2.0 s.
    const QList<QByteArray> f = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return f.size() > 12 ? double(f[11].toLongLong() + f[12].toLongLong()) / double(::sysconf(_SC_CLK_TCK)) : 0;
}

struct FloodResult {
    qsizetype sent = 0, received = 0, corrupted = 0;
    double cpu = 0;
};

// A flood written to the pty master at the 921600-baud byte rate, received by dev.
FloodResult Flood(TYbCommDevice& dev, int master, int seconds)
{
    // Ten bits per byte give 92160 bytes per second, so 20 seconds make 1,843,200 bytes.
    constexpr double rate = 921600.0 / 10.0;
    QByteArray data(qsizetype(rate * seconds), Qt::Uninitialized);
    // i * 31 alone repeats every 256 bytes as a char. Mixing in i >> 9 changes the pattern every
    // 512 bytes, so a missing block of 512 makes the bytes after it mismatch.
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char((i * 31) ^ (i >> 9));
    FloodResult r;
    r.sent = data.size();
    // Bytes are compared by position, with r.received as the index of the next one expected. One
    // lost byte therefore shifts what follows and can raise the corrupted count far above the
    // number lost. Bytes beyond the end of data count as corrupted too.
    auto conn = QObject::connect(&dev, &TYbCommDevice::OnPackage, &dev, [&] {
        const QByteArray p = dev.ReadPackage();
        for (qsizetype i = 0; i < p.size(); ++i, ++r.received)
            if (r.received >= data.size() || p[i] != data[r.received])
                ++r.corrupted;
    });
    const double before = CpuSeconds();
    std::atomic<bool> done{false};
    // A write to a full terminal blocks, so it gets a thread of its own while this one keeps
    // running the event loop that receives the data.
    std::thread writer([&] {
        Send(master, data, rate);
        done = true;
    });
    // The coarse 250 ms check keeps the polling itself from adding much to the CPU time measured
    // here.
    Await([&] { return done.load(); }, seconds * 1000 + 10000, 250);
    qsizetype seen = -1;
    // Collects what is still on its way, in rounds of up to a second, and gives up after a round
    // that brings nothing. Starting seen at -1 makes the first round run even if no byte has
    // arrived yet.
    while (r.received < data.size() && r.received != seen) {
        seen = r.received;
        Await([&] { return r.received >= data.size(); }, 1000, 250);
    }
    r.cpu = CpuSeconds() - before;
    // The writer holds references to data and done, so it must end before this function returns.
    writer.join();
    QObject::disconnect(conn);
    return r;
}

// A negative otherCpu means no second process took part, and its figure is left out.
void PrintFlood(const char* label, const FloodResult& r, double otherCpu)
{
    const double mb = double(r.sent) / 1e6;
    std::printf("%s: sent %lld, received %lld, lost %lld, corrupted %lld; CPU per MB: this process %.3f s", label,
                (long long)r.sent, (long long)r.received, (long long)(r.sent - qMin(r.received, r.sent)),
                (long long)r.corrupted, r.cpu / mb);
    if (otherCpu >= 0)
        std::printf(", ser2net %.3f s", otherCpu / mb);
    std::printf("\n");
    std::fflush(stdout);
}

// Returns the master, which the caller must close, and puts the slave's path into slave; on
// failure it returns -1 and leaves slave alone.
int OpenRawPty(QString& slave)
{
    int master = -1, s = -1;
    char name[256] = {};
    if (::openpty(&master, &s, name, nullptr, nullptr) != 0)
        return -1;
    // Raw mode stops the terminal from echoing or translating bytes, which would show up as
    // corruption. The slave can be closed at once, because the terminal lives on while the master
    // is open and the port opens it again by name.
    termios raw{};
    ::tcgetattr(master, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(master, TCSANOW, &raw);
    ::tcsetattr(s, TCSANOW, &raw);
    ::close(s);
    slave = QString::fromLocal8Bit(name);
    return master;
}

void Floods(int seconds)
{
    QString slave;
    int master = OpenRawPty(slave);
    {
        // The block ends this device's life before ser2net is given the same slave.
        TYbCommDevice dev;
        dev.SetPortParams(slave + ",921600,N,8,1");
        dev.SetActive(true);
        PrintFlood("flood over the pseudo-terminal", Flood(dev, master, seconds), -1);
    }
    // Given a directory list, findExecutable looks only there and not in PATH.
    const QString ser2net = QStandardPaths::findExecutable(QStringLiteral("ser2net"), {QStringLiteral("/usr/sbin")});
    if (ser2net.isEmpty()) {
        std::printf("flood through ser2net: ser2net is not installed\n");
        return;
    }
    quint16 port = 0;
    {
        // Listening without a port number makes the system choose a free one; the probe's end
        // releases it for ser2net.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        port = probe.serverPort();
    }
    QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("ser2net.yaml")));
    config.open(QIODevice::WriteOnly);
    config.write(QStringLiteral("connection: &flood\n  accepter: tcp,127.0.0.1,%1\n"
                                "  connector: serialdev,%2,921600n81,local\n")
                     .arg(port)
                     .arg(slave)
                     .toUtf8());
    config.close();
    QProcess server;
    server.start(ser2net, {QStringLiteral("-n"), QStringLiteral("-u"), QStringLiteral("-c"), config.fileName()});
    server.waitForStarted();
    Await(
        [&] {
            // ser2net is ready once the port can no longer be listened on, which is found out
            // without using up a connection to it.
            QTcpServer probe;
            return !probe.listen(QHostAddress::LocalHost, port);
        },
        5000, 20);
    {
        TYbCommDevice dev;
        dev.SetPortParams(QStringLiteral("tcp://127.0.0.1:%1,921600,N,8,1").arg(port));
        dev.SetActive(true);
        Pause(300);  // ser2net opens the pseudo-terminal as the connection comes
        const double before = ProcessCpuSeconds(server.processId());
        const FloodResult r = Flood(dev, master, seconds);
        PrintFlood("flood through ser2net (raw TCP)", r, ProcessCpuSeconds(server.processId()) - before);
    }
    server.terminate();
    server.waitForFinished();
    ::close(master);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int seconds = 20, bursts = 200;
    if (!ReadCounts(argc, argv, seconds, bursts))
        return 2;
    std::printf("network ports on the loopback, package interval %d ms\n", TYbCommDevice::PackageInterval);
    try {
        Latencies("tcp", bursts, {});
        // Bursts are random bytes, so a 1500-byte one holds about six 0xFF, which Telnet would
        // take for the start of a command if they were not escaped.
        Latencies("rfc2217", bursts, [](const QByteArray& burst) { return TelnetCodec::Escape(burst); });
        Floods(seconds);
    } catch (const PortError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
