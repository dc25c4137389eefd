// Basic page and device serial-port page: their layout, capture into the model, show from it, and
// their handlers.
#include "editor/main_window.h"

#include "document/document.h"
#include "editor/widgets/edit_list.h"
#include "editor/pages/field_labels.h"
#include "editor/pages/layout_kit.h"
#include "editor/pages/page_kit.h"
#include "editor/widgets/prompter.h"
#include "editor/widgets/tab_control.h"
#include "link/text_codec.h"
#include "model/model.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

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

// The port page's initial entries: 9600, 8, NONE, 1.
constexpr int kInitialBaud = 3;
constexpr int kInitialData = 1;
constexpr int kInitialParity = ToByte(Parity::None);
constexpr int kInitialStop = 0;

QStringList Com485Entries()
{
    QStringList entries = {QString(), QStringLiteral("disable")};
    for (int i = 0; i <= 128; ++i)
        entries << QStringLiteral("pio%1").arg(i);
    return entries;
}

const char* const kPort1OffWarning =
    QT_TRANSLATE_NOOP("TMainForm",
                      "不启动该串口，可能会造成无法再次设置模块参数！！请务必确认！！点击“确定”按键可以切换，"
                      "点击“取消”按键，不进行切换操作！！");

}  // namespace

void TMainForm::BuildBasicPage(QWidget* page)
{
    ComboBoxMode = MakeList(page, "ComboBoxMode", {tr("单片机控制"), tr("透传")}, 1);
    ComboBoxImei = MakeList(page, "ComboBoxImei", {tr("不加"), tr("加")}, 0);
    ComboBoxconvert = MakeList(page, "ComboBoxconvert", {tr("不换"), tr("转换")}, 0);
    CheckBoxReg = MakeCheck(page, "CheckBoxReg", CaptionOf(&BASICPAR::RegEnable), true);
    EditReg = MakeEdit(page, "EditReg");
    EditVer = MakeEdit(page, "EditVer", QStringLiteral("1"));
    EditMaxflow = MakeEdit(page, "EditMaxflow", QStringLiteral("0"));
    EditComTimeout = MakeEdit(page, "EditComTimeout", QStringLiteral("80"));
    EditNetTimeout = MakeEdit(page, "EditNetTimeout", QStringLiteral("0"));
    ComboBoxLog = MakeList(page, "ComboBoxLog", {tr("关闭"), tr("开启")}, 0);

    QGridLayout* grid =
        LayOutRows(page, {
                             {LabelOf(&BASICPAR::Mode), ComboBoxMode},
                             {LabelOf(&BASICPAR::Imei), ComboBoxImei},
                             {LabelOf(&BASICPAR::convert), ComboBoxconvert, tr("如果启用数据流模板，选择不换")},
                             {LabelOf(&BASICPAR::RegEnable), CheckBoxReg},
                             {QString(), EditReg, QString(), FormRow::Full},  // under the "注册包：" row, its text
                             {LabelOf(&BASICPAR::Ver), EditVer, tr("提示：范围1-n")},
                             {LabelOf(&BASICPAR::Maxflow), EditMaxflow, tr("提示：0为不启用")},
                             {LabelOf(&BASICPAR::ComTimeout), EditComTimeout, tr("单位mS 默认25mS，范围10-2000")},
                             {LabelOf(&BASICPAR::NetTimeout), EditNetTimeout, tr("单位mS 默认0mS，范围10-2000")},
                             {LabelOf(&BASICPAR::Log), ComboBoxLog},
                         });
    grid->setContentsMargins(12, 10, 12, 10);
    grid->setVerticalSpacing(8);
    // EditReg keeps its line when hidden, so the rows below do not move.
    QSizePolicy keep = EditReg->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    EditReg->setSizePolicy(keep);

    ConnectHandler(CheckBoxReg, &QCheckBox::toggled, this, &TMainForm::CheckBoxRegClick);
}

