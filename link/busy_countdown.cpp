/*
 * Paces sends with a shared tick counter. GuardSend refuses while BusyCountdown is nonzero and
 * starts it when a send may proceed; repeated BusyCountdownTick calls bring it down to zero, which
 * opens the guard again.
 */
#include "link/busy_countdown.h"

#include "link/link_state.h"

void StartSendCountdown()
{
    BusyCountdown = kSendBusyTicks;
    BusyStatusText = kStatusCommunicating;
}

void StartRestartCountdown()
{
    BusyCountdown = kRestartBusyTicks;
    BusyStatusText = kStatusRestarting;
}

std::optional<std::string> BusyCountdownTick()
{
    if (BusyCountdown <= 0)
        return std::nullopt;
    // Built before the decrement, with integer halving: 10 gives 5S, 9 and 8 give 4S, 1 gives 0S.
    std::string label = BusyStatusText + std::to_string(BusyCountdown / 2) + "S";
    --BusyCountdown;
    return label;
}

SendGuardResult GuardSend(const SendGuardHooks& hooks)
{
    if (BusyCountdown != 0) {
        if (hooks.showBusy)
            hooks.showBusy();
        return SendGuardResult::Busy;
    }
    if (hooks.confirmWarning && !hooks.confirmWarning())
        return SendGuardResult::Cancelled;
    // An unset portActive counts as a closed port, whereas an unset confirmWarning or prepare
    // passes.
    if (!hooks.portActive || !hooks.portActive()) {
        if (hooks.showPortClosed)
            hooks.showPortClosed();
        return SendGuardResult::PortClosed;
    }
    if (hooks.prepare && !hooks.prepare())
        return SendGuardResult::NotPrepared;
    StartSendCountdown();
    return SendGuardResult::Proceed;
}
