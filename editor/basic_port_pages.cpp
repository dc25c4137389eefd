// Basic page and device serial-port page: capture into the model, show from it, and their
// handlers. Also the capture of all pages before a write or an export.
#include "editor/main_window.h"

#include "document/document.h"
#include "editor/codec.h"
#include "editor/edit_list.h"
#include "editor/prompter.h"
#include "editor/tab_control.h"
#include "model/model.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

std::string TextOf(const QLineEdit* edit) { return ToModelText(edit->text()); }
std::string TextOf(const TEditList* list) { return ToModelText(list->Text()); }

// Lists stored by text: the entry with exactly that text becomes selected (so rules that go by
// the selected entry see it); any other text shows as typed, with no entry selected.
void ShowListText(TEditList* list, const std::string& text)
{
    const QString shown = FromModelText(text);
    if (!list->SelectText(shown))
        list->SetText(shown);
}

const char* const kPort1OffWarning =
    "不启动该串口，可能会造成无法再次设置模块参数！！请务必确认！！点击“确定”按键可以切换，"
    "点击“取消”按键，不进行切换操作！！";

}  // namespace

std::string TMainForm::BuildWriteConfigCommand()
{
    CaptureBasicPage();
    CapturePortTab();
    CaptureChannelTab();
    CaptureFlowTab();
    CaptureTaskTab();
    return ComposeWriteConfigCommand();
}

void TMainForm::CaptureBasicPage()
{
    BasicPar.Mode = ComboBoxMode->PositionByte();
    BasicPar.Imei = ComboBoxImei->PositionByte();
    BasicPar.convert = ComboBoxconvert->PositionByte();
    BasicPar.RegEnable = CheckBoxReg->isChecked() ? 1 : 0;
    BasicPar.Reg = TextOf(EditReg);
    BasicPar.Ver = TextOf(EditVer);
    BasicPar.Maxflow = TextOf(EditMaxflow);
    BasicPar.ComTimeout = TextOf(EditComTimeout);
    BasicPar.NetTimeout = TextOf(EditNetTimeout);
    BasicPar.Log = ComboBoxLog->PositionByte();
}

void TMainForm::ShowBasicPage()
{
    ComboBoxMode->SetPosition(BasicPar.Mode);
    ComboBoxImei->SetPosition(BasicPar.Imei);
    ComboBoxconvert->SetPosition(BasicPar.convert);
    CheckBoxReg->setChecked(BasicPar.RegEnable != 0);
    EditReg->setVisible(BasicPar.RegEnable != 0);
    EditReg->setText(FromModelText(BasicPar.Reg));
    EditVer->setText(FromModelText(BasicPar.Ver));
    EditMaxflow->setText(FromModelText(BasicPar.Maxflow));
    EditComTimeout->setText(FromModelText(BasicPar.ComTimeout));
    EditNetTimeout->setText(FromModelText(BasicPar.NetTimeout));
    ComboBoxLog->SetPosition(BasicPar.Log);
}

void TMainForm::CapturePortTab()
{
    COMPAR& port = ComPar[static_cast<std::size_t>(tbcCom->TabIndex())];
    port.Enable = rbSetComEnable->isChecked() ? 1 : 0;
    port.Port = TextOf(ComboBoxSetComPort);
    port.Data = TextOf(ComboBoxSetComData);
    port.Check = ComboBoxSetComCheck->PositionByte();
    port.Stop = ComboBoxSetComStop->PositionByte();
    port.Com485D = TextOf(ComboBoxSetCom485D);
}

void TMainForm::ShowPortTab()
{
    const COMPAR& port = ComPar[static_cast<std::size_t>(tbcCom->TabIndex())];
    // Either radio may run its handler here, the port-1 warning included.
    rbSetComEnable->setChecked(port.Enable != 0);
    rbSetComDisable->setChecked(port.Enable == 0);
    ShowListText(ComboBoxSetComPort, port.Port);
    ShowListText(ComboBoxSetComData, port.Data);
    ComboBoxSetComCheck->SetPosition(port.Check);
    ComboBoxSetComStop->SetPosition(port.Stop);
    ShowListText(ComboBoxSetCom485D, port.Com485D);
    pnlComEnable->setVisible(rbSetComEnable->isChecked());
}

void TMainForm::CheckBoxRegClick() { EditReg->setVisible(CheckBoxReg->isChecked()); }

void TMainForm::tbcComChanging() { CapturePortTab(); }

void TMainForm::tbcComChange() { ShowPortTab(); }

void TMainForm::rbSetComEnableClick() { pnlComEnable->show(); }

void TMainForm::rbSetComDisableClick()
{
    if (tbcCom->TabIndex() == 1) {
        pnlComEnable->hide();
        return;
    }
    // Switching port 1 off may cut the tool off from the device: ask first.
    const auto answer = Prompt().Show(QStringLiteral("警告！"), QString::fromUtf8(kPort1OffWarning),
                                      Prompter::Warning, true);
    if (answer == Prompter::Ok)
        pnlComEnable->hide();
    else
        rbSetComEnable->setChecked(true);  // runs rbSetComEnableClick, which shows the panel
}
