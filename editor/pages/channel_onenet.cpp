// OneNET kind panel of the network channel page: the protocol list and one sub-panel per
// protocol (DTU, MQTT, MODBUS) in one place.
#include "editor/main_window.h"

#include "editor/pages/channel_kit.h"
#include "model/model.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Default server addresses of the OneNET platform for its DTU and MQTT access.
const char* const kOnenetDtuHost = "dtu.heclouds.com";
const char* const kOnenetMqttHost = "mqtt.heclouds.com";

// Each panel's controls in field table order.
BoundRows<OneNET> ProtocolRows(const TMainForm& f) { return {Row(&OneNET::Prot, f.ComboBoxNetChOneNETProt)}; }

BoundRows<OneNET::DTU> DtuRows(const TMainForm& f)
{
    return {
        Row(&OneNET::DTU::Hart, f.EditOnenetDtuHart),
        Row(&OneNET::DTU::EAlive, f.EditOnenetDtuEAlive).Hint(TMainForm::tr("60-1800（秒）")),
        Row(&OneNET::DTU::Addr, f.EditOnenetDtuAddr).Wide(),
        Row(&OneNET::DTU::Port, f.EditOnenetDtuPort),
        Row(&OneNET::DTU::SN, f.EditOnenetDtuSN),
        Row(&OneNET::DTU::ID, f.EditOnenetDtuID),
        Row(&OneNET::DTU::Scrip, f.EditOnenetDtuScrip),
        Row(&OneNET::DTU::Com, f.ComboBoxOnenetDtuCom),
    };
}

BoundRows<OneNET::MQTT> MqttRows(const TMainForm& f)
{
    return {
        Row(&OneNET::MQTT::Alive, f.EditOnenetMqttAlive),
        Row(&OneNET::MQTT::Taskstep, f.EditOnenetMqttTaskstep).Hint(TMainForm::tr("60-1800（秒）")),
        Row(&OneNET::MQTT::Addr, f.EditOnenetMqttAddr).Wide(),
        Row(&OneNET::MQTT::Port, f.EditOnenetMqttPort),
        Row(&OneNET::MQTT::SN, f.EditOnenetMqttSN),
        Row(&OneNET::MQTT::ID, f.EditOnenetMqttID),
        Row(&OneNET::MQTT::Dataform, f.ComboBoxOnenetMqttDataform),
        Row(&OneNET::MQTT::Flag, f.ComboBoxOnenetMqttFlag),
        Row(&OneNET::MQTT::Qos, f.ComboBoxOnenetMqttQos),
        Row(&OneNET::MQTT::Publish, f.ComboBoxOnenetMqttPublish),
        Row(&OneNET::MQTT::Com, f.ComboBoxOnenetMqttCom),
    };
}

BoundRows<OneNET::MODBUS> ModbusRows(const TMainForm& f)
{
    return {
        Row(&OneNET::MODBUS::Alive, f.EditOnenetModbusAlive).Hint(TMainForm::tr("60-1800（秒）")),
        Row(&OneNET::MODBUS::APIKey, f.EditOnenetModbusAPIKey),
        Row(&OneNET::MODBUS::ID, f.EditOnenetModbusID),
        Row(&OneNET::MODBUS::Com, f.ComboBoxOnenetModbusCom),
    };
}

}  // namespace

