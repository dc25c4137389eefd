// Network channel page: seven channels, one kind panel per channel kind, capture and show.
#include "editor/main_window.h"

#include "editor/edit_list.h"
#include "editor/layout_kit.h"
#include "editor/page_kit.h"
#include "editor/tab_control.h"
#include "link/text_codec.h"
#include "model/model.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Default server addresses of the OneNET platform for its DTU and MQTT access.
const char* const kOnenetDtuHost = "dtu.heclouds.com";
// Both hosts are only the first contents of the address edits. ShowChannelTab replaces them with
// the stored address once a channel with that protocol is shown.
const char* const kOnenetMqttHost = "mqtt.heclouds.com";

// Lists filled from this are saved by position, not by text: serial port "1" is stored as 0 and
// "2" as 1. The entry order is therefore part of the data.
const QStringList kPorts = {QStringLiteral("1"), QStringLiteral("2")};
// Here text and position agree, so QOS "2" is stored as 2. An entry put in front would break that
// and shift the saved values.
const QStringList kQos = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};
// Serves the MQTT and OneNET publish lists, and also the QOS lists of the two panels that no kind
// selects, which offer no level 2.
const QStringList kZeroOne = {QStringLiteral("0"), QStringLiteral("1")};
// Saved by position: 0 for the persistent session, 1 for the one destroyed when offline.
const QStringList kSessionFlags = {QStringLiteral("持久会话"), QStringLiteral("离线自动销毁")};

// The values are positions in ComboBoxNetChType and also what NETPAR::Type holds, so the order
// must match the entries of that list. ONENET, the fifth entry, is 4. Inserting a kind in the
// middle would change the meaning of channels already saved.
enum Kind { KindSocket = 0, KindMqtt, KindHttp, KindAli, KindOnenet };
// Positions in ComboBoxNetChOneNETProt, also stored as OneNET::Prot; the same rule on order
// applies as for the kinds.
enum OnenetProt { ProtDtu = 0, ProtMqtt, ProtModbus };

}  // namespace

