// The panels of two cloud services that no channel kind selects. The window carries them with
// their controls, but never shows them, and no capture or show visits them.
#include "editor/main_window.h"

#include "editor/pages/channel_kit.h"

#include <QLineEdit>

void TMainForm::BuildUnselectedCloudPanels(QWidget* kinds)
{
    QWidget* p = pnlNetChBAIDU = MakePanel(kinds, "pnlNetChBAIDU");
    ComboBoxNetChBAIDURegType =
        MakeList(p, "ComboBoxNetChBAIDURegType", {QStringLiteral("一型一密"), QStringLiteral("一机一密")}, 0);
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
}
