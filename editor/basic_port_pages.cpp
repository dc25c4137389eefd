// Basic page and device serial-port page: capture into the model, show from it, and their
// handlers. Also the capture of all pages before a write or an export.
#include "editor/main_window.h"

#include "document/document.h"
#include "editor/edit_list.h"
#include "editor/prompter.h"
#include "editor/tab_control.h"
#include "link/text_codec.h"
#include "model/model.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include <utility>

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

// The port page's initial values, as port 1 shows them at start.
const char* const kInitialBaud = "9600";
const char* const kInitialData = "8";
const char* const kInitialParity = "NONE";
const char* const kInitialStop = "1";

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

void TMainForm::rbSetComEnableClick()
{
    // A port switched on with empty lists would go out without a baud rate or data bits: its empty
    // lists start from the page's initial values. A port with neither was never set up, and the
    // parity it shows is only the model's zero (EVEN), so it starts from NONE as port 1 does. A show
    // sets the lists from the model right after this, so a read document is shown as it is.
    const bool neverSetUp = ComboBoxSetComPort->Text().isEmpty() && ComboBoxSetComData->Text().isEmpty();
    for (auto [list, initial] : {std::pair{ComboBoxSetComPort, kInitialBaud}, {ComboBoxSetComData, kInitialData},
                                 {ComboBoxSetComCheck, kInitialParity}, {ComboBoxSetComStop, kInitialStop}}) {
        if (list->Text().isEmpty() || (neverSetUp && list == ComboBoxSetComCheck))
            list->SelectText(QString::fromLatin1(initial));
    }
    pnlComEnable->show();
}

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
