// The window's exchange with the device, as long as the window lives: the traffic log view, the
// reply router and the timer that gives up a document whose end never came; the verified write
// (the engine's, on a link over this session) and what the window says of it; the reply a
// command waits for; the
// watch for a lost port. It drives the rules of link/ and calls back into the window for the log,
// the pages and the verify box; the handlers read their controls and hand the rest to it.
#pragma once

#include "editor/session/session_link.h"
#include "editor/session/window_host.h"
#include "editor/widgets/traffic_view.h"
#include "link/busy_countdown.h"
#include "link/port_reconnect.h"
#include "link/reply_router.h"
#include "link/serial_component.h"
#include "model/model.h"
#include "provision/verified_write.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QPlainTextEdit;

class DeviceSession : public QObject {
    Q_OBJECT
public:
    static constexpr int kReadBackTickMs = 100;

    // Wired to the host's port and to the log widget at once, before any handler can run.
    DeviceSession(WindowHost& host, QPlainTextEdit* log, QObject* parent);

    TTrafficView& View() { return view_; }
    WindowHost& Host() const { return host_; }

    // The guard boxes shared by every send: busy, the warning (withWarning), port closed.
    SendGuardHooks GuardBoxes(bool withWarning) const;

    // A command line (CR LF included) goes out after its guard: a pending read-back ends.
    void SendCommand(const QByteArray& line);
    // The configuration's write command goes out after its guard, carrying what the model holds.
    // With the verify box checked the unit's IMEI is asked first and the write follows its
    // answer, so that the read-back can be tied to the unit.
    void SendWrite(const QByteArray& command);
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
    // The user's own open succeeded: its loss gets a box again, and losses count from here.
    void UserOpenedThePort()
    {
        reopenedByWatch_ = false;
        losses_ = 0;
        reconnects_ = 0;
    }
    // The verify box was unchecked: a pending read-back ends, with a note.
    void CancelReadBack();

    void SetReadBackPolicy(const ReadBackPolicy& policy);
    void SetReconnectTiming(std::chrono::milliseconds interval, std::chrono::milliseconds limit);

    // A tool asks for the configuration write of the pages, as the write button does.
    void RequestWrite() { emit WriteRequested(); }

    // ---- What the technician's tools need (tools/tool_wiring.h) ----
    // A query of the tool's own (the signal monitor's): written and logged like every send, but
    // no command of the user's: no countdown, no CommandSent, nothing pending ends.
    void SendPoll(const QByteArray& line);
    // A write is under way: waiting for its answer, the restart it started, or the read-back.
    bool WriteUnderWay() const { return write_.Running(); }
    // A document is arriving in pieces.
    bool HoldingDocument() const { return router_.Holding(); }
    // The next document the device sends goes to taker, not to the model and the pages; nullopt
    // when it never completed. Once only; CancelDivert takes it back.
    using DocumentTaker = std::function<void(const std::optional<std::string>& document)>;
    void DivertNextDocument(DocumentTaker taker) { divert_ = std::move(taker); }
    void CancelDivert() { divert_ = nullptr; }

    // For the status bar. A verified write waiting for the restart (and the seconds until the
    // read-back), or reading back (and the seconds it waits at most).
    struct ReadBackWait {
        bool restarting = false;
        int secondsLeft = 0;
    };
    std::optional<ReadBackWait> PendingReadBack() const;
    // The watch for a lost port: its name and the time it still watches; how often the port was
    // lost and opened again by the watch since the user opened it.
    bool WatchingForLostPort() const { return reconnect_.Watching(); }
    QString LostPortName() const { return lostPort_; }
    std::chrono::milliseconds WatchLeft() const { return reconnect_.Left(); }
    int Losses() const { return losses_; }
    int Reconnects() const { return reconnects_; }

signals:
    // RequestWrite: the window runs its write, guards and boxes included.
    void WriteRequested();
    // A command or the write went out (SendCommand, SendWrite).
    void CommandSent();
    // A manual send of the user's is about to pass its guard (the send button, a quick command,
    // a file): a timed send gives way to it.
    void ManualSendStarting();
    // The countdown of a send ran out (after the note of a command without reply).
    void SendCountdownEnded();
    // A reply of the device (a package that is no document), its bytes as received.
    void ReplyReceived(const QByteArray& reply);
    // A whole configuration document, its bytes as received (credentials and all).
    void DocumentReceived(const QByteArray& document);

private:
    void HandleOutcome(const ReplyOutcome& outcome);
    // Written, logged, and what arrives next answers it.
    void Transmit(const QByteArray& bytes);
    // The write asks the unit's IMEI before it writes.
    bool AskingImeiBefore() const { return link_.Current() == SessionLink::Mode::Asking && !writeSent_; }
    // After the restart: reading back, or the unit confirming its IMEI.
    bool ReadingBack() const;
    // Nothing more of the write is done or said.
    void EndWrite();
    void ShowResult(const VerifiedWriteResult& result);

    WindowHost& host_;
    TTrafficView view_;
    ReplyRouter router_;
    QTimer giveUp_;
    SessionLink link_;
    VerifiedWrite write_;
    Configuration written_;   // what the write carries
    bool writeSent_ = false;  // the write command went (after the IMEI, for a verified write)
    // A command or write went out at this time and waits for any reply until its send countdown
    // ends.
    std::optional<TYbCommDevice::Clock::time_point> awaitingReply_;
    PortReconnector reconnect_;
    DocumentTaker divert_;
    // A flapping port shows one box: the first loss of a port the user opened. Later losses
    // (of the port the watch opened again) go to the log and the status bar.
    bool reopenedByWatch_ = false;
    bool lossBoxOpen_ = false;
    QString lostPort_;
    int losses_ = 0;
    int reconnects_ = 0;
    bool packageContinues_ = false;  // the package being handled goes on from the one before
};

// After document was read: a grey note in the log for each channel entry of a kind the reader does
// not know, so that the technician sees why its page shows nothing of it.
void NoteUnreadEntries(WindowHost& host, std::string_view document);
