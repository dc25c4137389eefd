// Network channel page: the seven channel tabs, the radio pair and the kind list. Capture and show
// of a channel hand the record of its kind to that kind's panel (channel_socket.cpp ...
// channel_onenet.cpp); the panel of the kind chosen is the one shown.
#include "editor/main_window.h"

#include "editor/pages/channel_kit.h"
#include "editor/widgets/edit_list.h"
#include "editor/pages/layout_kit.h"
#include "editor/pages/page_kit.h"
#include "editor/widgets/tab_control.h"
#include "model/model.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>

namespace {

// The kind list's entries, in the order of ChannelKind.
QStringList KindEntries()
{
    return {QStringLiteral("SOCKET"), QStringLiteral("MQTT"), QStringLiteral("HTTP"), TMainForm::tr("阿里云"),
            QStringLiteral("ONENET")};
}

std::array<QWidget*, 7> KindPanels(const TMainForm& f)
{
    return {f.pnlNetChSOCKET, f.pnlNetChMQTT,  f.pnlNetChHTTP, f.pnlNetChALI,
            f.pnlNetChOneNET, f.pnlNetChBAIDU, f.pnlNetChTENGX};
}

void HideKindPanels(const TMainForm& f)
{
    for (QWidget* kind : KindPanels(f))
        kind->hide();
}

}  // namespace

void TMainForm::BuildChannelPage(QWidget* page)
{
    QWidget* content = nullptr;
    tbcNet = MakeTabPage(page, "tbcNet", ChannelTabNames(), &content);

    // Radio pair at the top, the channel panel under it.
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(2);
    rbNetChEnable = MakeRadio(content, "rbNetChEnable", CaptionOf(&NETPAR::Enable), false);
    rbNetChDisable = MakeRadio(content, "rbNetChDisable", tr("不启用"), true);
    column->addLayout(RadioRow(rbNetChEnable, rbNetChDisable));

    pnlNetChEnable = MakePanel(content, "pnlNetChEnable");
    column->addWidget(pnlNetChEnable, 1);
    column->addStretch();  // keeps the radio pair at the top while the panel is hidden
    auto* channel = new QVBoxLayout(pnlNetChEnable);
    channel->setContentsMargins(0, 0, 0, 0);
    channel->setSpacing(2);

    ComboBoxNetChType = MakeList(pnlNetChEnable, "ComboBoxNetChType", KindEntries(), ToByte(ChannelKind::Socket));
    auto* typeLine = new QHBoxLayout;
    typeLine->setContentsMargins(6, 0, 6, 0);
    typeLine->addWidget(new QLabel(LabelOf(&NETPAR::Type), pnlNetChEnable));
    typeLine->addWidget(ComboBoxNetChType);
    typeLine->addStretch(1);
    channel->addLayout(typeLine);

    // The kind panels share one place: one grid cell holds them all, and the panels are shown and
    // hidden one by one (all may be hidden). The page scrolls when the window is made small.
    auto* kinds = new QWidget(pnlNetChEnable);
    auto* kindCell = new QGridLayout(kinds);
    kindCell->setContentsMargins(0, 0, 0, 0);
    channel->addWidget(kinds, 1);

    BuildSocketPanel(kinds);
    BuildMqttPanel(kinds);
    BuildHttpPanel(kinds);
    BuildAliPanel(kinds);
    BuildOnenetPanel(kinds);
    BuildUnselectedCloudPanels(kinds);
    for (QWidget* kind : KindPanels(*this))
        kindCell->addWidget(kind, 0, 0, Qt::AlignTop);
    HideKindPanels(*this);
    kindCell->setRowStretch(1, 1);

    // Initial state: channel disabled, kind SOCKET with "tcp", OneNET on "DTU".
    pnlNetChEnable->hide();
    pnlNetChSOCKET->show();
    ApplySocketProtocol();
    ShowOnenetPanel();

    ConnectHandler(tbcNet, &TTabControl::Changing, this, &TMainForm::tbcNetChanging);
    ConnectHandler(tbcNet, &TTabControl::Changed, this, &TMainForm::tbcNetChange);
    ConnectRadio(rbNetChEnable, this, &TMainForm::rbNetChEnableClick);
    ConnectRadio(rbNetChDisable, this, &TMainForm::rbNetChDisableClick);
    ConnectHandler(ComboBoxNetChType, &TEditList::UserChanged, this, &TMainForm::ComboBoxNetChTypeChange);
    ConnectHandler(ComboBoxNetChSOCKETProt, &TEditList::UserChanged, this, &TMainForm::ComboBoxNetChSOCKETProtChange);
    ConnectHandler(ComboBoxNetChALIRegType, &TEditList::UserChanged, this, &TMainForm::ComboBoxNetChALIRegTypeChange);
    ConnectHandler(ComboBoxNetChOneNETProt, &TEditList::UserChanged, this, &TMainForm::ComboBoxNetChOneNETProtChange);
}

