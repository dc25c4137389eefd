// Alibaba Cloud IoT kind panel of the network channel page; its credential rows are captioned by
// the registration kind.
#include "editor/main_window.h"

#include "editor/pages/channel_kit.h"
#include "model/model.h"

#include <QLabel>
#include <QLineEdit>

#include <span>

namespace {

// The panel's controls in field table order.
BoundRows<ALI> AliRows(const TMainForm& f)
{
    return {
        Row(&ALI::RegType, f.ComboBoxNetChALIRegType),
        Row(&ALI::Active, f.EditNetChALIActive).Hint(TMainForm::tr("6-1800（秒）")),
        Row(&ALI::TaskStep, f.EditNetChALITaskStep),
        Row(&ALI::AddrCODE, f.EditNetChALIAddrCODE),
        Row(&ALI::ProductKey, f.EditNetChALIProductKey).Wide(),
        Row(&ALI::AccessID, f.EditNetChALIAccessID).Wide().LabelledBy(f.lbl74),
        Row(&ALI::AccessSecr, f.EditNetChALIAccessSecr).Wide().LabelledBy(f.lbl75),
        Row(&ALI::Ver, f.EditNetChALIVer),
        Row(&ALI::KeepFlag, f.EditNetChALIKeepFlag),
        Row(&ALI::QOS, f.EditNetChALIQOS),
        Row(&ALI::Com, f.ComboBoxNetChALICom),
        Row(&ALI::GetThem, f.EditNetChALIGetThem).Wide(),
        Row(&ALI::SendThem, f.EditNetChALISendThem).Wide(),
    };
}

}  // namespace

void TMainForm::BuildAliPanel(QWidget* kinds)
{
    QWidget* p = pnlNetChALI = MakePanel(kinds, "pnlNetChALI");
    ComboBoxNetChALIRegType = MakeList(p, "ComboBoxNetChALIRegType", {tr("自动注册"), tr("一型一密"), tr("一机一密")},
                                       ToByte(AliRegType::Automatic));
    EditNetChALIActive = MakeEdit(p, "EditNetChALIActive", QStringLiteral("300"));
    EditNetChALITaskStep = MakeEdit(p, "EditNetChALITaskStep", QStringLiteral("1800"));
    EditNetChALIAddrCODE = MakeEdit(p, "EditNetChALIAddrCODE", QStringLiteral("cn-shanghai"));
    EditNetChALIProductKey = MakeEdit(p, "EditNetChALIProductKey");
    const AliCredentialCaptions captions = AliCredentialCaptionsFor(ToByte(AliRegType::Automatic));
    lbl74 = MakeLabel(p, FieldText(captions.accessId), "lbl74");
    EditNetChALIAccessID = MakeEdit(p, "EditNetChALIAccessID", {}, true);
    lbl75 = MakeLabel(p, FieldText(captions.accessSecret), "lbl75");
    EditNetChALIAccessSecr = MakeEdit(p, "EditNetChALIAccessSecr", {}, true);
    EditNetChALIVer = MakeList(p, "EditNetChALIVer", {tr("基础版"), tr("高级版")}, 0);
    EditNetChALIKeepFlag = MakeList(p, "EditNetChALIKeepFlag", SessionFlagEntries(), 0);
    EditNetChALIQOS = MakeList(p, "EditNetChALIQOS", QosEntries(), 0);
    ComboBoxNetChALICom = MakeList(p, "ComboBoxNetChALICom", SerialPortEntries(), 0);
    EditNetChALIGetThem = MakeEdit(p, "EditNetChALIGetThem");
    EditNetChALISendThem = MakeEdit(p, "EditNetChALISendThem");
    LayOutBoundRows(p, AliRows(*this));
}

// The AccessKey ID is captured even while its row is hidden.
void TMainForm::CaptureAli(ALI& ali) const { CaptureRows(AliRows(*this), ali); }

void TMainForm::ShowAli(const ALI& ali)
{
    pnlNetChALI->show();
    // The registration kind first, and the credential rows it captions, then the rest.
    const BoundRows<ALI> rows = AliRows(*this);
    ShowRows(std::span(rows).first(1), ali);
    ApplyAliRegKind();
    ShowRows(std::span(rows).subspan(1), ali);
}

void TMainForm::ApplyAliRegKind()
{
    const int kind = ComboBoxNetChALIRegType->Position();
    if (kind < 0 || kind >= ComboBoxNetChALIRegType->count())
        return;  // no selection: the rows stay as they are
    // "一型一密" has no AccessKey ID row, and its label keeps the caption it had.
    const AliCredentialCaptions captions = AliCredentialCaptionsFor(static_cast<Byte>(kind));
    const bool idRow = !captions.accessId.empty();
    lbl74->setVisible(idRow);
    EditNetChALIAccessID->setVisible(idRow);
    if (idRow)
        lbl74->setText(FieldText(captions.accessId));
    lbl75->setText(FieldText(captions.accessSecret));
}

void TMainForm::ComboBoxNetChALIRegTypeChange() { ApplyAliRegKind(); }