void TMainForm::BuildOnenetPanel(QWidget* kinds)
{
    QWidget* p = pnlNetChOneNET = MakePanel(kinds, "pnlNetChOneNET");
    ComboBoxNetChOneNETProt = MakeList(p, "ComboBoxNetChOneNETProt", ItemsOf(OneNetProtNames), ToByte(OneNetProt::Dtu));
    auto* onenet = new QVBoxLayout(p);
    onenet->setContentsMargins(0, 0, 0, 0);
    onenet->setSpacing(0);
    auto* protLine = new QWidget(p);
    LayOutBoundRows(protLine, ProtocolRows(*this))->setRowStretch(1, 0);
    onenet->addWidget(protLine);
    auto* subCell = new QGridLayout;
    subCell->setContentsMargins(0, 0, 0, 0);
    onenet->addLayout(subCell, 1);

    QWidget* s = PanelOnetDtu = MakePanel(p, "PanelOnetDtu");
    EditOnenetDtuHart = MakeEdit(s, "EditOnenetDtuHart");
    EditOnenetDtuEAlive = MakeEdit(s, "EditOnenetDtuEAlive", QStringLiteral("300"));
    EditOnenetDtuAddr = MakeEdit(s, "EditOnenetDtuAddr", QString::fromLatin1(kOnenetDtuHost));
    EditOnenetDtuPort = MakeEdit(s, "EditOnenetDtuPort", QStringLiteral("1811"));
    EditOnenetDtuSN = MakeEdit(s, "EditOnenetDtuSN");
    EditOnenetDtuID = MakeEdit(s, "EditOnenetDtuID");
    EditOnenetDtuScrip = MakeEdit(s, "EditOnenetDtuScrip");
    ComboBoxOnenetDtuCom = MakeList(s, "ComboBoxOnenetDtuCom", SerialPortEntries(), 0);
    LayOutBoundRows(s, DtuRows(*this));

    s = PanelOnetMqtt = MakePanel(p, "PanelOnetMqtt");
    EditOnenetMqttAlive = MakeEdit(s, "EditOnenetMqttAlive", QStringLiteral("300"));
    EditOnenetMqttTaskstep = MakeEdit(s, "EditOnenetMqttTaskstep");
    EditOnenetMqttAddr = MakeEdit(s, "EditOnenetMqttAddr", QString::fromLatin1(kOnenetMqttHost));
    EditOnenetMqttPort = MakeEdit(s, "EditOnenetMqttPort", QStringLiteral("1811"));
    EditOnenetMqttSN = MakeEdit(s, "EditOnenetMqttSN");
    EditOnenetMqttID = MakeEdit(s, "EditOnenetMqttID");
    ComboBoxOnenetMqttDataform = MakeList(s, "ComboBoxOnenetMqttDataform", ItemsOf(OneNetDataformNames), 0);
    ComboBoxOnenetMqttFlag = MakeList(s, "ComboBoxOnenetMqttFlag", SessionFlagEntries(), 0);
    ComboBoxOnenetMqttQos = MakeList(s, "ComboBoxOnenetMqttQos", QosEntries(), 0);
    ComboBoxOnenetMqttPublish = MakeList(s, "ComboBoxOnenetMqttPublish", ZeroOneEntries(), 0);
    ComboBoxOnenetMqttCom = MakeList(s, "ComboBoxOnenetMqttCom", SerialPortEntries(), 0);
    LayOutBoundRows(s, MqttRows(*this));

    s = PanelOnetModbus = MakePanel(p, "PanelOnetModbus");
    EditOnenetModbusAlive = MakeEdit(s, "EditOnenetModbusAlive", QStringLiteral("300"));
    EditOnenetModbusAPIKey = MakeEdit(s, "EditOnenetModbusAPIKey", {}, true);
    EditOnenetModbusID = MakeEdit(s, "EditOnenetModbusID");
    ComboBoxOnenetModbusCom = MakeList(s, "ComboBoxOnenetModbusCom", SerialPortEntries(), 0);
    LayOutBoundRows(s, ModbusRows(*this));

    for (QWidget* sub : {PanelOnetDtu, PanelOnetMqtt, PanelOnetModbus})
        subCell->addWidget(sub, 0, 0);
}

void TMainForm::CaptureOnenet(OneNET& onenet) const
{
    // The protocol, then only the member of the protocol selected (nothing more for none).
    CaptureRows(ProtocolRows(*this), onenet);
    switch (ComboBoxNetChOneNETProt->Position()) {
        case ToByte(OneNetProt::Dtu):
            CaptureRows(DtuRows(*this), onenet.Dtu);
            break;
        case ToByte(OneNetProt::Mqtt):
            CaptureRows(MqttRows(*this), onenet.Mqtt);
            break;
        case ToByte(OneNetProt::Modbus):
            CaptureRows(ModbusRows(*this), onenet.Modbus);
            break;
        default:
            break;
    }
}

void TMainForm::ShowOnenet(const OneNET& onenet)
{
    pnlNetChOneNET->show();
    // The protocol, its sub-panel, and the controls of that one (none for no selection).
    ShowRows(ProtocolRows(*this), onenet);
    ShowOnenetPanel();
    switch (ComboBoxNetChOneNETProt->Position()) {
        case ToByte(OneNetProt::Dtu):
            ShowRows(DtuRows(*this), onenet.Dtu);
            break;
        case ToByte(OneNetProt::Mqtt):
            ShowRows(MqttRows(*this), onenet.Mqtt);
            break;
        case ToByte(OneNetProt::Modbus):
            ShowRows(ModbusRows(*this), onenet.Modbus);
            break;
        default:
            break;
    }
}

void TMainForm::ShowOnenetPanel()
{
    PanelOnetDtu->hide();
    PanelOnetMqtt->hide();
    PanelOnetModbus->hide();
    switch (ComboBoxNetChOneNETProt->Position()) {
        case ToByte(OneNetProt::Dtu):
            PanelOnetDtu->show();
            break;
        case ToByte(OneNetProt::Mqtt):
            PanelOnetMqtt->show();
            break;
        case ToByte(OneNetProt::Modbus):
            PanelOnetModbus->show();
            break;
        default:
            break;
    }
}

void TMainForm::ComboBoxNetChOneNETProtChange() { ShowOnenetPanel(); }