void TMainForm::ShowKindPanel()
{
    HideKindPanels(*this);
    // The panel shown keeps what its controls hold now; nothing comes from the model.
    switch (ComboBoxNetChType->Position()) {
        case ToByte(ChannelKind::Socket):
            pnlNetChSOCKET->show();
            ApplySocketProtocol();
            break;
        case ToByte(ChannelKind::Mqtt):
            pnlNetChMQTT->show();
            break;
        case ToByte(ChannelKind::Http):
            pnlNetChHTTP->show();
            break;
        case ToByte(ChannelKind::Ali):
            pnlNetChALI->show();
            ApplyAliRegKind();
            break;
        case ToByte(ChannelKind::OneNet):
            pnlNetChOneNET->show();
            ShowOnenetPanel();
            break;
        default:
            break;
    }
}

void TMainForm::CaptureChannelTab()
{
    NETPAR& ch = NetPar[static_cast<std::size_t>(tbcNet->TabIndex())];
    ch.Enable = rbNetChEnable->isChecked() ? 1 : 0;
    ch.Type = ComboBoxNetChType->PositionByte();

    // Only the member of the selected kind is written; the others keep what they hold.
    switch (ComboBoxNetChType->Position()) {
        case ToByte(ChannelKind::Socket):
            CaptureSocket(ch.Socket);
            break;
        case ToByte(ChannelKind::Mqtt):
            CaptureMqtt(ch.Mqtt);
            break;
        case ToByte(ChannelKind::Http):
            CaptureHttp(ch.Http);
            break;
        case ToByte(ChannelKind::Ali):
            CaptureAli(ch.Ali);
            break;
        case ToByte(ChannelKind::OneNet):
            CaptureOnenet(ch.OneNet);
            break;
        default:
            break;
    }
}

void TMainForm::ShowChannelTab()
{
    const NETPAR& ch = NetPar[static_cast<std::size_t>(tbcNet->TabIndex())];
    // The radios' handlers show or hide the channel panel.
    rbNetChEnable->setChecked(ch.Enable != 0);
    rbNetChDisable->setChecked(ch.Enable == 0);

    ComboBoxNetChType->SetPosition(ch.Type);
    HideKindPanels(*this);
    switch (ComboBoxNetChType->Position()) {
        case ToByte(ChannelKind::Socket):
            ShowSocket(ch.Socket);
            break;
        case ToByte(ChannelKind::Mqtt):
            ShowMqtt(ch.Mqtt);
            break;
        case ToByte(ChannelKind::Http):
            ShowHttp(ch.Http);
            break;
        case ToByte(ChannelKind::Ali):
            ShowAli(ch.Ali);
            break;
        case ToByte(ChannelKind::OneNet):
            ShowOnenet(ch.OneNet);
            break;
        default:
            break;  // a kind past the list: no panel, nothing set
    }

    pnlNetChEnable->setVisible(rbNetChEnable->isChecked());
}

void TMainForm::tbcNetChanging() { CaptureChannelTab(); }
void TMainForm::tbcNetChange() { ShowChannelTab(); }
void TMainForm::rbNetChEnableClick() { pnlNetChEnable->show(); }
void TMainForm::rbNetChDisableClick() { pnlNetChEnable->hide(); }
void TMainForm::ComboBoxNetChTypeChange() { ShowKindPanel(); }
