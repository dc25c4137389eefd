// What the window tells while the device works and while its port comes and goes: the status
// bar's port state and traffic, a verified write's pending read-back, and a port that is lost
// again and again, which shows one box and logs every loss and return.
#include "device_fixture.h"

#include "link/busy_countdown.h"
#include "provision/read_back_policy.h"

#include <QLabel>

#include <chrono>

namespace {

using namespace std::chrono_literals;

class WindowStatusE2E : public DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        QuickTimings();
    }

    QString Status(const QLabel* label) const { return label->isVisible() ? label->text() : QString(); }
};

TEST_F(WindowStatusE2E, TheStatusBarShowsThePortAndTheTrafficWhileItFlows)
{
    EXPECT_SOON(Status(form->StatusPort) == QStringLiteral("串口已关闭"));
    const QString path = StartSim();
    ASSERT_FALSE(path.isEmpty());
    OpenPort(path);
    EXPECT_SOON(Status(form->StatusPort) == QStringLiteral("串口 %1 已打开（9600,N,8,1）").arg(path));
    EXPECT_EQ(Status(form->StatusTraffic), QString());

    Click(form->ButtonAqImei);
    EXPECT_SOON(Status(form->StatusTraffic).startsWith(QStringLiteral("接收 ")));
    EXPECT_TRUE(Status(form->StatusTraffic).contains(QStringLiteral("发送 ")));
    // A second without traffic: nothing flows, nothing is shown.
    EXPECT_SOON(Status(form->StatusTraffic).isEmpty());
}

TEST_F(WindowStatusE2E, AVerifiedWriteSaysThatItsReadBackIsPendingWithTheSecondsLeft)
{
    Connect({"--restart-s", "0"});
    EXPECT_EQ(Status(form->StatusReadBack), QString());
    Click(form->ButtonWriteConfig);
    ASSERT_SOON(form->LabelReaet->text().startsWith(QString::fromUtf8(kStatusRestarting.data())));
    const QString pending = QStringLiteral("写入后回读校验：模块重启中，");
    ASSERT_SOON(Status(form->StatusReadBack).startsWith(pending));
    const int first = Status(form->StatusReadBack).mid(pending.size()).section(QLatin1Char(' '), 0, 0).toInt();
    EXPECT_GT(first, 0);
    EXPECT_LE(first, 30);
    EXPECT_TRUE(Status(form->StatusReadBack).endsWith(QStringLiteral(" 秒后读取配置")));
    // The seconds count down, and the line goes once the read-back has its verdict.
    EXPECT_SOON(Status(form->StatusReadBack).startsWith(pending) &&
                Status(form->StatusReadBack).mid(pending.size()).section(QLatin1Char(' '), 0, 0).toInt() < first);
    EXPECT_SOON(BoxTexts().contains(QStringLiteral("写入成功，回读校验一致。")));
    EXPECT_SOON(Status(form->StatusReadBack).isEmpty());
}

// A port that comes and goes: the first loss shows its box, every later loss of the port the
// watch opened again goes to the log and the status bar only.
TEST_F(WindowStatusE2E, AFlappingPortShowsOneBoxAndLogsEveryLossAndReturn)
{
    if (UsesTwin())
        GTEST_SKIP() << "needs kx9sim on a pseudo-terminal";
    const QString link = dir_.filePath(QStringLiteral("kx9-link"));
    ASSERT_FALSE(StartSim({"--link", link}).isEmpty());
    OpenPort(link);
    prompter.boxes.clear();
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        sim_.terminate();
        ASSERT_TRUE(sim_.waitForFinished(kPatienceMs));
        ASSERT_SOON(!form->YbCommDevice1->Active());
        EXPECT_SOON(Status(form->StatusPort).startsWith(QStringLiteral("串口 %1 已断开，正在等待重新连接").arg(link)));
        ASSERT_FALSE(StartSim({"--link", link}).isEmpty());
        ASSERT_SOON(form->YbCommDevice1->Active());
        EXPECT_SOON(Log().count(QStringLiteral("（串口 %1 已重新连接）").arg(link)) == round);
    }
    EXPECT_EQ(Log().count(QStringLiteral("（串口 %1 已断开，正在等待重新连接）").arg(link)), 3);
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_TRUE(prompter.boxes[0].text.contains(QStringLiteral("已断开")));
    EXPECT_SOON(Status(form->StatusPort).endsWith(QStringLiteral("断开过 3 次，已自动重新连接 3 次")));

    // Opened by the user again, its loss is told in a box again.
    Click(form->ButtonOpen);  // closes
    Click(form->ButtonOpen);
    ASSERT_TRUE(form->YbCommDevice1->Active());
    sim_.terminate();
    ASSERT_TRUE(sim_.waitForFinished(kPatienceMs));
    EXPECT_SOON(prompter.boxes.size() == 2u);
}

}  // namespace
