#include "editor/session/manual_send.h"

#include "editor/session/device_session.h"
#include "editor/main_window.h"
#include "editor/widgets/memo.h"
#include "editor/widgets/prompter.h"
#include "link/busy_countdown.h"
#include "link/hex_rules.h"
#include "link/link_state.h"
#include "link/serial_component.h"
#include "link/text_codec.h"

#include <QCheckBox>
#include <QPlainTextEdit>

std::optional<std::string> SendBoxBytes(const TMainForm& form)
{
    // The box's lines joined by CR LF; nothing appended.
    std::string data = ToModelLines(MemoText(form.redt2));
    if (!form.CheckBoxTxHex->isChecked())
        return data;
    HexPairResult hex = HexPairsToBytes(data);
    if (!hex.ok()) {
        ErrorBox(FromUtf8(HexPairErrorMessage(*hex.error)));
        return std::nullopt;
    }
    return std::move(hex.bytes);
}

std::optional<QByteArray> SendManually(TMainForm& form, const std::function<std::optional<std::string>()>& prepare)
{
    std::string data;
    SendGuardHooks hooks = form.deviceSession->GuardBoxes(false);
    hooks.prepare = [&] {
        std::optional<std::string> prepared = prepare();
        if (!prepared)
            return false;
        data = std::move(*prepared);
        return true;
    };
    if (GuardSend(hooks) != SendGuardResult::Proceed)
        return std::nullopt;
    const QByteArray bytes = ToByteArray(data);
    TransmitManual(form, bytes);
    return bytes;
}

void TransmitManual(TMainForm& form, const QByteArray& data)
{
    if (!data.isEmpty())
        form.YbCommDevice1->Write(data);
    form.deviceSession->DataSent();
    AddToCounter(TxByteCount, static_cast<std::size_t>(data.size()));
    form.LogTransmit(data);
}