// Creates the page once: the tab control, the enable radios, the kind list and one panel per kind,
// then the initial visibility, and last the handlers. Handlers come last so that changes made
// while building do not reach them before every control exists. Nothing here reads NetPar; the
// controls hold defaults until ShowChannelTab loads a channel.
void TMainForm::BuildChannelPage(QWidget* page)
{
    // MakeTabPage hands the area under the tabs back through this pointer, and everything below is
    // built on it. There is one set of controls for all channels; changing the tab changes only
    // the data in them.
    QWidget* content = nullptr;
    tbcNet = MakeTabPage(page, "tbcNet", ChannelTabNames(), &content);

    // Radio pair at the top, the channel panel under it.
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(2);
    // The pair starts on disabled, which matches the hiding of pnlNetChEnable at the end of this
    // method. The two must agree, as the handlers are not connected yet and would not correct it.
    rbNetChEnable = MakeRadio(content, "rbNetChEnable", QStringLiteral("启用"), false);
    rbNetChDisable = MakeRadio(content, "rbNetChDisable", QStringLiteral("不启用"), true);
    column->addLayout(RadioRow(rbNetChEnable, rbNetChDisable));

    // Holds everything except the radios, so hiding this one widget hides the whole channel setup
    // without touching the visibility of the kind panels inside.
    pnlNetChEnable = MakePanel(content, "pnlNetChEnable");
    column->addWidget(pnlNetChEnable, 1);
    column->addStretch();  // keeps the radio pair at the top while the panel is hidden
    auto* channel = new QVBoxLayout(pnlNetChEnable);
    channel->setContentsMargins(0, 0, 0, 0);
    channel->setSpacing(2);

    // The entries must stand in the order of Kind. CaptureChannelTab, ShowChannelTab and
    // ShowKindPanel all switch on the position, so the fourth entry, position 3, leads to KindAli.
    ComboBoxNetChType = MakeList(pnlNetChEnable, "ComboBoxNetChType",
                                 {QStringLiteral("SOCKET"), QStringLiteral("MQTT"), QStringLiteral("HTTP"),
                                  QStringLiteral("阿里云"), QStringLiteral("ONENET")},
                                 KindSocket);
    auto* typeLine = new QHBoxLayout;
    typeLine->setContentsMargins(6, 0, 6, 0);
    typeLine->addWidget(new QLabel(QStringLiteral("通道类型："), pnlNetChEnable));
    typeLine->addWidget(ComboBoxNetChType);
    typeLine->addStretch(1);
    channel->addLayout(typeLine);

    // The kind panels share one place: one grid cell holds them all, and the panels are shown and
    // hidden one by one (all may be hidden). The area scrolls when the window is made small.
    auto* scroll = new QScrollArea(pnlNetChEnable);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the inner widget follow the width of the area. With the horizontal scroll bar switched
    // off below, a fixed wider content would have parts that cannot be reached.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent because setWidget on the next line makes the scroll area its owner.
    auto* kinds = new QWidget;
    scroll->setWidget(kinds);
    SeeThrough(scroll);
    auto* kindCell = new QGridLayout(kinds);
    kindCell->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 gives the scroll area the height left over by the type line.
    channel->addWidget(scroll, 1);

    // ---- SOCKET ----
    QWidget* p = pnlNetChSOCKET = MakePanel(kinds, "pnlNetChSOCKET");
    // The protocol is stored as text, so "tcp" and "udp" are data and must be spelled as the model
    // has them. The order counts as well: ApplySocketProtocol takes position 0 for "tcp".
    ComboBoxNetChSOCKETProt = MakeList(p, "ComboBoxNetChSOCKETProt", {QStringLiteral("tcp"), QStringLiteral("udp")}, 0);
    EditNetChSOCKETHart = MakeEdit(p, "EditNetChSOCKETHart", QStringLiteral("0"));
    // Starts at "0", which the hint in the row table below gives as the value that switches the
    // heartbeat off.
    EditNetChSOCKETHartStep = MakeEdit(p, "EditNetChSOCKETHartStep", QStringLiteral("0"));
    EditNetChSOCKETAddr = MakeEdit(p, "EditNetChSOCKETAddr");
    EditNetChSOCKETPort = MakeEdit(p, "EditNetChSOCKETPort");
    ComboBoxNetChSOCKETCom = MakeList(p, "ComboBoxNetChSOCKETCom", kPorts, 0);
    EditNetChSOCKETUpInterval = MakeEdit(p, "EditNetChSOCKETUpInterval");
    EditNetChSOCKETDownInterval = MakeEdit(p, "EditNetChSOCKETDownInterval");
    EditNetChSOCKETTaskInterval = MakeEdit(p, "EditNetChSOCKETTaskInterval");
    // A label of its own, kept in a member, so that ApplySocketProtocol can hide it together with
    // the list. The other captions of this panel are plain texts in the row table.
    LabelSSL = MakeLabel(p, QStringLiteral("SSL："), "LabelSSL");
    ComboBoxNetChSOCKETSSL = MakeList(p, "ComboBoxNetChSOCKETSSL", {QStringLiteral("不启用"), QStringLiteral("启用")}, 0);
    // Each row gives caption, control, hint, width and, where needed, a ready-made label. The SSL
    // row leaves the caption empty and passes LabelSSL instead. The controls must exist by now,
    // since their pointers are copied into the rows.
    LayOutRows(p, {
        {QStringLiteral("TCP协议："), ComboBoxNetChSOCKETProt},
        {QStringLiteral("心跳包："), EditNetChSOCKETHart, {}, FormRow::Wide},
        {QStringLiteral("心跳间隔："), EditNetChSOCKETHartStep, QStringLiteral("6-300（秒），0表示关闭")},
        {QStringLiteral("Socket域名："), EditNetChSOCKETAddr, {}, FormRow::Wide},
        {QStringLiteral("Socke端口号："), EditNetChSOCKETPort},
        {QStringLiteral("TCP通道串口："), ComboBoxNetChSOCKETCom},
        {QStringLiteral("被动上报间隔："), EditNetChSOCKETUpInterval, QStringLiteral("1-65535（秒），非被动模式留空")},
        {QStringLiteral("被动采集间隔："), EditNetChSOCKETDownInterval, QStringLiteral("1-15（秒），非被动模式留空")},
        {QStringLiteral("自动任务间隔："), EditNetChSOCKETTaskInterval},
        {{}, ComboBoxNetChSOCKETSSL, {}, FormRow::Normal, LabelSSL},
    });

    // ---- MQTT ----
    p = pnlNetChMQTT = MakePanel(kinds, "pnlNetChMQTT");
    // The two prefilled intervals repeat the defaults named in the hints of their rows, 300 and
    // 1800 seconds; change both places together.
    EditNetChMQTTHartStep = MakeEdit(p, "EditNetChMQTTHartStep", QStringLiteral("300"));
    EditNetChMQTTTaskStep = MakeEdit(p, "EditNetChMQTTTaskStep", QStringLiteral("1800"));
    EditNetChMQTTAddr = MakeEdit(p, "EditNetChMQTTAddr");
    EditNetChMQTTPort = MakeEdit(p, "EditNetChMQTTPort");
    EditNetChMQTTUser = MakeEdit(p, "EditNetChMQTTUser");
    EditNetChMQTTPsw = MakeEdit(p, "EditNetChMQTTPsw", {}, true);
    // Saved by position, unlike the Transport list further down, whose text is saved.
    ComboBoxNetChMQTTType = MakeList(p, "ComboBoxNetChMQTTType", kSessionFlags, 0);
    EditNetChMQTTGetTheme = MakeEdit(p, "EditNetChMQTTGetTheme");
    EditNetChMQTTSendTheme = MakeEdit(p, "EditNetChMQTTSendTheme");
    ComboBoxNetChMQTTQOS = MakeList(p, "ComboBoxNetChMQTTQOS", kQos, 0);
    ComboBoxNetChMQTTPublish = MakeList(p, "ComboBoxNetChMQTTPublish", kZeroOne, 0);
    ComboBoxNetChMQTTCom = MakeList(p, "ComboBoxNetChMQTTCom", kPorts, 0);
    EditNetChMQTTUserID = MakeEdit(p, "EditNetChMQTTUserID");
    // Opens reading "否" with no entry selected.
    ComboBoxNetChMQTTAddIMEI = MakeList(p, "ComboBoxNetChMQTTAddIMEI", {QStringLiteral("是"), QStringLiteral("否")}, -1);
    // "否" would be position 1, but the list was created with -1, so this sets only the text shown.
    // A position is there once the user picks an entry or ShowChannelTab sets one.
    ComboBoxNetChMQTTAddIMEI->SetText(QStringLiteral("否"));
    // The model keeps the text of this list, so renaming an entry changes what is saved.
    ComboBoxNetChMQTTTrans = MakeList(p, "ComboBoxNetChMQTTTrans", {QStringLiteral("tcp"), QStringLiteral("tcp_ssl")}, 0);
    EditNetChMQTTWill = MakeEdit(p, "EditNetChMQTTWill");
    // The longest panel: packed a little tighter so that it fits the page without scrolling.
    LayOutRows(p, {
        {QStringLiteral("心跳间隔："), EditNetChMQTTHartStep, QStringLiteral("（秒），默认300")},
        {QStringLiteral("自动任务间隔："), EditNetChMQTTTaskStep, QStringLiteral("（秒），默认1800，范围60-3600")},
        {QStringLiteral("MQTT域名："), EditNetChMQTTAddr, {}, FormRow::Wide},
        {QStringLiteral("MQTT端口号："), EditNetChMQTTPort, {}, FormRow::Wide},
        {QStringLiteral("MQTT账号："), EditNetChMQTTUser, {}, FormRow::Wide},
        {QStringLiteral("MQTT密码："), EditNetChMQTTPsw, {}, FormRow::Wide},
        {QStringLiteral("会话类型："), ComboBoxNetChMQTTType},
        {QStringLiteral("订阅消息主题："), EditNetChMQTTGetTheme, {}, FormRow::Wide},
        {QStringLiteral("发布消息主题："), EditNetChMQTTSendTheme, {}, FormRow::Wide},
        {QStringLiteral("QOS级别："), ComboBoxNetChMQTTQOS},
        {QStringLiteral("publish参数retain："), ComboBoxNetChMQTTPublish},
        {QStringLiteral("串口ID："), ComboBoxNetChMQTTCom},
        {QStringLiteral("客户ID（空则为IMEI）："), EditNetChMQTTUserID, {}, FormRow::Wide},
        {QStringLiteral("主题添加IMEI："), ComboBoxNetChMQTTAddIMEI},
        {QStringLiteral("Transport："), ComboBoxNetChMQTTTrans},
        {QStringLiteral("MQT遗嘱："), EditNetChMQTTWill, {}, FormRow::Wide},
    })->setVerticalSpacing(1);

    // ---- HTTP ----
    p = pnlNetChHTTP = MakePanel(kinds, "pnlNetChHTTP");
    ComboBoxNetChHTTPCom = MakeList(p, "ComboBoxNetChHTTPCom", kPorts, 0);
    // Saved as text and matched as text on show, so "get" and "post" must stay exactly as the
    // model spells them.
    ComboBoxNetChHTTPMethod = MakeList(p, "ComboBoxNetChHTTPMethod", {QStringLiteral("get"), QStringLiteral("post")}, 0);
    EditNetChHTTPUrl = MakeEdit(p, "EditNetChHTTPUrl");
    EditNetChHTTPTimeout = MakeEdit(p, "EditNetChHTTPTimeout", QStringLiteral("30"));
    // Saved by position, with "param" as 0 and "body" as 1. The Type list after it works the same
    // way, with "urlencode", "json" and "stream" as 0, 1 and 2.
    ComboBoxNetChHTTPRqType = MakeList(p, "ComboBoxNetChHTTPRqType", {QStringLiteral("param"), QStringLiteral("body")}, 0);
    ComboBoxNetChHTTPType = MakeList(p, "ComboBoxNetChHTTPType",
                                     {QStringLiteral("urlencode"), QStringLiteral("json"), QStringLiteral("stream")}, 0);
    EditNetChHTTPBasic = MakeEdit(p, "EditNetChHTTPBasic", {}, true);
    EditNetChHTTPHead = MakeEdit(p, "EditNetChHTTPHead");
    CheckBoxNetChHTTPcode = MakeCheck(p, "CheckBoxNetChHTTPcode", QStringLiteral("code"), false);
    CheckBoxNetChHTTPhead = MakeCheck(p, "CheckBoxNetChHTTPhead", QStringLiteral("head"), false);
    CheckBoxNetChHTTPbody = MakeCheck(p, "CheckBoxNetChHTTPbody", QStringLiteral("body"), false);
    // A row takes one control, so the three filter boxes are gathered in this widget and the row
    // table receives it as a single control.
    auto* filters = new QWidget(p);
    auto* filterLine = new QHBoxLayout(filters);
    filterLine->setContentsMargins(0, 0, 0, 0);
    // The boxes were created on the panel p. They move to the widget that carries filterLine,
    // because a layout can only arrange children of its own widget.
    for (QCheckBox* box : {CheckBoxNetChHTTPcode, CheckBoxNetChHTTPhead, CheckBoxNetChHTTPbody}) {
        box->setParent(filters);
        filterLine->addWidget(box);
    }
    // Takes up the rest of the line, so the boxes stay together at the left.
    filterLine->addStretch(1);
    // The Basic and Head edits each take two rows: a caption with its note first, then the edit
    // over the full width. The order in the table is the order on the page, so each pair must stay
    // together.
    LayOutRows(p, {
        {QStringLiteral("HTTP绑定串口："), ComboBoxNetChHTTPCom},
        {QStringLiteral("Method："), ComboBoxNetChHTTPMethod, QStringLiteral("提交请求方法")},
        {QStringLiteral("URL："), EditNetChHTTPUrl, {}, FormRow::Wide},
        {QStringLiteral("超时："), EditNetChHTTPTimeout},
        {QStringLiteral("请求类型："), ComboBoxNetChHTTPRqType},
        {QStringLiteral("Type："), ComboBoxNetChHTTPType},
        {{}, NoteLine(p, QStringLiteral("Basic："), QStringLiteral("BASIC验证，账号‘:’密码")), {}, FormRow::Full},
        {{}, EditNetChHTTPBasic, {}, FormRow::Full},
        {{}, NoteLine(p, QStringLiteral("Head："), QStringLiteral("HTTP请求报文头部")), {}, FormRow::Full},
        {{}, EditNetChHTTPHead, {}, FormRow::Full},
        {QStringLiteral("返回数据过滤："), filters, {}, FormRow::Wide},
    });

    // ---- Alibaba Cloud ----
    p = pnlNetChALI = MakePanel(kinds, "pnlNetChALI");
    // The order is fixed by ApplyAliRegKind, which treats positions 0, 1 and 2 as these three
    // registration kinds, and by the saved RegType, which is the same position.
    ComboBoxNetChALIRegType = MakeList(p, "ComboBoxNetChALIRegType",
                                       {QStringLiteral("自动注册"), QStringLiteral("一型一密"), QStringLiteral("一机一密")}, 0);
    EditNetChALIActive = MakeEdit(p, "EditNetChALIActive", QStringLiteral("300"));
    EditNetChALITaskStep = MakeEdit(p, "EditNetChALITaskStep", QStringLiteral("1800"));
    EditNetChALIAddrCODE = MakeEdit(p, "EditNetChALIAddrCODE", QStringLiteral("cn-shanghai"));
    EditNetChALIProductKey = MakeEdit(p, "EditNetChALIProductKey");
    // The captions of lbl74 and lbl75 set here are those of position 0, the initial selection.
    // That is why the initial state at the end of this method needs no call to ApplyAliRegKind.
    lbl74 = MakeLabel(p, QStringLiteral("AccessKey ID："), "lbl74");
    // This edit and the secret edit below serve several credentials: what they hold depends on the
    // registration kind, and ApplyAliRegKind changes their captions to suit.
    EditNetChALIAccessID = MakeEdit(p, "EditNetChALIAccessID", {}, true);
    lbl75 = MakeLabel(p, QStringLiteral("AccessKey Secret："), "lbl75");
    EditNetChALIAccessSecr = MakeEdit(p, "EditNetChALIAccessSecr", {}, true);
    EditNetChALIVer = MakeList(p, "EditNetChALIVer", {QStringLiteral("基础版"), QStringLiteral("高级版")}, 0);
    EditNetChALIKeepFlag = MakeList(p, "EditNetChALIKeepFlag", kSessionFlags, 0);
    EditNetChALIQOS = MakeList(p, "EditNetChALIQOS", kQos, 0);
    ComboBoxNetChALICom = MakeList(p, "ComboBoxNetChALICom", kPorts, 0);
    EditNetChALIGetThem = MakeEdit(p, "EditNetChALIGetThem");
    EditNetChALISendThem = MakeEdit(p, "EditNetChALISendThem");
    // The two credential rows have no caption text and pass lbl74 and lbl75, because those
    // captions change at run time.
    LayOutRows(p, {
        {QStringLiteral("注册类型："), ComboBoxNetChALIRegType},
        {QStringLiteral("链接保活："), EditNetChALIActive, QStringLiteral("6-1800（秒）")},
        {QStringLiteral("自动任务间隔："), EditNetChALITaskStep},
        {QStringLiteral("地域代码："), EditNetChALIAddrCODE},
        {QStringLiteral("ProductKey："), EditNetChALIProductKey, {}, FormRow::Wide},
        {{}, EditNetChALIAccessID, {}, FormRow::Wide, lbl74},
        {{}, EditNetChALIAccessSecr, {}, FormRow::Wide, lbl75},
        {QStringLiteral("版本类型："), EditNetChALIVer},
        {QStringLiteral("MQTT保存会话标志："), EditNetChALIKeepFlag},
        {QStringLiteral("MQTT的QOS级别："), EditNetChALIQOS},
        {QStringLiteral("串口ID："), ComboBoxNetChALICom},
        {QStringLiteral("订阅主题："), EditNetChALIGetThem, {}, FormRow::Wide},
        {QStringLiteral("发布主题："), EditNetChALISendThem, {}, FormRow::Wide},
    });

    // ---- OneNET: protocol line and three sub-panels in one place ----
    p = pnlNetChOneNET = MakePanel(kinds, "pnlNetChOneNET");
    // Starts on DTU. The entries must stand in the order of OnenetProt, since the position picks
    // the sub-panel and the nested member to capture or show.
    ComboBoxNetChOneNETProt = MakeList(p, "ComboBoxNetChOneNETProt",
                                       {QStringLiteral("DTU"), QStringLiteral("MQTT"), QStringLiteral("MODBUS")}, ProtDtu);
    auto* onenet = new QVBoxLayout(p);
    onenet->setContentsMargins(0, 0, 0, 0);
    onenet->setSpacing(0);
    auto* protLine = new QWidget(p);
    // Only row 0 is used on this line. The zero stretch on row 1 keeps the empty space below it
    // from growing, so the sub-panel sits directly under the protocol.
    LayOutRows(protLine, {{QStringLiteral("协议："), ComboBoxNetChOneNETProt}})->setRowStretch(1, 0);
    onenet->addWidget(protLine);
    auto* subCell = new QGridLayout;
    subCell->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 hands the remaining height of the OneNET panel to the cell shared by the
    // sub-panels.
    onenet->addLayout(subCell, 1);

    // The sub-panel now being filled; s is pointed at the next one twice more below, so controls
    // must be created and laid out before it moves on.
    QWidget* s = PanelOnetDtu = MakePanel(p, "PanelOnetDtu");
    EditOnenetDtuHart = MakeEdit(s, "EditOnenetDtuHart");
    EditOnenetDtuEAlive = MakeEdit(s, "EditOnenetDtuEAlive", QStringLiteral("300"));
    EditOnenetDtuAddr = MakeEdit(s, "EditOnenetDtuAddr", QString::fromLatin1(kOnenetDtuHost));
    EditOnenetDtuPort = MakeEdit(s, "EditOnenetDtuPort", QStringLiteral("1811"));
    EditOnenetDtuSN = MakeEdit(s, "EditOnenetDtuSN");
    EditOnenetDtuID = MakeEdit(s, "EditOnenetDtuID");
    EditOnenetDtuScrip = MakeEdit(s, "EditOnenetDtuScrip");
    ComboBoxOnenetDtuCom = MakeList(s, "ComboBoxOnenetDtuCom", kPorts, 0);
    LayOutRows(s, {
        {QStringLiteral("心跳包："), EditOnenetDtuHart},
        {QStringLiteral("链接保活时间："), EditOnenetDtuEAlive, QStringLiteral("60-1800（秒）")},
        {QStringLiteral("域名："), EditOnenetDtuAddr, {}, FormRow::Wide},
        {QStringLiteral("端口号："), EditOnenetDtuPort},
        {QStringLiteral("注册码："), EditOnenetDtuSN},
        {QStringLiteral("产品ID："), EditOnenetDtuID},
        {QStringLiteral("解析脚本："), EditOnenetDtuScrip},
        {QStringLiteral("串口通道："), ComboBoxOnenetDtuCom},
    });

    // Its controls are separate from those of the generic MQTT panel, so the values of one never
    // show up in the other.
    s = PanelOnetMqtt = MakePanel(p, "PanelOnetMqtt");
    EditOnenetMqttAlive = MakeEdit(s, "EditOnenetMqttAlive", QStringLiteral("300"));
    EditOnenetMqttTaskstep = MakeEdit(s, "EditOnenetMqttTaskstep");
    EditOnenetMqttAddr = MakeEdit(s, "EditOnenetMqttAddr", QString::fromLatin1(kOnenetMqttHost));
    EditOnenetMqttPort = MakeEdit(s, "EditOnenetMqttPort", QStringLiteral("1811"));
    EditOnenetMqttSN = MakeEdit(s, "EditOnenetMqttSN");
    EditOnenetMqttID = MakeEdit(s, "EditOnenetMqttID");
    // The position is what gets saved, and here it differs from the text: "1" is 0, "3" is 1 and
    // "4" is 2. Code that reads Dataform must not take it for the number shown.
    ComboBoxOnenetMqttDataform = MakeList(s, "ComboBoxOnenetMqttDataform",
                                          {QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4")}, 0);
    ComboBoxOnenetMqttFlag = MakeList(s, "ComboBoxOnenetMqttFlag", kSessionFlags, 0);
    ComboBoxOnenetMqttQos = MakeList(s, "ComboBoxOnenetMqttQos", kQos, 0);
    ComboBoxOnenetMqttPublish = MakeList(s, "ComboBoxOnenetMqttPublish", kZeroOne, 0);
    ComboBoxOnenetMqttCom = MakeList(s, "ComboBoxOnenetMqttCom", kPorts, 0);
    LayOutRows(s, {
        {QStringLiteral("链接保活时间："), EditOnenetMqttAlive},
        {QStringLiteral("自动任务间隔："), EditOnenetMqttTaskstep, QStringLiteral("60-1800（秒）")},
        {QStringLiteral("域名："), EditOnenetMqttAddr, {}, FormRow::Wide},
        {QStringLiteral("端口号："), EditOnenetMqttPort},
        {QStringLiteral("注册码："), EditOnenetMqttSN},
        {QStringLiteral("产品ID："), EditOnenetMqttID},
        {QStringLiteral("数据格式："), ComboBoxOnenetMqttDataform},
        {QStringLiteral("保持会话标志位："), ComboBoxOnenetMqttFlag},
        {QStringLiteral("QOS级别："), ComboBoxOnenetMqttQos},
        {QStringLiteral("Publish参数："), ComboBoxOnenetMqttPublish},
        {QStringLiteral("串口通道："), ComboBoxOnenetMqttCom},
    });

    // The MODBUS sub-panel has no address or port, so it has only these four controls.
    s = PanelOnetModbus = MakePanel(p, "PanelOnetModbus");
    EditOnenetModbusAlive = MakeEdit(s, "EditOnenetModbusAlive", QStringLiteral("300"));
    EditOnenetModbusAPIKey = MakeEdit(s, "EditOnenetModbusAPIKey", {}, true);
    EditOnenetModbusID = MakeEdit(s, "EditOnenetModbusID");
    ComboBoxOnenetModbusCom = MakeList(s, "ComboBoxOnenetModbusCom", kPorts, 0);
    LayOutRows(s, {
        {QStringLiteral("链接保活时间："), EditOnenetModbusAlive, QStringLiteral("60-1800（秒）")},
        {QStringLiteral("Master-APIkey："), EditOnenetModbusAPIKey},
        {QStringLiteral("产品ID："), EditOnenetModbusID},
        {QStringLiteral("串口通道："), ComboBoxOnenetModbusCom},
    });
    // The three sub-panels lie on top of each other in cell (0, 0). This works only while at most
    // one is visible, which ShowOnenetPanel and ShowChannelTab see to.
    for (QWidget* sub : {PanelOnetDtu, PanelOnetMqtt, PanelOnetModbus})
        subCell->addWidget(sub, 0, 0);

    // ---- The two cloud panels that no kind selects: built with their controls, never shown ----
    p = pnlNetChBAIDU = MakePanel(kinds, "pnlNetChBAIDU");
    ComboBoxNetChBAIDURegType = MakeList(p, "ComboBoxNetChBAIDURegType",
                                         {QStringLiteral("一型一密"), QStringLiteral("一机一密")}, 0);
    ComboBoxNetChBAIDUCom = MakeList(p, "ComboBoxNetChBAIDUCom", kPorts, 0);
    ComboBoxNetChBAIDUMQTTFlag = MakeList(p, "ComboBoxNetChBAIDUMQTTFlag", kSessionFlags, 0);
    // Two levels only, 0 and 1, unlike the QOS lists of the panels above, which also offer 2.
    ComboBoxNetChBAIDUQOS = MakeList(p, "ComboBoxNetChBAIDUQOS", kZeroOne, 0);
    ComboBoxNetChBAIDUTransport = MakeList(p, "ComboBoxNetChBAIDUTransport",
                                           {QStringLiteral("tcp"), QStringLiteral("tcp_ssl")}, 0);
    EditNetChBAIDUAlive = MakeEdit(p, "EditNetChBAIDUAlive");
    EditNetChBAIDUTaskStep = MakeEdit(p, "EditNetChBAIDUTaskStep");
    EditNetChBAIDUAddrCode = MakeEdit(p, "EditNetChBAIDUAddrCode");
    EditNetChBAIDUEndpoint = MakeEdit(p, "EditNetChBAIDUEndpoint");
    EditNetChBAIDUID = MakeEdit(p, "EditNetChBAIDUID");
    EditNetChBAIDUSecret = MakeEdit(p, "EditNetChBAIDUSecret", {}, true);
    EditNetChBAIDUName = MakeEdit(p, "EditNetChBAIDUName");
    EditNetChBAIDUPsw = MakeEdit(p, "EditNetChBAIDUPsw", {}, true);
    EditNetChBAIDUGetThem = MakeEdit(p, "EditNetChBAIDUGetThem");
    EditNetChBAIDUSendThem = MakeEdit(p, "EditNetChBAIDUSendThem");
    EditNetChBAIDUWill = MakeEdit(p, "EditNetChBAIDUWill");
    LayOutRows(p, {
        {QStringLiteral("注册类型："), ComboBoxNetChBAIDURegType},
        {QStringLiteral("链接保活："), EditNetChBAIDUAlive},
        {QStringLiteral("自动任务间隔："), EditNetChBAIDUTaskStep},
        {QStringLiteral("地域代码："), EditNetChBAIDUAddrCode},
        {QStringLiteral("Endpoint："), EditNetChBAIDUEndpoint, {}, FormRow::Wide},
        {QStringLiteral("ID："), EditNetChBAIDUID, {}, FormRow::Wide},
        {QStringLiteral("Secret："), EditNetChBAIDUSecret, {}, FormRow::Wide},
        {QStringLiteral("Name："), EditNetChBAIDUName, {}, FormRow::Wide},
        {QStringLiteral("密码："), EditNetChBAIDUPsw, {}, FormRow::Wide},
        {QStringLiteral("MQTT保存会话标志："), ComboBoxNetChBAIDUMQTTFlag},
        {QStringLiteral("MQTT的QOS级别："), ComboBoxNetChBAIDUQOS},
        {QStringLiteral("Transport："), ComboBoxNetChBAIDUTransport},
        {QStringLiteral("串口ID："), ComboBoxNetChBAIDUCom},
        {QStringLiteral("订阅主题："), EditNetChBAIDUGetThem, {}, FormRow::Wide},
        {QStringLiteral("发布主题："), EditNetChBAIDUSendThem, {}, FormRow::Wide},
        {QStringLiteral("遗嘱："), EditNetChBAIDUWill, {}, FormRow::Wide},
    });

    p = pnlNetChTENGX = MakePanel(kinds, "pnlNetChTENGX");
    ComboBoxNetChTENGXFlag = MakeList(p, "ComboBoxNetChTENGXFlag", kSessionFlags, 0);
    ComboBoxNetChTENGXQOS = MakeList(p, "ComboBoxNetChTENGXQOS", kZeroOne, 0);
    ComboBoxNetChTENGXCom = MakeList(p, "ComboBoxNetChTENGXCom", kPorts, 0);
    EditNetChTENGXAlive = MakeEdit(p, "EditNetChTENGXAlive");
    EditNetChTENGXTaskStep = MakeEdit(p, "EditNetChTENGXTaskStep");
    EditNetChTENGXRegion = MakeEdit(p, "EditNetChTENGXRegion");
    EditNetChTENGXID = MakeEdit(p, "EditNetChTENGXID");
    EditNetChTENGXSecretID = MakeEdit(p, "EditNetChTENGXSecretID", {}, true);
    EditNetChTENGXSecretKey = MakeEdit(p, "EditNetChTENGXSecretKey", {}, true);
    EditNetChTENGXGetThem = MakeEdit(p, "EditNetChTENGXGetThem");
    EditNetChTENGXSendThem = MakeEdit(p, "EditNetChTENGXSendThem");
    LayOutRows(p, {
        {QStringLiteral("链接保活："), EditNetChTENGXAlive},
        {QStringLiteral("自动任务间隔："), EditNetChTENGXTaskStep},
        {QStringLiteral("地域："), EditNetChTENGXRegion},
        {QStringLiteral("ID："), EditNetChTENGXID, {}, FormRow::Wide},
        {QStringLiteral("SecretID："), EditNetChTENGXSecretID, {}, FormRow::Wide},
        {QStringLiteral("SecretKey："), EditNetChTENGXSecretKey, {}, FormRow::Wide},
        {QStringLiteral("会话标志："), ComboBoxNetChTENGXFlag},
        {QStringLiteral("QOS级别："), ComboBoxNetChTENGXQOS},
        {QStringLiteral("串口ID："), ComboBoxNetChTENGXCom},
        {QStringLiteral("订阅主题："), EditNetChTENGXGetThem, {}, FormRow::Wide},
        {QStringLiteral("发布主题："), EditNetChTENGXSendThem, {}, FormRow::Wide},
    });

    // Every kind panel goes into the same cell and starts hidden, the two unselectable ones
    // included. A new kind panel must be added here and to the hiding loops in ShowKindPanel and
    // ShowChannelTab, or it would stay visible over the others.
    for (QWidget* kind : {pnlNetChSOCKET, pnlNetChMQTT, pnlNetChHTTP, pnlNetChALI, pnlNetChOneNET,
                          pnlNetChBAIDU, pnlNetChTENGX}) {
        // Top alignment keeps a short panel at its own height instead of spreading its rows over
        // the cell.
        kindCell->addWidget(kind, 0, 0, Qt::AlignTop);
        kind->hide();
    }
    // Row 1 is empty and takes the spare height, so the panels in row 0 stay at the top of the
    // scroll area.
    kindCell->setRowStretch(1, 1);

    // Initial state: channel disabled, kind SOCKET with "tcp", OneNET on "DTU".
    pnlNetChEnable->hide();
    // Its parent pnlNetChEnable is hidden, so nothing appears yet; the SOCKET panel becomes
    // visible together with the parent when the channel is enabled.
    pnlNetChSOCKET->show();
    // Brings the SSL row in line with the protocol list, which starts on "tcp", so the row is left
    // visible.
    ApplySocketProtocol();
    // Leaves just the DTU sub-panel visible inside the OneNET panel, ready for when that kind is
    // chosen.
    ShowOnenetPanel();

    // The first half of a tab change: the controls are written to the channel being left. This
    // relies on TabIndex still naming that channel when Changing arrives.
    ConnectHandler(tbcNet, &TTabControl::Changing, this, &TMainForm::tbcNetChanging);
    // The second half: TabIndex must name the new channel by now, since ShowChannelTab loads the
    // entry it points to. Capturing here instead would write the old controls into the new
    // channel.
    ConnectHandler(tbcNet, &TTabControl::Changed, this, &TMainForm::tbcNetChange);
    ConnectRadio(rbNetChEnable, this, &TMainForm::rbNetChEnableClick);
    ConnectRadio(rbNetChDisable, this, &TMainForm::rbNetChDisableClick);
    // The four lists connected from here on decide what is visible. ShowChannelTab applies the
    // same rules itself after setting them, so a load does not depend on these handlers.
    ConnectHandler(ComboBoxNetChType, &TEditList::UserChanged, this, &TMainForm::ComboBoxNetChTypeChange);
    ConnectHandler(ComboBoxNetChSOCKETProt, &TEditList::UserChanged, this, &TMainForm::ComboBoxNetChSOCKETProtChange);
    ConnectHandler(ComboBoxNetChALIRegType, &TEditList::UserChanged, this, &TMainForm::ComboBoxNetChALIRegTypeChange);
    ConnectHandler(ComboBoxNetChOneNETProt, &TEditList::UserChanged, this, &TMainForm::ComboBoxNetChOneNETProtChange);
}

// ---- Visibility rules ------------------------------------------------------------------------

void TMainForm::ApplySocketProtocol()
{
    // SSL is offered for "tcp" only; the SSL choice is kept either way.
    const bool tcp = ComboBoxNetChSOCKETProt->Position() == 0;
    // Label and list are switched together, otherwise a caption would be left without its control.
    LabelSSL->setVisible(tcp);
    ComboBoxNetChSOCKETSSL->setVisible(tcp);
}

// Fits the two credential rows to the registration kind by changing visibility and captions only.
// The edits keep their text, so a value typed as AccessKey ID is still there, under the caption
// DeviceSecret, after a switch from position 0 to 2. Every case sets the lbl75 caption, so no case
// depends on the one before it.
void TMainForm::ApplyAliRegKind()
{
    switch (ComboBoxNetChALIRegType->Position()) {
    case 0:  // 自动注册
        // Shown again explicitly because position 1 may have hidden this row before.
        lbl74->show();
        EditNetChALIAccessID->show();
        lbl74->setText(QStringLiteral("AccessKey ID："));
        lbl75->setText(QStringLiteral("AccessKey Secret："));
        break;
    case 1:  // 一型一密: no AccessKey ID row, the secret edit holds the product secret
        // The text of lbl74 is left alone while hidden; positions 0 and 2 both set it when they
        // bring the row back.
        lbl74->hide();
        EditNetChALIAccessID->hide();
        lbl75->setText(QStringLiteral("ProductSecret："));
        break;
    case 2:  // 一机一密: the ID edit holds the device secret, the secret edit the device name
        lbl74->show();
        EditNetChALIAccessID->show();
        lbl74->setText(QStringLiteral("DeviceSecret："));
        lbl75->setText(QStringLiteral("DeviceName："));
        break;
    default:  // no selection: leave the row as it is
        break;
    }
}

// Hides all three first, so the result depends only on the list position and not on what was
// visible before. With no selection all three stay hidden.
void TMainForm::ShowOnenetPanel()
{
    PanelOnetDtu->hide();
    PanelOnetMqtt->hide();
    PanelOnetModbus->hide();
    switch (ComboBoxNetChOneNETProt->Position()) {
    case ProtDtu: PanelOnetDtu->show(); break;
    case ProtMqtt: PanelOnetMqtt->show(); break;
    case ProtModbus: PanelOnetModbus->show(); break;
    default: break;
    }
}

// Runs when the user picks another kind. It swaps the visible panel and then reapplies the rules
// inside it, for the three kinds whose rows or sub-panels depend on a list of their own.
void TMainForm::ShowKindPanel()
{
    for (QWidget* kind : {pnlNetChSOCKET, pnlNetChMQTT, pnlNetChHTTP, pnlNetChALI, pnlNetChOneNET,
                          pnlNetChBAIDU, pnlNetChTENGX})
        kind->hide();
    // The panel shown keeps what its controls hold now; nothing comes from the model.
    switch (ComboBoxNetChType->Position()) {
    case KindSocket:
        pnlNetChSOCKET->show();
        // The protocol list may stand on "udp" from earlier use, so the SSL row is set to match
        // each time the panel comes up.
        ApplySocketProtocol();
        break;
    case KindMqtt: pnlNetChMQTT->show(); break;
    case KindHttp: pnlNetChHTTP->show(); break;
    case KindAli:
        pnlNetChALI->show();
        // Needed here too: the registration kind may have been set earlier, and rows and captions
        // have to agree with it when the panel appears.
        ApplyAliRegKind();
        break;
    case KindOnenet:
        pnlNetChOneNET->show();
        // The protocol list keeps its position while the panel is hidden, so the sub-panel is
        // chosen again from it.
        ShowOnenetPanel();
        break;
    // No kind selected: every panel stays hidden after the loop above.
    default: break;
    }
}

// ---- Capture and show ------------------------------------------------------------------------

namespace {

// Model strings are kept in the model's own text form, so every text read from a control passes
// through ToModelText, and every text shown goes back through FromModelText.
std::string TextOf(const QLineEdit* edit) { return ToModelText(edit->text()); }
// Returns the text shown in the list, not its position. It is for the fields stored as text: the
// SOCKET protocol, the HTTP method and the MQTT Transport.
std::string TextOf(const TEditList* list) { return ToModelText(list->Text()); }
// The counterpart of TextOf for edits. It replaces the whole content, so an empty model string
// clears what an earlier channel left in the edit.
void SetText(QLineEdit* edit, const std::string& text) { edit->setText(FromModelText(text)); }
// Stores exactly 1 or 0, while ShowChannelTab accepts any value other than 0 as checked.
Byte Flag(const QCheckBox* box) { return box->isChecked() ? 1 : 0; }

}  // namespace

// Copies the controls into the channel of the current tab. It checks no ranges: an interval is
// saved as the text typed, even outside the hint beside it. Each field written here needs its
// counterpart in ShowChannelTab, or it would be saved and not shown again.
void TMainForm::CaptureChannelTab()
{
    // The tab index is used directly as the index into NetPar, so a tab must be selected and
    // NetPar must have an entry for each tab.
    NETPAR& ch = NetPar[static_cast<std::size_t>(tbcNet->TabIndex())];
    ch.Enable = rbNetChEnable->isChecked() ? 1 : 0;
    // The kind and its settings are captured even when the channel is disabled, so switching a
    // channel off does not lose its setup.
    ch.Type = ComboBoxNetChType->PositionByte();

    // Only the member of the selected kind is written; the others keep what they hold.
    switch (ComboBoxNetChType->Position()) {
    case KindSocket: {
        SOCKET& k = ch.Socket;
        // Saved as text, so the model holds "tcp" or "udp" and not 0 or 1.
        k.Prot = TextOf(ComboBoxNetChSOCKETProt);
        k.Hart = TextOf(EditNetChSOCKETHart);
        k.HartStep = TextOf(EditNetChSOCKETHartStep);
        k.Addr = TextOf(EditNetChSOCKETAddr);
        k.Port = TextOf(EditNetChSOCKETPort);
        k.Com = ComboBoxNetChSOCKETCom->PositionByte();
        k.UpInterval = TextOf(EditNetChSOCKETUpInterval);
        k.DownInterval = TextOf(EditNetChSOCKETDownInterval);
        k.TaskInterval = TextOf(EditNetChSOCKETTaskInterval);
        // Captured for "udp" as well, although the list is hidden then, so the choice survives a
        // switch to "udp" and back.
        k.SSL = ComboBoxNetChSOCKETSSL->PositionByte();
        break;
    }
    // In this kind, edits and Transport are saved as text and the other lists by position.
    case KindMqtt: {
        MQTT& k = ch.Mqtt;
        k.HartStep = TextOf(EditNetChMQTTHartStep);
        k.TaskStep = TextOf(EditNetChMQTTTaskStep);
        k.Addr = TextOf(EditNetChMQTTAddr);
        k.Port = TextOf(EditNetChMQTTPort);
        k.User = TextOf(EditNetChMQTTUser);
        k.Psw = TextOf(EditNetChMQTTPsw);
        k.Type = ComboBoxNetChMQTTType->PositionByte();
        k.GetTheme = TextOf(EditNetChMQTTGetTheme);
        k.SendTheme = TextOf(EditNetChMQTTSendTheme);
        k.QOS = ComboBoxNetChMQTTQOS->PositionByte();
        k.Publish = ComboBoxNetChMQTTPublish->PositionByte();
        k.Com = ComboBoxNetChMQTTCom->PositionByte();
        k.UserID = TextOf(EditNetChMQTTUserID);
        // Saved as a position, although the list can show "否" with nothing selected. The text on
        // screen is therefore not what decides this value.
        k.AddIMEI = ComboBoxNetChMQTTAddIMEI->PositionByte();
        k.Trans = TextOf(ComboBoxNetChMQTTTrans);
        k.Will = TextOf(EditNetChMQTTWill);
        break;
    }
    case KindHttp: {
        HTTP& k = ch.Http;
        k.Com = ComboBoxNetChHTTPCom->PositionByte();
        // The text of the entry is saved, "get" or "post"; the two lists saved below it, RqType
        // and Type, go by position.
        k.Method = TextOf(ComboBoxNetChHTTPMethod);
        k.Url = TextOf(EditNetChHTTPUrl);
        k.Timeout = TextOf(EditNetChHTTPTimeout);
        k.RqType = ComboBoxNetChHTTPRqType->PositionByte();
        k.Type = ComboBoxNetChHTTPType->PositionByte();
        k.Basic = TextOf(EditNetChHTTPBasic);
        k.Head = TextOf(EditNetChHTTPHead);
        k.FilterCode = Flag(CheckBoxNetChHTTPcode);
        k.FilterHead = Flag(CheckBoxNetChHTTPhead);
        k.FilterBody = Flag(CheckBoxNetChHTTPbody);
        break;
    }
    case KindAli: {
        ALI& k = ch.Ali;
        // Decides how AccessID and AccessSecr are to be read: with position 2 they hold the device
        // secret and the device name.
        k.RegType = ComboBoxNetChALIRegType->PositionByte();
        k.Active = TextOf(EditNetChALIActive);
        k.TaskStep = TextOf(EditNetChALITaskStep);
        k.AddrCODE = TextOf(EditNetChALIAddrCODE);
        k.ProductKey = TextOf(EditNetChALIProductKey);
        k.AccessID = TextOf(EditNetChALIAccessID);  // captured even while its row is hidden
        k.AccessSecr = TextOf(EditNetChALIAccessSecr);
        k.Ver = EditNetChALIVer->PositionByte();
        k.KeepFlag = EditNetChALIKeepFlag->PositionByte();
        k.QOS = EditNetChALIQOS->PositionByte();
        k.Com = ComboBoxNetChALICom->PositionByte();
        k.GetThem = TextOf(EditNetChALIGetThem);
        k.SendThem = TextOf(EditNetChALISendThem);
        break;
    }
    case KindOnenet: {
        OneNET& k = ch.OneNet;
        // Saved before the nested switch and whatever it finds, so the protocol is recorded even
        // when no nested member is written.
        k.Prot = ComboBoxNetChOneNETProt->PositionByte();
        // Only the nested member of the selected protocol is written. With MODBUS selected, k.Dtu
        // and k.Mqtt keep what was stored earlier.
        switch (ComboBoxNetChOneNETProt->Position()) {
        case ProtDtu: {
            OneNET::DTU& d = k.Dtu;
            d.Hart = TextOf(EditOnenetDtuHart);
            d.EAlive = TextOf(EditOnenetDtuEAlive);
            d.Addr = TextOf(EditOnenetDtuAddr);
            d.Port = TextOf(EditOnenetDtuPort);
            d.SN = TextOf(EditOnenetDtuSN);
            d.ID = TextOf(EditOnenetDtuID);
            d.Scrip = TextOf(EditOnenetDtuScrip);
            d.Com = ComboBoxOnenetDtuCom->PositionByte();
            break;
        }
        case ProtMqtt: {
            OneNET::MQTT& m = k.Mqtt;
            m.Alive = TextOf(EditOnenetMqttAlive);
            m.Taskstep = TextOf(EditOnenetMqttTaskstep);
            m.Addr = TextOf(EditOnenetMqttAddr);
            m.Port = TextOf(EditOnenetMqttPort);
            m.SN = TextOf(EditOnenetMqttSN);
            m.ID = TextOf(EditOnenetMqttID);
            // The position in the list "1", "3", "4", so the entry "4" is saved as 2.
            m.Dataform = ComboBoxOnenetMqttDataform->PositionByte();
            m.Flag = ComboBoxOnenetMqttFlag->PositionByte();
            m.Qos = ComboBoxOnenetMqttQos->PositionByte();
            m.Publish = ComboBoxOnenetMqttPublish->PositionByte();
            m.Com = ComboBoxOnenetMqttCom->PositionByte();
            break;
        }
        case ProtModbus: {
            OneNET::MODBUS& m = k.Modbus;
            m.Alive = TextOf(EditOnenetModbusAlive);
            m.APIKey = TextOf(EditOnenetModbusAPIKey);
            m.ID = TextOf(EditOnenetModbusID);
            m.Com = ComboBoxOnenetModbusCom->PositionByte();
            break;
        }
        default: break;
        }
        break;
    }
    default: break;
    }
}

// Loads the current tab's channel into the controls, the reverse of CaptureChannelTab. Only the
// controls of the channel's own kind are filled. Those of other kinds keep what an earlier channel
// or the user left there, and that is what appears if the user then picks another kind.
void TMainForm::ShowChannelTab()
{
    const NETPAR& ch = NetPar[static_cast<std::size_t>(tbcNet->TabIndex())];
    // The radios' handlers show or hide the channel panel.
    rbNetChEnable->setChecked(ch.Enable != 0);
    // Both radios are set from the same field, so exactly one of them is asked to be checked,
    // whatever non-zero value Enable has.
    rbNetChDisable->setChecked(ch.Enable == 0);

    // Must come before the switch below, which goes by the list position and not by ch.Type.
    ComboBoxNetChType->SetPosition(ch.Type);
    for (QWidget* kind : {pnlNetChSOCKET, pnlNetChMQTT, pnlNetChHTTP, pnlNetChALI, pnlNetChOneNET,
                          pnlNetChBAIDU, pnlNetChTENGX})
        kind->hide();

    // Asking the list rather than the model means that a stored kind without an entry selects no
    // panel, and the stored settings are left alone.
    switch (ComboBoxNetChType->Position()) {
    case KindSocket: {
        const SOCKET& k = ch.Socket;
        pnlNetChSOCKET->show();
        // A text that is no entry (e.g. "TCP") leaves the list as it was.
        ComboBoxNetChSOCKETProt->SelectText(FromModelText(k.Prot));
        // Has to follow the selection above, because it reads the list's new position to decide on
        // the SSL row.
        ApplySocketProtocol();
        SetText(EditNetChSOCKETHart, k.Hart);
        SetText(EditNetChSOCKETHartStep, k.HartStep);
        SetText(EditNetChSOCKETAddr, k.Addr);
        SetText(EditNetChSOCKETPort, k.Port);
        ComboBoxNetChSOCKETCom->SetPosition(k.Com);
        SetText(EditNetChSOCKETUpInterval, k.UpInterval);
        SetText(EditNetChSOCKETDownInterval, k.DownInterval);
        SetText(EditNetChSOCKETTaskInterval, k.TaskInterval);
        // Set for "udp" too, while the list is hidden, so the next capture writes the same value
        // back.
        ComboBoxNetChSOCKETSSL->SetPosition(k.SSL);
        break;
    }
    case KindMqtt: {
        const MQTT& k = ch.Mqtt;
        pnlNetChMQTT->show();
        SetText(EditNetChMQTTHartStep, k.HartStep);
        SetText(EditNetChMQTTTaskStep, k.TaskStep);
        SetText(EditNetChMQTTAddr, k.Addr);
        SetText(EditNetChMQTTPort, k.Port);
        SetText(EditNetChMQTTUser, k.User);
        SetText(EditNetChMQTTPsw, k.Psw);
        ComboBoxNetChMQTTType->SetPosition(k.Type);
        SetText(EditNetChMQTTGetTheme, k.GetTheme);
        SetText(EditNetChMQTTSendTheme, k.SendTheme);
        ComboBoxNetChMQTTQOS->SetPosition(k.QOS);
        ComboBoxNetChMQTTPublish->SetPosition(k.Publish);
        ComboBoxNetChMQTTCom->SetPosition(k.Com);
        SetText(EditNetChMQTTUserID, k.UserID);
        // Replaces the initial state in which "否" was shown without a selected entry.
        ComboBoxNetChMQTTAddIMEI->SetPosition(k.AddIMEI);
        // Puts the stored text into the list directly. This differs from the SOCKET protocol and
        // the HTTP method, where a text that is no entry changes nothing.
        ComboBoxNetChMQTTTrans->SetText(FromModelText(k.Trans));
        SetText(EditNetChMQTTWill, k.Will);
        break;
    }
    case KindHttp: {
        const HTTP& k = ch.Http;
        pnlNetChHTTP->show();
        ComboBoxNetChHTTPCom->SetPosition(k.Com);
        // Works by exact text: a stored "post" selects the second entry, while "POST" leaves the
        // method of the channel shown before.
        ComboBoxNetChHTTPMethod->SelectText(FromModelText(k.Method));
        SetText(EditNetChHTTPUrl, k.Url);
        SetText(EditNetChHTTPTimeout, k.Timeout);
        ComboBoxNetChHTTPRqType->SetPosition(k.RqType);
        ComboBoxNetChHTTPType->SetPosition(k.Type);
        SetText(EditNetChHTTPBasic, k.Basic);
        SetText(EditNetChHTTPHead, k.Head);
        // Any non-zero value counts as checked; the next capture writes it back as 1.
        CheckBoxNetChHTTPcode->setChecked(k.FilterCode != 0);
        CheckBoxNetChHTTPhead->setChecked(k.FilterHead != 0);
        CheckBoxNetChHTTPbody->setChecked(k.FilterBody != 0);
        break;
    }
    case KindAli: {
        const ALI& k = ch.Ali;
        pnlNetChALI->show();
        ComboBoxNetChALIRegType->SetPosition(k.RegType);
        // Reads the list set just above, so it must come after it. The captions then match the
        // credentials that are filled in below.
        ApplyAliRegKind();
        SetText(EditNetChALIActive, k.Active);
        SetText(EditNetChALITaskStep, k.TaskStep);
        SetText(EditNetChALIAddrCODE, k.AddrCODE);
        SetText(EditNetChALIProductKey, k.ProductKey);
        // Filled even when the registration kind hides this row. Capture reads the edit
        // regardless, so skipping it would save the ID of an earlier channel into this one.
        SetText(EditNetChALIAccessID, k.AccessID);
        SetText(EditNetChALIAccessSecr, k.AccessSecr);
        EditNetChALIVer->SetPosition(k.Ver);
        EditNetChALIKeepFlag->SetPosition(k.KeepFlag);
        EditNetChALIQOS->SetPosition(k.QOS);
        ComboBoxNetChALICom->SetPosition(k.Com);
        SetText(EditNetChALIGetThem, k.GetThem);
        SetText(EditNetChALISendThem, k.SendThem);
        break;
    }
    case KindOnenet: {
        const OneNET& k = ch.OneNet;
        pnlNetChOneNET->show();
        // All three are hidden before the protocol is known, so a stored protocol without an entry
        // leaves no old sub-panel on view.
        PanelOnetDtu->hide();
        PanelOnetMqtt->hide();
        PanelOnetModbus->hide();
        ComboBoxNetChOneNETProt->SetPosition(k.Prot);
        // Shows and fills the sub-panel in one step. The two others are not filled and keep their
        // contents from before.
        switch (ComboBoxNetChOneNETProt->Position()) {
        case ProtDtu: {
            const OneNET::DTU& d = k.Dtu;
            PanelOnetDtu->show();
            SetText(EditOnenetDtuHart, d.Hart);
            SetText(EditOnenetDtuEAlive, d.EAlive);
            SetText(EditOnenetDtuAddr, d.Addr);
            SetText(EditOnenetDtuPort, d.Port);
            SetText(EditOnenetDtuSN, d.SN);
            SetText(EditOnenetDtuID, d.ID);
            SetText(EditOnenetDtuScrip, d.Scrip);
            ComboBoxOnenetDtuCom->SetPosition(d.Com);
            break;
        }
        case ProtMqtt: {
            const OneNET::MQTT& m = k.Mqtt;
            PanelOnetMqtt->show();
            SetText(EditOnenetMqttAlive, m.Alive);
            SetText(EditOnenetMqttTaskstep, m.Taskstep);
            SetText(EditOnenetMqttAddr, m.Addr);
            SetText(EditOnenetMqttPort, m.Port);
            SetText(EditOnenetMqttSN, m.SN);
            SetText(EditOnenetMqttID, m.ID);
            // Takes the stored position, so 1 selects the entry "3".
            ComboBoxOnenetMqttDataform->SetPosition(m.Dataform);
            ComboBoxOnenetMqttFlag->SetPosition(m.Flag);
            ComboBoxOnenetMqttQos->SetPosition(m.Qos);
            ComboBoxOnenetMqttPublish->SetPosition(m.Publish);
            ComboBoxOnenetMqttCom->SetPosition(m.Com);
            break;
        }
        case ProtModbus: {
            const OneNET::MODBUS& m = k.Modbus;
            PanelOnetModbus->show();
            SetText(EditOnenetModbusAlive, m.Alive);
            SetText(EditOnenetModbusAPIKey, m.APIKey);
            SetText(EditOnenetModbusID, m.ID);
            ComboBoxOnenetModbusCom->SetPosition(m.Com);
            break;
        }
        // No protocol selected: the protocol line is shown alone.
        default: break;
        }
        break;
    }
    default: break;  // a kind past the list: no panel, nothing set
    }

    // Sets the panel from the radio's state in any case. When two channels in a row are both
    // enabled, the radios do not change, and a handler that waits for a change would not run.
    pnlNetChEnable->setVisible(rbNetChEnable->isChecked());
}

// ---- Handlers ----------------------------------------------------------------------------------

void TMainForm::tbcNetChanging() { CaptureChannelTab(); }
// Runs after tbcNetChanging has saved the channel being left; by itself it would overwrite unsaved
// controls.
void TMainForm::tbcNetChange() { ShowChannelTab(); }
// Touches visibility only. The enabled state reaches the model at the next CaptureChannelTab,
// which reads the radio.
void TMainForm::rbNetChEnableClick() { pnlNetChEnable->show(); }
// The controls keep their contents while hidden, so enabling the channel again brings the same
// setup back.
void TMainForm::rbNetChDisableClick() { pnlNetChEnable->hide(); }
// The model is not changed here. If the user goes from SOCKET to MQTT and then leaves the tab, the
// capture writes Type 1 and ch.Mqtt, while ch.Socket keeps its earlier values.
void TMainForm::ComboBoxNetChTypeChange() { ShowKindPanel(); }
// Keeps the SSL row in step with the protocol as the user switches between "tcp" and "udp".
void TMainForm::ComboBoxNetChSOCKETProtChange() { ApplySocketProtocol(); }
// Changes captions and the ID row only; the credentials already typed stay in their edits for the
// user to replace.
void TMainForm::ComboBoxNetChALIRegTypeChange() { ApplyAliRegKind(); }
// Swaps the sub-panel without loading it, so its controls show their defaults or whatever they
// last held.
void TMainForm::ComboBoxNetChOneNETProtChange() { ShowOnenetPanel(); }
