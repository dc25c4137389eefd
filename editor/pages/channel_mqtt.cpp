// MQTT kind panel of the network channel page: a generic MQTT broker.
#include "editor/main_window.h"

#include "editor/pages/channel_kit.h"
#include "model/model.h"

#include <QGridLayout>
#include <QLineEdit>

namespace {

// The panel's controls in field table order.
BoundRows<MQTT> MqttRows(const TMainForm& f)
{
    return {
        Row(&MQTT::HartStep, f.EditNetChMQTTHartStep).Hint(TMainForm::tr("（秒），默认300")),
        Row(&MQTT::TaskStep, f.EditNetChMQTTTaskStep).Hint(TMainForm::tr("（秒），默认1800，范围60-3600")),
        Row(&MQTT::Addr, f.EditNetChMQTTAddr).Wide(),
        Row(&MQTT::Port, f.EditNetChMQTTPort).Wide(),
        Row(&MQTT::User, f.EditNetChMQTTUser).Wide(),
        Row(&MQTT::Psw, f.EditNetChMQTTPsw).Wide(),
        Row(&MQTT::Type, f.ComboBoxNetChMQTTType),
        Row(&MQTT::GetTheme, f.EditNetChMQTTGetTheme).Wide(),
        Row(&MQTT::SendTheme, f.EditNetChMQTTSendTheme).Wide(),
        Row(&MQTT::QOS, f.ComboBoxNetChMQTTQOS),
        Row(&MQTT::Publish, f.ComboBoxNetChMQTTPublish),
        Row(&MQTT::Com, f.ComboBoxNetChMQTTCom),
        Row(&MQTT::UserID, f.EditNetChMQTTUserID).Wide(),
        Row(&MQTT::AddIMEI, f.ComboBoxNetChMQTTAddIMEI),
        Row(&MQTT::Trans, f.ComboBoxNetChMQTTTrans),  // shown by setting its text
        Row(&MQTT::Will, f.EditNetChMQTTWill).Wide(),
    };
}

}  // namespace

void TMainForm::BuildMqttPanel(QWidget* kinds)
{
    QWidget* p = pnlNetChMQTT = MakePanel(kinds, "pnlNetChMQTT");
    EditNetChMQTTHartStep = MakeEdit(p, "EditNetChMQTTHartStep", QStringLiteral("300"));
    EditNetChMQTTTaskStep = MakeEdit(p, "EditNetChMQTTTaskStep", QStringLiteral("1800"));
    EditNetChMQTTAddr = MakeEdit(p, "EditNetChMQTTAddr");
    EditNetChMQTTPort = MakeEdit(p, "EditNetChMQTTPort");
    EditNetChMQTTUser = MakeEdit(p, "EditNetChMQTTUser");
    EditNetChMQTTPsw = MakeEdit(p, "EditNetChMQTTPsw", {}, true);
    ComboBoxNetChMQTTType = MakeList(p, "ComboBoxNetChMQTTType", SessionFlagEntries(), 0);
    EditNetChMQTTGetTheme = MakeEdit(p, "EditNetChMQTTGetTheme");
    EditNetChMQTTSendTheme = MakeEdit(p, "EditNetChMQTTSendTheme");
    ComboBoxNetChMQTTQOS = MakeList(p, "ComboBoxNetChMQTTQOS", QosEntries(), 0);
    ComboBoxNetChMQTTPublish = MakeList(p, "ComboBoxNetChMQTTPublish", ZeroOneEntries(), 0);
    ComboBoxNetChMQTTCom = MakeList(p, "ComboBoxNetChMQTTCom", SerialPortEntries(), 0);
    EditNetChMQTTUserID = MakeEdit(p, "EditNetChMQTTUserID");
    // Opens reading "否" with no entry selected.
    ComboBoxNetChMQTTAddIMEI = MakeList(p, "ComboBoxNetChMQTTAddIMEI", {tr("是"), tr("否")}, -1);
    ComboBoxNetChMQTTAddIMEI->SetText(tr("否"));
    ComboBoxNetChMQTTTrans =
        MakeList(p, "ComboBoxNetChMQTTTrans", {QStringLiteral("tcp"), QStringLiteral("tcp_ssl")}, 0);
    EditNetChMQTTWill = MakeEdit(p, "EditNetChMQTTWill");
    // The longest panel: packed a little tighter so that it fits the page without scrolling.
    LayOutBoundRows(p, MqttRows(*this))->setVerticalSpacing(1);
}

void TMainForm::CaptureMqtt(MQTT& mqtt) const { CaptureRows(MqttRows(*this), mqtt); }

void TMainForm::ShowMqtt(const MQTT& mqtt)
{
    pnlNetChMQTT->show();
    ShowRows(MqttRows(*this), mqtt);
}
