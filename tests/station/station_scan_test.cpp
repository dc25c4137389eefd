// The scan gate of a line with barcode scanners: a scanner types like a keyboard and ends with
// Enter. Each unit waits for its label; a label that names another IMEI fails the unit at query,
// untouched; the work order and operator take a scan and move on.
#include "station_fixture.h"

namespace station_test {
namespace {

void Scan(QWidget* into, const QString& text)
{
    QTest::keyClicks(into, text);
    QTest::keyClick(into, Qt::Key_Return);
}

TEST_F(StationFixture, EachUnitWaitsForItsLabelAndALabelOfAnotherImeiFailsItUntouched)
{
    const std::string a = "861234567899501", b = "861234567899502";
    WriteValues({a, b});
    window->CheckBoxScanGate->setChecked(true);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    // The work order and the operator, scanned: each moves on with its Enter.
    window->EditWorkOrder->clear();
    window->EditOperator->clear();
    window->EditWorkOrder->setFocus();
    Scan(window->EditWorkOrder, QStringLiteral("WO-2027-01"));
    EXPECT_TRUE(window->EditOperator->hasFocus());
    Scan(window->EditOperator, QStringLiteral("OP-17"));
    EXPECT_EQ(window->EditWorkOrder->text(), "WO-2027-01");
    EXPECT_EQ(window->EditOperator->text(), "OP-17");

    const std::string first = Demo(a);
    Tick(first);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(window->EditScan->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return TileSays(first, "请扫码"); }, kPatienceMs));
    EXPECT_EQ(TileView_(first)->imei, Q("IMEI " + a));
    // Something that is no IMEI is told, and taken by no unit.
    Scan(window->EditScan, QStringLiteral("WO-2027-01"));
    EXPECT_TRUE(window->LabelScan->text().startsWith("扫到的不是 IMEI")) << window->LabelScan->text().toStdString();
    EXPECT_TRUE(TileSays(first, "请扫码"));
    Scan(window->EditScan, Q(a));
    EXPECT_TRUE(window->EditScan->text().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return TileSays(first, "完成"); }, kPatienceMs));

    // The next unit's label names another IMEI: it fails at query and nothing is written to it.
    const std::string second = Demo(b);
    Tick(second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return TileSays(second, "请扫码"); }, kPatienceMs));
    Scan(window->EditScan, QStringLiteral("861234567899599"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return TileSays(second, "失败"); }, kPatienceMs));
    EXPECT_EQ(TileView_(second)->detail, "标签IMEI与设备不符（标签 861234567899599）");
    EXPECT_EQ(TileView_(second)->stage, "失败阶段：查询设备");
    for (const TileView& v : seen[second])
        EXPECT_NE(v.state, "写入配置") << "the unit was written";
}

// A serial server named by hand by its address is taken and listed as there; a name that is no
// address is refused.
TEST_F(StationFixture, ANetworkPortNamedByHandIsTakenAndABadOneRefused)
{
#ifndef KX9_HAVE_NETWORK
    GTEST_SKIP() << "a build whose Qt has no Network module has no network ports";
#endif
    const std::string port = "rfc2217://127.0.0.1:4001";
    Tick(port);
    window->ScanPorts();
    EXPECT_FALSE(window->PortItem(Q(port))->text().contains("未连接"));
    prompter.boxes.clear();
    window->EditAddPort->setText(QStringLiteral("tcp://host"));
    window->ButtonAddPort->click();
    EXPECT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(window->PortItem(QStringLiteral("tcp://host")), nullptr);
}

}  // namespace
}  // namespace station_test
