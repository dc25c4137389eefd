// Comparing the pages with the device before writing: the device's configuration read into a
// scratch copy, exactly the fields that differ (credentials only as "不同"), the device's values
// taken on request, or the write after all.
#include "bench_fixture.h"

#include "document/document.h"
#include "editor/tools/compare_box.h"
#include "link/busy_countdown.h"
#include "editor/session/write_texts.h"
#include "model/model.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

class CompareE2E : public BenchFixture {
protected:
    // The pages carry an MQTT channel 2 with this broker and password; returns what they hold.
    Configuration PagesWithBroker(const std::string& broker, const std::string& password)
    {
        form->BuildWriteConfigCommand();
        NETPAR& ch = Model.NetPar[1];
        ch.Enable = 1;
        ch.Type = ToByte(ChannelKind::Mqtt);
        ch.Mqtt.HartStep = "300";
        ch.Mqtt.TaskStep = "1800";
        ch.Mqtt.Addr = broker;
        ch.Mqtt.Port = "1883";
        ch.Mqtt.Psw = password;
        ch.Mqtt.Trans = "tcp";
        form->RefreshPages();
        form->BuildWriteConfigCommand();
        return Model;
    }

    // The device holds config (written as an export writes it) and is connected.
    void ConnectHolding(const Configuration& config)
    {
        const QString file = WriteFile("device.txt", QByteArray::fromStdString(ComposeWriteConfigCommand(config)));
        Connect({"--config", file});
    }

    CompareBox* OpenCompare()
    {
        Click(Bench().ButtonCompareDevice);
        EXPECT_SOON(Bench().compare->Box() != nullptr) << BoxTexts().join(" | ").toStdString();
        return Bench().compare->Box();
    }

    static QStringList Row(const QTableWidget* table, int row)
    {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column) {
            const QTableWidgetItem* item = table->item(row, column);
            cells << (item ? item->text() : QString());
        }
        return cells;
    }
};

TEST_F(CompareE2E, ShowsExactlyTheFieldsThatDifferAndNoCredentialValue)
{
    Configuration device = PagesWithBroker("broker.device", "pw-device");
    device.BasicPar.ComTimeout = "120";
    const Configuration pages = PagesWithBroker("broker.pages", "pw-pages");
    const std::string command = form->BuildWriteConfigCommand();
    ConnectHolding(device);

    CompareBox* box = OpenCompare();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(BoxTexts(), QStringList{U(kWarningText)});
    EXPECT_EQ(Transcript(), "config,readconfig\n");
    EXPECT_EQ(box->LabelCompareSummary->text(), "页面与设备的配置有 3 处不同：");
    const QTableWidget* table = box->TableDifferences;
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(Row(table, 0), (QStringList{"基本参数", "", "串口分帧超时：", "80", "120"}));
    EXPECT_EQ(Row(table, 1), (QStringList{"网络通道参数", "通道2", "MQTT域名：", "broker.pages", "broker.device"}));
    EXPECT_EQ(Row(table, 2), (QStringList{"网络通道参数", "通道2", "MQTT密码：", "不同", ""}));
    EXPECT_EQ(table->columnSpan(2, 3), 2);
    // Neither password anywhere: the box, its tips, the log.
    QString shown = ShownLog();
    for (int r = 0; r < table->rowCount(); ++r)
        for (int c = 0; c < table->columnCount(); ++c)
            if (const QTableWidgetItem* item = table->item(r, c))
                shown += item->text() + item->toolTip();
    EXPECT_FALSE(shown.contains("pw-")) << shown.toStdString();

    // The pages and the model stay as they were.
    EXPECT_EQ(Model, pages);
    EXPECT_EQ(form->BuildWriteConfigCommand(), command);

    // Taken on request: the pages show what a read of the device shows.
    Click(box->ButtonTakeDevice);
    EXPECT_SOON(Bench().compare->Box() == nullptr);
    Configuration read = pages;
    ReadConfigDocument(ComposeWriteConfigCommand(device), read);
    EXPECT_EQ(form->BuildWriteConfigCommand(), ComposeWriteConfigCommand(read));
    EXPECT_EQ(form->EditComTimeout->text(), "120");
}

TEST_F(CompareE2E, FromTheBoxTheWriteGoesOnceTheDeviceIsFree)
{
    Configuration device = PagesWithBroker("broker.device", "pw");
    PagesWithBroker("broker.pages", "pw");
    const std::string command = form->BuildWriteConfigCommand();
    form->Timer2->setInterval(500);  // the read's countdown outlasts the read
    ConnectHolding(device);
    CompareBox* box = OpenCompare();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->TableDifferences->rowCount(), 1);
    // The read's countdown still runs: the write waits for it.
    EXPECT_FALSE(box->ButtonWriteDevice->isEnabled());
    WaitedOutTheCountdown();
    EXPECT_SOON(box->ButtonWriteDevice->isEnabled());
    Click(box->ButtonWriteDevice);
    EXPECT_SOON(Received(command) == 1);
    EXPECT_EQ(BoxTexts(), (QStringList{U(kWarningText), U(kWarningText)}));  // the write asks as the button does
}

TEST_F(CompareE2E, TheSameConfigurationSaysSo)
{
    const Configuration pages = PagesWithBroker("broker", "pw");
    ConnectHolding(pages);
    CompareBox* box = OpenCompare();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->LabelCompareSummary->text(), "页面与设备的配置一致。");
    EXPECT_TRUE(box->TableDifferences->isHidden());
    EXPECT_TRUE(box->ButtonTakeDevice->isHidden());
    EXPECT_TRUE(box->ButtonWriteDevice->isHidden());
    Click(box->ButtonCloseCompare);
    EXPECT_SOON(Bench().compare->Box() == nullptr);
}

TEST_F(CompareE2E, ADocumentStillArrivingWhenTheCountdownEndsIsWaitedFor)
{
    // At 4800 baud the document takes some 2.4 s, in one package that closes only at its end; the
    // read's countdown is over after 0.5 s.
    PagesWithBroker("broker", "pw");
    Connect({"--pace", "4800"});
    CompareBox* box = OpenCompare();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(BoxTexts(), QStringList{U(kWarningText)});
}

TEST_F(CompareE2E, ASilentDeviceCannotBeCompared)
{
    const Configuration pages = PagesWithBroker("broker", "pw");
    Connect({"--silent"});
    Click(Bench().ButtonCompareDevice);
    EXPECT_SOON(BoxTexts().contains("设备没有回送配置，无法对比。"));
    EXPECT_FALSE(Bench().compare->Waiting());
    EXPECT_EQ(Bench().compare->Box(), nullptr);
    EXPECT_EQ(Model, pages);
}

}  // namespace
