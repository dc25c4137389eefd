// SOCKET kind panel of the network channel page: a TCP or UDP connection of its own.
#include "editor/main_window.h"

#include "editor/pages/channel_kit.h"
#include "model/model.h"

#include <QLabel>
#include <QLineEdit>

#include <span>

namespace {

// The panel's controls in field table order.
BoundRows<SOCKET> SocketRows(const TMainForm& f)
{
    return {
        Row(&SOCKET::Prot, f.ComboBoxNetChSOCKETProt).SelectingEntry(),
        Row(&SOCKET::Hart, f.EditNetChSOCKETHart).Wide(),
        Row(&SOCKET::HartStep, f.EditNetChSOCKETHartStep).Hint(TMainForm::tr("6-300（秒），0表示关闭")),
        Row(&SOCKET::Addr, f.EditNetChSOCKETAddr).Wide(),
        Row(&SOCKET::Port, f.EditNetChSOCKETPort),
        Row(&SOCKET::Com, f.ComboBoxNetChSOCKETCom),
        Row(&SOCKET::UpInterval, f.EditNetChSOCKETUpInterval).Hint(TMainForm::tr("1-65535（秒），非被动模式留空")),
        Row(&SOCKET::DownInterval, f.EditNetChSOCKETDownInterval).Hint(TMainForm::tr("1-15（秒），非被动模式留空")),
        Row(&SOCKET::TaskInterval, f.EditNetChSOCKETTaskInterval),
        Row(&SOCKET::SSL, f.ComboBoxNetChSOCKETSSL).LabelledBy(f.LabelSSL),
    };
}

}  // namespace

void TMainForm::BuildSocketPanel(QWidget* kinds)
{
    QWidget* p = pnlNetChSOCKET = MakePanel(kinds, "pnlNetChSOCKET");
    ComboBoxNetChSOCKETProt = MakeList(p, "ComboBoxNetChSOCKETProt", {QStringLiteral("tcp"), QStringLiteral("udp")}, 0);
    EditNetChSOCKETHart = MakeEdit(p, "EditNetChSOCKETHart", QStringLiteral("0"));
    EditNetChSOCKETHartStep = MakeEdit(p, "EditNetChSOCKETHartStep", QStringLiteral("0"));
    EditNetChSOCKETAddr = MakeEdit(p, "EditNetChSOCKETAddr");
    EditNetChSOCKETPort = MakeEdit(p, "EditNetChSOCKETPort");
    ComboBoxNetChSOCKETCom = MakeList(p, "ComboBoxNetChSOCKETCom", SerialPortEntries(), 0);
    EditNetChSOCKETUpInterval = MakeEdit(p, "EditNetChSOCKETUpInterval");
    EditNetChSOCKETDownInterval = MakeEdit(p, "EditNetChSOCKETDownInterval");
    EditNetChSOCKETTaskInterval = MakeEdit(p, "EditNetChSOCKETTaskInterval");
    LabelSSL = MakeLabel(p, LabelOf(&SOCKET::SSL), "LabelSSL");
    ComboBoxNetChSOCKETSSL = MakeList(p, "ComboBoxNetChSOCKETSSL", {tr("不启用"), tr("启用")}, 0);
    LayOutBoundRows(p, SocketRows(*this));
}

void TMainForm::CaptureSocket(SOCKET& socket) const { CaptureRows(SocketRows(*this), socket); }

void TMainForm::ShowSocket(const SOCKET& socket)
{
    pnlNetChSOCKET->show();
    // The protocol first (a text that is no entry, e.g. "TCP", leaves the list as it was), and
    // the SSL row that follows it, then the rest.
    const BoundRows<SOCKET> rows = SocketRows(*this);
    ShowRows(std::span(rows).first(1), socket);
    ApplySocketProtocol();
    ShowRows(std::span(rows).subspan(1), socket);
}

void TMainForm::ApplySocketProtocol()
{
    // SSL is offered for "tcp" only; the SSL choice is kept either way.
    const bool tcp = ComboBoxNetChSOCKETProt->Position() == 0;
    LabelSSL->setVisible(tcp);
    ComboBoxNetChSOCKETSSL->setVisible(tcp);
}

void TMainForm::ComboBoxNetChSOCKETProtChange() { ApplySocketProtocol(); }