void TMainForm::BuildPortPage(QWidget* page)
{
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(4, 4, 4, 4);
    tbcCom = new TTabControl(TabCaptionsOf(Page::Ports, kPortCount), page);
    tbcCom->setObjectName(QStringLiteral("tbcCom"));
    pageLayout->addWidget(tbcCom);

    QWidget* content = tbcCom->Content();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(8, 8, 8, 8);
    auto* radios = new QHBoxLayout;
    rbSetComEnable = MakeRadio(content, "rbSetComEnable", CaptionOf(&COMPAR::Enable), true);
    rbSetComDisable = MakeRadio(content, "rbSetComDisable", tr("不启用"), false);
    radios->addWidget(rbSetComEnable);
    radios->addSpacing(24);
    radios->addWidget(rbSetComDisable);
    radios->addStretch(1);
    layout->addLayout(radios);

    pnlComEnable = MakePanel(content, "pnlComEnable");
    ComboBoxSetComPort = MakeList(pnlComEnable, "ComboBoxSetComPort", ItemsOf(kBaudRates), kInitialBaud);
    ComboBoxSetComData = MakeList(pnlComEnable, "ComboBoxSetComData", {"7", "8"}, kInitialData);
    ComboBoxSetComCheck = MakeList(pnlComEnable, "ComboBoxSetComCheck", ItemsOf(ParityNames), kInitialParity);
    ComboBoxSetComStop = MakeList(pnlComEnable, "ComboBoxSetComStop", {"1", "2"}, kInitialStop);
    ComboBoxSetCom485D = MakeList(pnlComEnable, "ComboBoxSetCom485D", Com485Entries(), 0);
    for (TEditList* list :
         {ComboBoxSetComPort, ComboBoxSetComData, ComboBoxSetComCheck, ComboBoxSetComStop, ComboBoxSetCom485D})
        list->setMinimumWidth(140);
    QGridLayout* grid =
        LayOutRows(pnlComEnable, {
                                     {LabelOf(&COMPAR::Port), ComboBoxSetComPort},
                                     {LabelOf(&COMPAR::Data), ComboBoxSetComData},
                                     {LabelOf(&COMPAR::Check), ComboBoxSetComCheck},
                                     {LabelOf(&COMPAR::Stop), ComboBoxSetComStop},
                                     {LabelOf(&COMPAR::Com485D), ComboBoxSetCom485D, tr("提示：485方向控制GPIO")},
                                 });
    grid->setVerticalSpacing(8);
    layout->addWidget(pnlComEnable);
    layout->addStretch(1);

    ConnectHandler(tbcCom, &TTabControl::Changing, this, &TMainForm::tbcComChanging);
    ConnectHandler(tbcCom, &TTabControl::Changed, this, &TMainForm::tbcComChange);
    ConnectRadio(rbSetComEnable, this, &TMainForm::rbSetComEnableClick);
    ConnectRadio(rbSetComDisable, this, &TMainForm::rbSetComDisableClick);
    ConnectHandler(ComboBoxSetComPort, &TEditList::UserChanged, this, &TMainForm::ComboBoxSetComPortChange);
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
    ShowText(EditReg, FromModelText(BasicPar.Reg));
    ShowText(EditVer, FromModelText(BasicPar.Ver));
    ShowText(EditMaxflow, FromModelText(BasicPar.Maxflow));
    ShowText(EditComTimeout, FromModelText(BasicPar.ComTimeout));
    ShowText(EditNetTimeout, FromModelText(BasicPar.NetTimeout));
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
    for (auto [list, initial] : {std::pair{ComboBoxSetComPort, kInitialBaud},
                                 {ComboBoxSetComData, kInitialData},
                                 {ComboBoxSetComCheck, kInitialParity},
                                 {ComboBoxSetComStop, kInitialStop}}) {
        if (list->Text().isEmpty() || (neverSetUp && list == ComboBoxSetComCheck))
            list->SetPosition(initial);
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
    const auto answer = Prompt().Show(tr("警告！"), tr(kPort1OffWarning), Prompter::Warning, true);
    if (answer == Prompter::Ok)
        pnlComEnable->hide();
    else
        rbSetComEnable->setChecked(true);  // runs rbSetComEnableClick, which shows the panel
}
