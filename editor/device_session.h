// The window's exchange with the device, as long as the window lives: the traffic log view, the
// reply router and the timer that gives up a document whose end never came; what follows a write
// (its answer, the restart, the read-back and its verdict); the reply a command waits for; the
// watch for a lost port. It drives the rules of link/ and calls back into the window for the log,
// the pages and the verify box; the handlers read their controls and hand the rest to it.
#pragma once

#include "editor/traffic_view.h"
#include "link/busy_countdown.h"
#include "link/port_reconnect.h"
#include "link/reply_router.h"
#include "link/serial_component.h"
#include "link/write_check.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

class TMainForm;

class DeviceSession : public QObject {
public:
    static constexpr int kReadBackTickMs = 100;

    // Wired to the form's serial component and log at once, before any handler can run.
    explicit DeviceSession(TMainForm* form);

    TTrafficView& View() { return view_; }

    // The guard boxes shared by every send: busy, the warning (withWarning), port closed.
    SendGuardHooks GuardBoxes(bool withWarning) const;

    // A command line (CR LF included) goes out after its guard: a pending read-back ends.
    void SendCommand(const QByteArray& line);
    // The configuration's write command goes out after its guard, carrying what the model holds.
    void SendWrite(const QByteArray& command);
    // Bytes of the user's went out (the send box): what comes next answers them.
    void DataSent() { router_.CommandSent(); }
    // A package the serial component handed over.
    void PackageReceived(std::string_view package);
    // The busy label went away: the countdown of a send, or of the restart after an "OK", ran out.
    // status is the busy text the countdown showed.
    void BusyCountdownEnded(const std::string& status);

    // The port closed: a document held for joining will not complete. Its pieces were counted,
    // so they are logged before they go.
    void Forget();
    // The user stopped what was pending: the read-back, the watch for a lost port.
    void UserTookThePort();
    // The port was opened by hand: no more watching for a lost one.
    void StopWatchingForLostPort() { reconnect_.Stop(); }
    // The verify box was unchecked: a pending read-back ends, with a note.
    void CancelReadBack();

    void SetReadBackTiming(std::chrono::milliseconds poll, std::chrono::milliseconds limit);
    void SetReconnectTiming(std::chrono::milliseconds interval, std::chrono::milliseconds limit);

private:
    void HandleOutcome(const ReplyOutcome& outcome);
    void SendReadBack();
    void ReadBackTick();
    void FinishReadBack(const std::string& document);

    TMainForm* form_;
    TTrafficView view_;
    ReplyRouter router_;
    QTimer giveUp_;
    WriteCheck check_;
    QTimer readBackTick_;
    // A command or write went out at this time and waits for any reply until its send countdown
    // ends.
    std::optional<TYbCommDevice::Clock::time_point> awaitingReply_;
    PortReconnector reconnect_;
};
