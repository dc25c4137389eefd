// The panels of two cloud services that no channel kind selects. The window carries them with
// their controls, but never shows them, and no capture or show visits them.
#include "editor/main_window.h"

#include "editor/pages/channel_kit.h"

#include <QLineEdit>

void TMainForm::BuildUnselectedCloudPanels(QWidget* kinds)
{
    QWidget* p = pnlNetChBAIDU = MakePanel(kinds, "pnlNetChBAIDU");
    ComboBoxNetChBAIDURegType = MakeList(p, "ComboBoxNetChBAIDURegType", {tr("一型一密"), tr("一机一密")}, 0);
    ComboBoxNetChBAIDUCom = MakeList(p, "ComboBoxNetChBAIDUCom", SerialPortEntries(), 0);
    ComboBoxNetChBAIDUMQTTFlag = MakeList(p, "ComboBoxNetChBAIDUMQTTFlag", SessionFlagEntries(), 0);
    ComboBoxNetChBAIDUQOS = MakeList(p, "ComboBoxNetChBAIDUQOS", ZeroOneEntries(), 0);
    ComboBoxNetChBAIDUTransport =
        MakeList(p, "ComboBoxNetChBAIDUTransport", {QStringLiteral("tcp"), QStringLiteral("tcp_ssl")}, 0);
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
                      {tr("注册类型："), ComboBoxNetChBAIDURegType},
                      {tr("链接保活："), EditNetChBAIDUAlive},
                      {tr("自动任务间隔："), EditNetChBAIDUTaskStep},
                      {tr("地域代码："), EditNetChBAIDUAddrCode},
                      {tr("Endpoint："), EditNetChBAIDUEndpoint, {}, FormRow::Wide},
                      {tr("ID："), EditNetChBAIDUID, {}, FormRow::Wide},
                      {tr("Secret："), EditNetChBAIDUSecret, {}, FormRow::Wide},
                      {tr("Name："), EditNetChBAIDUName, {}, FormRow::Wide},
                      {tr("密码："), EditNetChBAIDUPsw, {}, FormRow::Wide},
                      {tr("MQTT保存会话标志："), ComboBoxNetChBAIDUMQTTFlag},
                      {tr("MQTT的QOS级别："), ComboBoxNetChBAIDUQOS},
                      {tr("Transport："), ComboBoxNetChBAIDUTransport},
                      {tr("串口ID："), ComboBoxNetChBAIDUCom},
                      {tr("订阅主题："), EditNetChBAIDUGetThem, {}, FormRow::Wide},
                      {tr("发布主题："), EditNetChBAIDUSendThem, {}, FormRow::Wide},
                      {tr("遗嘱："), EditNetChBAIDUWill, {}, FormRow::Wide},
                  });

    p = pnlNetChTENGX = MakePanel(kinds, "pnlNetChTENGX");
    ComboBoxNetChTENGXFlag = MakeList(p, "ComboBoxNetChTENGXFlag", SessionFlagEntries(), 0);
    ComboBoxNetChTENGXQOS = MakeList(p, "ComboBoxNetChTENGXQOS", ZeroOneEntries(), 0);
    ComboBoxNetChTENGXCom = MakeList(p, "ComboBoxNetChTENGXCom", SerialPortEntries(), 0);
    EditNetChTENGXAlive = MakeEdit(p, "EditNetChTENGXAlive");
    EditNetChTENGXTaskStep = MakeEdit(p, "EditNetChTENGXTaskStep");
    EditNetChTENGXRegion = MakeEdit(p, "EditNetChTENGXRegion");
    EditNetChTENGXID = MakeEdit(p, "EditNetChTENGXID");
    EditNetChTENGXSecretID = MakeEdit(p, "EditNetChTENGXSecretID", {}, true);
    EditNetChTENGXSecretKey = MakeEdit(p, "EditNetChTENGXSecretKey", {}, true);
    EditNetChTENGXGetThem = MakeEdit(p, "EditNetChTENGXGetThem");
    EditNetChTENGXSendThem = MakeEdit(p, "EditNetChTENGXSendThem");
    LayOutRows(p, {
                      {tr("链接保活："), EditNetChTENGXAlive},
                      {tr("自动任务间隔："), EditNetChTENGXTaskStep},
                      {tr("地域："), EditNetChTENGXRegion},
                      {tr("ID："), EditNetChTENGXID, {}, FormRow::Wide},
                      {tr("SecretID："), EditNetChTENGXSecretID, {}, FormRow::Wide},
                      {tr("SecretKey："), EditNetChTENGXSecretKey, {}, FormRow::Wide},
                      {tr("会话标志："), ComboBoxNetChTENGXFlag},
                      {tr("QOS级别："), ComboBoxNetChTENGXQOS},
                      {tr("串口ID："), ComboBoxNetChTENGXCom},
                      {tr("订阅主题："), EditNetChTENGXGetThem, {}, FormRow::Wide},
                      {tr("发布主题："), EditNetChTENGXSendThem, {}, FormRow::Wide},
                  });
}
