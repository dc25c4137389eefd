// The window on a unit behind Debian's ser2net: kx9sim on a pseudo-terminal, a throwaway ser2net
// on 127.0.0.1 serving it over Telnet with the COM-PORT-OPTION, the port's name typed into the
// port box. A read fills the pages, a baud rate changed in the port bar reaches the
// pseudo-terminal, and a server that goes away and comes back is reconnected to by itself.
#include "device_fixture.h"

#include "document/document.h"
#include "model/model.h"
#include "sim/device_core.h"

#include <QStandardPaths>
#include <QTcpServer>

// Pseudo-terminals and ser2net exist only on Unix systems.
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

QString Ser2net()
{
    const QString found = QStandardPaths::findExecutable(QStringLiteral("ser2net"));
    return found.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("ser2net"), {QStringLiteral("/usr/sbin")})
                           : found;
}

// The output speed of the pseudo-terminal's line settings.
speed_t LineSpeed(const QString& pty)
{
    const int fd = ::open(QFile::encodeName(pty).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    termios tio{};
    const bool ok = fd >= 0 && ::tcgetattr(fd, &tio) == 0;
    if (fd >= 0)
        ::close(fd);
    return ok ? ::cfgetospeed(&tio) : speed_t(0);
}

class NetworkPortE2E : public DeviceFixture {
protected:
    void SetUp() override
    {
        if (UsesTwin() || Ser2net().isEmpty())
            GTEST_SKIP() << "needs pseudo-terminals and ser2net (tools/install-deps.sh)";
        DeviceFixture::SetUp();
        QuickTimings();
        pty_ = StartSim({"--restart-s", "0"});
        ASSERT_FALSE(pty_.isEmpty());
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        port_ = probe.serverPort();
        probe.close();
        QFile config(dir_.filePath(QStringLiteral("ser2net.yaml")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(QStringLiteral("connection: &unit\n  accepter: telnet(rfc2217),tcp,127.0.0.1,%1\n"
                                    "  connector: serialdev,%2,9600n81,local\n")
                         .arg(port_)
                         .arg(pty_)
                         .toUtf8());
        config.close();
        StartServer();
    }
    void TearDown() override
    {
        DeviceFixture::TearDown();
        StopServer();
    }

    void StartServer()
    {
        server_.setProgram(Ser2net());
        server_.setArguments({QStringLiteral("-n"), QStringLiteral("-u"), QStringLiteral("-c"),
                              dir_.filePath(QStringLiteral("ser2net.yaml"))});
        server_.start();
        ASSERT_TRUE(server_.waitForStarted(kPatienceMs));
        // Listening once the port cannot be taken.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                QTcpServer probe;
                return !probe.listen(QHostAddress::LocalHost, port_);
            },
            kPatienceMs));
    }
    void StopServer()
    {
        if (server_.state() == QProcess::NotRunning)
            return;
        server_.terminate();
        if (!server_.waitForFinished(5000)) {
            server_.kill();
            server_.waitForFinished(5000);
        }
    }
    QString Name() const { return QStringLiteral("rfc2217://127.0.0.1:%1").arg(port_); }

    QString pty_;
    quint16 port_ = 0;
    QProcess server_;
};

TEST_F(NetworkPortE2E, ReadsTheUnitAndSetsItsLineFromThePortBar)
{
    OpenPort(Name());
    Configuration expected = Model;
    ReadConfigDocument(kx9sim::BuiltInFactoryDocument(), expected);
    Click(form->ButtonReadConfig);
    EXPECT_SOON(Model == expected);
    EXPECT_SOON(LineSpeed(pty_) == B9600);

    // The user picks another baud rate: the port closes; opened again, the line runs at it.
    QLineEdit* baud = form->ComboBoxBaud->lineEdit();
    baud->selectAll();
    QTest::keyClicks(baud, QStringLiteral("19200"));
    EXPECT_FALSE(form->YbCommDevice1->Active());
    Click(form->ButtonOpen);
    ASSERT_TRUE(form->YbCommDevice1->Active());
    EXPECT_SOON(LineSpeed(pty_) == B19200);
    WaitedOutTheCountdown();
    Click(form->ButtonAqImei);
    EXPECT_SOON(Log().contains(QStringLiteral("+IMEI: 861234567890123")));

    // Remembered in the drop-down as a typed path is.
    form->ComboBoxPortDropDown();
    EXPECT_GE(form->ComboBoxPort->findText(Name(), Qt::MatchContains), 0);
}

TEST_F(NetworkPortE2E, AServerThatGoesAndComesBackIsReconnected)
{
    OpenPort(Name());
    StopServer();
    EXPECT_SOON(!form->YbCommDevice1->Active());
    EXPECT_SOON(BoxTexts().size() == 1);
    StartServer();
    EXPECT_SOON(form->YbCommDevice1->Active());
    EXPECT_SOON(Log().contains(QStringLiteral("（串口 %1 已重新连接）").arg(Name())));
    WaitedOutTheCountdown();
    Click(form->ButtonAqImei);
    EXPECT_SOON(Log().contains(QStringLiteral("+IMEI: 861234567890123")));
    EXPECT_EQ(BoxTexts().size(), 2);  // the loss and the command's warning
}

}  // namespace
#endif
