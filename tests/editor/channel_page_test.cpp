// The network channel page: kind panels, their captions and visibility, capture and show.
#include "page_driver.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <string>
#include <vector>

namespace {

// Drives the network channel page through its controls and checks both directions: what a
// channel's record puts on screen, and what the controls put back into NetPar. The page holds one
// set of controls for all channels, and tab i of tbcNet stands for NetPar[i]. A change of tab
// first captures the channel being left and then shows the next one, so the tests switch tabs
// before they read NetPar. Records planted by a test go into a channel that is not on screen at
// that moment. The builder functions supply filled records for the tests that start from the model
// instead of from typing.
const std::string kGbkWill = "\xD2\xC5\xD6\xF6";  // "遗嘱"

class ChannelPageTest : public WindowFixture {
protected:
    void SetUp() override
    {
        // This override replaces the base SetUp, so it has to call it; OpenPage comes second
        // because it works on the window.
        WindowFixture::SetUp();
        OpenPage(form->ts3);
    }

    bool ShownOnPage(const QWidget* w) const { return Shown(w, form->ts3); }

    // The kind panels a user sees, in the kind list's order, then the two never selected.
    std::vector<bool> KindPanelsShown() const
    {
        std::vector<bool> shown;
        // The first five places equal the channel's Type byte, so a true at index 1 means MQTT.
        // The kind list has five entries, which is why the last two places are false in every
        // expectation.
        for (QWidget* p : {form->pnlNetChSOCKET, form->pnlNetChMQTT, form->pnlNetChHTTP, form->pnlNetChALI,
                           form->pnlNetChOneNET, form->pnlNetChBAIDU, form->pnlNetChTENGX})
            shown.push_back(ShownOnPage(p));
        return shown;
    }
};

// Every field of one kind's member set to a value no control starts with.
NETPAR SocketChannel()
{
    NETPAR ch;
    ch.Enable = 1;
    ch.Type = 0;
    // The values go by the member order of SOCKET, so a member inserted there shifts those after
    // it. "udp" has to be an entry of the protocol list: a text outside the list would not be
    // selected, and the capture would bring back another protocol.
    ch.Socket = {1, 1, "udp", "hb", "60", "s.example", "9000", "10", "5", "30"};
    return ch;
}

NETPAR MqttChannel()
{
    NETPAR ch;
    ch.Enable = 1;
    ch.Type = 1;
    ch.Mqtt = {1, 2, 1, 1, 0, "120", "600", "m.example", "1883", "u", "p\"w\\", "down/#", "up", "id7", "ws", kGbkWill};
    return ch;
}

NETPAR HttpChannel()
{
    NETPAR ch;
    ch.Enable = 1;
    ch.Type = 2;
    ch.Http = {1, 1, 2, "post", "http://h.example/api?a=1", "15", "user:pw", "X-A: 1", 0, 1, 1};
    return ch;
}

// regType is the position in the registration list: 0 is 自动注册, 1 is 一型一密, 2 is 一机一密. For 1 the
// access ID row is hidden, yet its "aid" must come back from the round trip too.
NETPAR AliChannel(Byte regType)
{
    NETPAR ch;
    ch.Enable = 1;
    ch.Type = 3;
    ch.Ali = {regType, 1, 1, 2, 1, "60", "900", "cn-hangzhou", "pk", "aid", "asec", "g/t", "s/t"};
    return ch;
}

// Fills all three sub-records whatever prot is (0 DTU, 1 MQTT, 2 MODBUS). Since a capture writes
// just the selected one, comparing the whole channel afterwards also shows that the other two were
// left alone.
NETPAR OnenetChannel(Byte prot)
{
    NETPAR ch;
    ch.Enable = 1;
    ch.Type = 4;
    ch.OneNet.Prot = prot;
    ch.OneNet.Dtu = {1, "h", "120", "d.example", "1812", "sn1", "id1", "script"};
    ch.OneNet.Mqtt = {2, 1, 2, 1, 1, "90", "100", "q.example", "1813", "sn2", "id2"};
    ch.OneNet.Modbus = {1, "70", "key", "pid"};
    return ch;
}

TEST_F(ChannelPageTest, StartsDisabledAndEnablingShowsTheSocketPanel)
{
    EXPECT_TRUE(form->rbNetChDisable->isChecked());
    EXPECT_FALSE(ShownOnPage(form->pnlNetChEnable));

    form->rbNetChEnable->click();
    EXPECT_TRUE(ShownOnPage(form->pnlNetChEnable));
    // The kind list starts at its first entry, so enabling alone brings up SOCKET without a pick.
    EXPECT_EQ(KindPanelsShown(), (std::vector<bool>{true, false, false, false, false, false, false}));
    // The SSL row belongs to tcp, the entry the protocol list starts with.
    EXPECT_TRUE(ShownOnPage(form->LabelSSL));
    EXPECT_TRUE(ShownOnPage(form->ComboBoxNetChSOCKETSSL));

    // "否" on screen, but no entry selected.
    EXPECT_EQ(form->ComboBoxNetChMQTTAddIMEI->Text(), "否");
    // This -1 is what a capture stores as 255 in the byte field;
    // ListsWithoutSelectionStore255AndShowEmpty relies on it.
    EXPECT_EQ(form->ComboBoxNetChMQTTAddIMEI->Position(), -1);
    EXPECT_FALSE(form->EditOnenetDtuAddr->text().isEmpty());
    EXPECT_FALSE(form->EditOnenetMqttAddr->text().isEmpty());

    // The access ID is masked along with the secrets because the same edit takes the DeviceSecret
    // when the registration kind is 一机一密.
    for (QLineEdit* secret : {form->EditNetChMQTTPsw, form->EditNetChHTTPBasic, form->EditNetChALIAccessID,
                              form->EditNetChALIAccessSecr, form->EditOnenetModbusAPIKey})
        EXPECT_EQ(secret->echoMode(), QLineEdit::Password) << secret->objectName().toStdString();
}

TEST_F(ChannelPageTest, ControlsAreFoundByTheirNames)
{
    const char* const names[] = {
        "tbcNet",
        "rbNetChEnable",
        "rbNetChDisable",
        "pnlNetChEnable",
        "ComboBoxNetChType",
        "pnlNetChSOCKET",
        "pnlNetChMQTT",
        "pnlNetChHTTP",
        "pnlNetChALI",
        "pnlNetChOneNET",
        "pnlNetChBAIDU",
        "pnlNetChTENGX",
        "ComboBoxNetChSOCKETProt",
        "EditNetChSOCKETHart",
        "EditNetChSOCKETHartStep",
        "EditNetChSOCKETAddr",
        "EditNetChSOCKETPort",
        "ComboBoxNetChSOCKETCom",
        "EditNetChSOCKETUpInterval",
        "EditNetChSOCKETDownInterval",
        "EditNetChSOCKETTaskInterval",
        "LabelSSL",
        "ComboBoxNetChSOCKETSSL",
        "EditNetChMQTTHartStep",
        "EditNetChMQTTTaskStep",
        "EditNetChMQTTAddr",
        "EditNetChMQTTPort",
        "EditNetChMQTTUser",
        "EditNetChMQTTPsw",
        "ComboBoxNetChMQTTType",
        "EditNetChMQTTGetTheme",
        "EditNetChMQTTSendTheme",
        "ComboBoxNetChMQTTQOS",
        "ComboBoxNetChMQTTPublish",
        "ComboBoxNetChMQTTCom",
        "EditNetChMQTTUserID",
        "ComboBoxNetChMQTTAddIMEI",
        "ComboBoxNetChMQTTTrans",
        "EditNetChMQTTWill",
        "ComboBoxNetChHTTPCom",
        "ComboBoxNetChHTTPMethod",
        "EditNetChHTTPUrl",
        "EditNetChHTTPTimeout",
        "ComboBoxNetChHTTPRqType",
        "ComboBoxNetChHTTPType",
        "EditNetChHTTPBasic",
        "EditNetChHTTPHead",
        "CheckBoxNetChHTTPcode",
        "CheckBoxNetChHTTPhead",
        "CheckBoxNetChHTTPbody",
        "ComboBoxNetChALIRegType",
        "EditNetChALIActive",
        "EditNetChALITaskStep",
        "EditNetChALIAddrCODE",
        "EditNetChALIProductKey",
        "lbl74",
        "EditNetChALIAccessID",
        "lbl75",
        "EditNetChALIAccessSecr",
        "EditNetChALIVer",
        "EditNetChALIKeepFlag",
        "EditNetChALIQOS",
        "ComboBoxNetChALICom",
        "EditNetChALIGetThem",
        "EditNetChALISendThem",
        "ComboBoxNetChOneNETProt",
        "PanelOnetDtu",
        "PanelOnetMqtt",
        "PanelOnetModbus",
        "EditOnenetDtuHart",
        "EditOnenetDtuEAlive",
        "EditOnenetDtuAddr",
        "EditOnenetDtuPort",
        "EditOnenetDtuSN",
        "EditOnenetDtuID",
        "EditOnenetDtuScrip",
        "ComboBoxOnenetDtuCom",
        "EditOnenetMqttAlive",
        "EditOnenetMqttTaskstep",
        "EditOnenetMqttAddr",
        "EditOnenetMqttPort",
        "EditOnenetMqttSN",
        "EditOnenetMqttID",
        "ComboBoxOnenetMqttDataform",
        "ComboBoxOnenetMqttFlag",
        "ComboBoxOnenetMqttQos",
        "ComboBoxOnenetMqttPublish",
        "ComboBoxOnenetMqttCom",
        "EditOnenetModbusAlive",
        "EditOnenetModbusAPIKey",
        "EditOnenetModbusID",
        "ComboBoxOnenetModbusCom",
    };
    // Exactly one match is required: 0 means a control was renamed or lost, 2 means a duplicate
    // name, with which a lookup by name could return the wrong control.
    for (const char* name : names)
        EXPECT_EQ(form->findChildren<QWidget*>(QString::fromLatin1(name)).size(), 1) << name;
}

TEST_F(ChannelPageTest, KindChangeKeepsTypedValuesAndLeavingCapturesOnlyThatKind)
{
    // Works on the third channel, so a capture that went to a fixed index instead of the current
    // tab would show up below.
    ClickTab(form->tbcNet, 2);
    form->rbNetChEnable->click();
    Pick(form->ComboBoxNetChType, "MQTT");
    EXPECT_EQ(KindPanelsShown(), (std::vector<bool>{false, true, false, false, false, false, false}));
    Type(form->EditNetChMQTTAddr, "broker.example");
    Type(form->EditNetChMQTTPort, "1883");

    // Changing the kind swaps the panels without clearing them or touching the model, so the typed
    // address must still be there on return.
    Pick(form->ComboBoxNetChType, "HTTP");
    EXPECT_EQ(KindPanelsShown(), (std::vector<bool>{false, false, true, false, false, false, false}));
    Pick(form->ComboBoxNetChType, "MQTT");
    EXPECT_EQ(form->EditNetChMQTTAddr->text(), "broker.example");

    ClickTab(form->tbcNet, 0);
    EXPECT_EQ(NetPar[2].Enable, 1);
    EXPECT_EQ(NetPar[2].Type, 1);
    EXPECT_EQ(NetPar[2].Mqtt.Addr, "broker.example");
    EXPECT_EQ(NetPar[2].Mqtt.Port, "1883");
    // The SOCKET panel was on screen after enabling and the HTTP panel after its pick, but the
    // kind selected at the moment of leaving decides which sub-record is written.
    EXPECT_EQ(NetPar[2].Socket, SOCKET{});
    EXPECT_EQ(NetPar[2].Http, HTTP{});
}

TEST_F(ChannelPageTest, APanelKeepsWhatItLastShowedForAnotherChannel)
{
    form->rbNetChEnable->click();  // channel 1: SOCKET
    // Channel 2 is not on screen yet, so the record can be planted directly; the tab change on the
    // next line then loads it into the controls.
    NetPar[1] = MqttChannel();
    form->tbcNet->SetTabIndex(1);
    EXPECT_EQ(form->EditNetChMQTTAddr->text(), "m.example");

    // Showing channel 1 fills the SOCKET panel alone. The MQTT edits are not reset and still carry
    // channel 2's values, which the next pick makes visible.
    form->tbcNet->SetTabIndex(0);
    EXPECT_EQ(KindPanelsShown(), (std::vector<bool>{true, false, false, false, false, false, false}));
    Pick(form->ComboBoxNetChType, "MQTT");
    EXPECT_EQ(form->EditNetChMQTTAddr->text(), "m.example");

    form->tbcNet->SetTabIndex(1);
    EXPECT_EQ(NetPar[0].Type, 1);
    // Leaving with MQTT selected captures whatever that panel holds, so channel 1 ends up with a
    // full copy of channel 2's MQTT settings.
    EXPECT_EQ(NetPar[0].Mqtt, MqttChannel().Mqtt);
}

TEST_F(ChannelPageTest, EveryKindRoundTripsThroughTheControls)
{
    const struct {
        const char* what;
        NETPAR channel;
    } cases[] = {
        {"socket", SocketChannel()},      {"mqtt", MqttChannel()},           {"http", HttpChannel()},
        {"aliyun auto", AliChannel(0)},   {"aliyun otok", AliChannel(1)},    {"aliyun omok", AliChannel(2)},
        {"onenet dtu", OnenetChannel(0)}, {"onenet mqtt", OnenetChannel(1)}, {"onenet modbus", OnenetChannel(2)},
    };
    for (const auto& c : cases) {
        // The record must be stored while channel 1 is on screen: were channel 2 showing, the next
        // tab change would capture the controls over it. Each pass ends on tab 0, which keeps this
        // true for the next case.
        NetPar[1] = c.channel;
        form->tbcNet->SetTabIndex(1);  // show channel 2
        form->tbcNet->SetTabIndex(0);  // and capture it again
        EXPECT_EQ(NetPar[1], c.channel) << c.what;
    }
}

TEST_F(ChannelPageTest, AlibabaCaptionsFollowTheRegistrationKind)
{
    form->rbNetChEnable->click();
    Pick(form->ComboBoxNetChType, "阿里云");
    Type(form->EditNetChALIAccessID, "id-typed");

    // The steps run in this order on one page, because the hidden row's caption depends on the
    // step before: 一型一密 leaves "AccessKey ID：" after 自动注册 but "DeviceSecret：" after 一机一密.
    const struct {
        const char* kind;
        bool idRowShown;
        const char* lbl74;
        const char* lbl75;
    } steps[] = {
        {"一机一密", true, "DeviceSecret：", "DeviceName："},
        {"自动注册", true, "AccessKey ID：", "AccessKey Secret："},
        {"一型一密", false, "AccessKey ID：", "ProductSecret："},  // lbl74 keeps its caption
        {"一机一密", true, "DeviceSecret：", "DeviceName："},
        {"一型一密", false, "DeviceSecret：", "ProductSecret："},
    };
    for (const auto& s : steps) {
        Pick(form->ComboBoxNetChALIRegType, s.kind);
        EXPECT_EQ(ShownOnPage(form->lbl74), s.idRowShown) << s.kind;
        EXPECT_EQ(ShownOnPage(form->EditNetChALIAccessID), s.idRowShown) << s.kind;
        EXPECT_EQ(form->lbl74->text(), s.lbl74) << s.kind;
        EXPECT_EQ(form->lbl75->text(), s.lbl75) << s.kind;
    }

    // Typed over so that no entry is selected: the row stays as it was.
    form->ComboBoxNetChALIRegType->lineEdit()->selectAll();
    // "x" matches no entry, so the list has no position, and the row stays hidden as 一型一密 left it.
    QTest::keyClicks(form->ComboBoxNetChALIRegType->lineEdit(), "x");
    EXPECT_FALSE(ShownOnPage(form->lbl74));
    EXPECT_EQ(form->lbl75->text(), "ProductSecret：");

    // Picks a real entry again; without it the capture would store 255 as the registration kind
    // instead of 1.
    Pick(form->ComboBoxNetChALIRegType, "一型一密");
    form->tbcNet->SetTabIndex(1);
    EXPECT_EQ(NetPar[0].Ali.RegType, 1);
    EXPECT_EQ(NetPar[0].Ali.AccessID, "id-typed");  // hidden, still captured
}

TEST_F(ChannelPageTest, OnenetShowsOneSubPanelAndCapturesOnlyItsProtocol)
{
    form->rbNetChEnable->click();
    Pick(form->ComboBoxNetChType, "ONENET");
    // The order equals OneNet.Prot: 0 DTU, 1 MQTT, 2 MODBUS.
    const auto subPanels = [this] {
        return std::vector<bool>{ShownOnPage(form->PanelOnetDtu), ShownOnPage(form->PanelOnetMqtt),
                                 ShownOnPage(form->PanelOnetModbus)};
    };
    EXPECT_EQ(subPanels(), (std::vector<bool>{true, false, false}));
    Type(form->EditOnenetDtuAddr, "dtu.typed");
    // Leaving and coming back stores "dtu.typed" in the model, the value that later captures under
    // other protocols must not replace.
    form->tbcNet->SetTabIndex(1);
    form->tbcNet->SetTabIndex(0);
    EXPECT_EQ(NetPar[0].OneNet.Dtu.Addr, "dtu.typed");

    Pick(form->ComboBoxNetChOneNETProt, "MQTT");
    EXPECT_EQ(subPanels(), (std::vector<bool>{false, true, false}));
    Pick(form->ComboBoxNetChOneNETProt, "MODBUS");
    EXPECT_EQ(subPanels(), (std::vector<bool>{false, false, true}));
    Type(form->EditOnenetModbusAPIKey, "master-key");
    // Changes the hidden DTU edit while MODBUS is selected. If the capture took all sub-panels,
    // this text would replace "dtu.typed" in the record.
    form->EditOnenetDtuAddr->setText("not captured");

    form->tbcNet->SetTabIndex(1);
    EXPECT_EQ(NetPar[0].OneNet.Prot, 2);
    EXPECT_EQ(NetPar[0].OneNet.Modbus.APIKey, "master-key");
    EXPECT_EQ(NetPar[0].OneNet.Dtu.Addr, "dtu.typed");
    // The MQTT sub-panel was on screen for a moment, but it was not the selected one at any
    // capture, so its record still equals a default one.
    EXPECT_EQ(NetPar[0].OneNet.Mqtt, OneNET::MQTT{});

    // A protocol typed over (no entry): no sub-panel, and only the protocol byte is captured.
    form->tbcNet->SetTabIndex(0);
    form->ComboBoxNetChOneNETProt->lineEdit()->selectAll();
    // "DT" is only the beginning of the entry "DTU"; a partial match does not count as a
    // selection.
    QTest::keyClicks(form->ComboBoxNetChOneNETProt->lineEdit(), "DT");
    EXPECT_EQ(subPanels(), (std::vector<bool>{false, false, false}));
    form->tbcNet->SetTabIndex(1);
    // No selection is position -1, which becomes 255 in a byte. No sub-record belongs to that
    // value, so the earlier API key survives.
    EXPECT_EQ(NetPar[0].OneNet.Prot, 255);
    EXPECT_EQ(NetPar[0].OneNet.Modbus.APIKey, "master-key");
}

TEST_F(ChannelPageTest, SslRowFollowsTheProtocolAndKeepsTheChoice)
{
    form->rbNetChEnable->click();
    // Picks the entry the list does not start with, so that a kept choice can be told from a reset
    // to "不启用".
    Pick(form->ComboBoxNetChSOCKETSSL, "启用");
    Pick(form->ComboBoxNetChSOCKETProt, "udp");
    EXPECT_FALSE(ShownOnPage(form->LabelSSL));
    EXPECT_FALSE(ShownOnPage(form->ComboBoxNetChSOCKETSSL));
    Pick(form->ComboBoxNetChSOCKETProt, "tcp");
    EXPECT_TRUE(ShownOnPage(form->LabelSSL));
    EXPECT_TRUE(ShownOnPage(form->ComboBoxNetChSOCKETSSL));
    EXPECT_EQ(form->ComboBoxNetChSOCKETSSL->Text(), "启用");
}

TEST_F(ChannelPageTest, StoredProtocolThatIsNoEntryLeavesTheListAsItWas)
{
    // "TCP" differs from the entry "tcp" in case alone and still counts as no entry; the empty
    // text is none either.
    for (const char* stored : {"TCP", ""}) {
        form->tbcNet->SetTabIndex(0);
        // Moves the list off its starting entry "tcp"; otherwise a list left alone would look the
        // same as one reset to the first entry.
        Pick(form->ComboBoxNetChSOCKETProt, "udp");
        NetPar[1] = SocketChannel();
        NetPar[1].Socket.Prot = stored;
        form->tbcNet->SetTabIndex(1);
        EXPECT_EQ(form->ComboBoxNetChSOCKETProt->Text(), "udp") << stored;
        EXPECT_FALSE(ShownOnPage(form->LabelSSL)) << stored;
        form->tbcNet->SetTabIndex(0);
        // The capture takes the text on screen, so merely showing and leaving the channel replaces
        // the stored protocol with "udp".
        EXPECT_EQ(NetPar[1].Socket.Prot, "udp") << stored;
    }
}

TEST_F(ChannelPageTest, HttpPortAndFiltersAreIndependent)
{
    form->rbNetChEnable->click();
    Pick(form->ComboBoxNetChType, "HTTP");
    // The list shows "2" but the record keeps the position, hence the 1 expected in first.Com.
    Pick(form->ComboBoxNetChHTTPCom, "2");
    form->CheckBoxNetChHTTPhead->click();
    Pick(form->ComboBoxNetChHTTPMethod, "post");

    // Channel 2 of kind HTTP with other settings, so the controls change in between.
    form->tbcNet->SetTabIndex(1);
    form->rbNetChEnable->click();
    Pick(form->ComboBoxNetChType, "HTTP");
    Pick(form->ComboBoxNetChHTTPCom, "1");
    form->CheckBoxNetChHTTPcode->click();
    // The HTTP panel still holds channel 1's ticks, so this click clears "head" while the one
    // before sets "code". Channel 2 then has 1, 0, 0 against channel 1's 0, 1, 0.
    form->CheckBoxNetChHTTPhead->click();
    Pick(form->ComboBoxNetChHTTPMethod, "get");

    form->tbcNet->SetTabIndex(0);
    const HTTP& first = NetPar[0].Http;
    EXPECT_EQ(first.Com, 1);
    EXPECT_EQ(first.Method, "post");
    // Channel 1 was captured when its tab was left, so the clicks made for channel 2 must not show
    // here.
    EXPECT_EQ((std::vector<int>{first.FilterCode, first.FilterHead, first.FilterBody}), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(form->ComboBoxNetChHTTPCom->Text(), "2");
    EXPECT_EQ(form->ComboBoxNetChHTTPMethod->Text(), "post");
    EXPECT_FALSE(form->CheckBoxNetChHTTPcode->isChecked());
    EXPECT_TRUE(form->CheckBoxNetChHTTPhead->isChecked());
    EXPECT_FALSE(form->CheckBoxNetChHTTPbody->isChecked());
}

TEST_F(ChannelPageTest, ListsWithoutSelectionStore255AndShowEmpty)
{
    form->rbNetChEnable->click();
    Pick(form->ComboBoxNetChType, "MQTT");
    form->ComboBoxNetChMQTTQOS->lineEdit()->selectAll();
    QTest::keyClicks(form->ComboBoxNetChMQTTQOS->lineEdit(), "3");
    form->tbcNet->SetTabIndex(1);
    EXPECT_EQ(NetPar[0].Mqtt.QOS, 255);
    EXPECT_EQ(NetPar[0].Mqtt.AddIMEI, 255);  // "否" was never picked

    // A stored kind past the list shows no kind panel and an empty list.
    NetPar[2].Enable = 1;
    // 255 is beyond the five kinds and is also what a capture stores for a list without selection,
    // so the page has to be able to show it.
    NetPar[2].Type = 255;
    form->tbcNet->SetTabIndex(2);
    EXPECT_EQ(form->ComboBoxNetChType->Position(), -1);
    EXPECT_EQ(form->ComboBoxNetChType->Text(), "");
    // The round brackets make seven false elements; braces would list the elements themselves.
    EXPECT_EQ(KindPanelsShown(), (std::vector<bool>(7, false)));
    form->tbcNet->SetTabIndex(0);
    EXPECT_EQ(NetPar[2].Type, 255);
    // The MQTT panel still holds channel 1's values, but with no kind selected no sub-record is
    // written.
    EXPECT_EQ(NetPar[2].Mqtt, MQTT{});
}

TEST_F(ChannelPageTest, DisabledChannelKeepsAndCapturesItsSettings)
{
    form->rbNetChEnable->click();
    Type(form->EditNetChSOCKETAddr, "kept.example");
    form->rbNetChDisable->click();
    EXPECT_FALSE(ShownOnPage(form->pnlNetChEnable));
    form->tbcNet->SetTabIndex(1);
    EXPECT_EQ(NetPar[0].Enable, 0);
    // Disabling changes the Enable byte and hides the panel; the settings of the selected kind are
    // captured all the same, so a channel can be switched off and on without losing them.
    EXPECT_EQ(NetPar[0].Socket.Addr, "kept.example");

    form->tbcNet->SetTabIndex(0);
    form->rbNetChEnable->click();
    EXPECT_EQ(form->EditNetChSOCKETAddr->text(), "kept.example");
}

TEST_F(ChannelPageTest, SecretsAreMaskedOnScreenAndCapturedUnchanged)
{
    form->rbNetChEnable->click();
    Pick(form->ComboBoxNetChType, "MQTT");
    Type(form->EditNetChMQTTPsw, "pa\"ss");
    // Adds the Chinese characters at the cursor, after the typed quote. The record must then hold
    // them as four GBK bytes, where UTF-8 would take six.
    form->EditNetChMQTTPsw->insert(QStringLiteral("密码"));
    // displayText is what the edit paints and text is what it holds; they differ as long as the
    // echo is masked.
    EXPECT_NE(form->EditNetChMQTTPsw->displayText(), form->EditNetChMQTTPsw->text());
    form->tbcNet->SetTabIndex(1);
    EXPECT_EQ(NetPar[0].Mqtt.Psw, "pa\"ss\xC3\xDC\xC2\xEB");  // GBK bytes
}

}  // namespace
