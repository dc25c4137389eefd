/*
 * Takes the data of a manual send from the send box or from a caller's callback, passes it through
 * the send guard and transmits it. SendManually runs the caller's prepare as a hook of GuardSend
 * and hands the result to TransmitManual, which can also be called alone and then goes through no
 * guard.
 */
#include "editor/session/manual_send.h"

#include "editor/session/device_session.h"
#include "editor/widgets/prompter.h"
#include "link/busy_countdown.h"
#include "link/hex_rules.h"
#include "link/link_state.h"
#include "link/serial_component.h"
#include "link/text_codec.h"

std::optional<std::string> SendBoxBytes(const WindowHost& host)
{
    // The box's lines joined by CR LF; nothing appended.
    std::string data = ToModelLines(host.SendBoxText());
    if (!host.SendBoxHex())
        return data;
    HexPairResult hex = HexPairsToBytes(data);
    if (!hex.ok()) {
        ErrorBox(FromUtf8(HexPairErrorMessage(*hex.error)));
        return std::nullopt;
    }
    return std::move(hex.bytes);
}

std::optional<QByteArray> SendManually(DeviceSession& session,
                                       const std::function<std::optional<std::string>()>& prepare)
{
    emit session.ManualSendStarting();
    std::string data;
    SendGuardHooks hooks = session.GuardBoxes(false);
    // Fills data by reference, so data has to outlive the GuardSend call; false turns prepare's
    // nullopt into a refusal.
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
    TransmitManual(session, bytes);
    return bytes;
}

void TransmitManual(DeviceSession& session, const QByteArray& data)
{
    // Empty data skips the port but still reaches the counter, as 0, and the log.
    if (!data.isEmpty())
        session.Host().Port().Write(data);
    AddToCounter(TxByteCount, static_cast<std::size_t>(data.size()));
    session.Host().LogTransmit(data);
}
