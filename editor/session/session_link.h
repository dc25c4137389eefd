// The verified write's line in the window: the port the window shows, with the window's own
// timing. The device session sends through it and tells it what came back; an answer is awaited
// until the send countdown ends, the restart until its countdown ends (and the policy's wait has
// passed), and a port that is gone meanwhile holds the read-back until it comes back or the
// policy's time is up.
#pragma once

#include "provision/read_back_policy.h"
#include "provision/write_link.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

class SessionLink : public QObject, public WriteLink {
public:
    using Clock = ReadBackSchedule::Clock;

    // What the link needs of the session.
    struct Line {
        // Written and logged; ownCountdown: the bytes start a send countdown of their own;
        // awaitsReply: a command the note of a silent device is about.
        std::function<void(const QByteArray& bytes, bool ownCountdown, bool awaitsReply)> send;
        std::function<bool()> open;
        std::function<Clock::time_point()> lastData;
        std::function<bool()> holding;  // a document is arriving in pieces
    };
    enum class Mode { Idle, Asking, AwaitingOk, Pausing, Reading };

    SessionLink(Line line, int tickMs, QObject* parent = nullptr);

    // The time-outs are the window's send countdown; only Expect::Ok is a write's.
    void Exchange(const QByteArray& command, Expect expect, std::chrono::milliseconds timeout, Done done) override;
    void ReadBack(const QByteArray& command, const ReadBackPolicy& policy, Done done) override;
    void Ask(const QByteArray& command, Accept accept, std::chrono::milliseconds timeout, Done done) override;
    void Pause(std::chrono::milliseconds wait, Done done) override;

    // A write begins: its first command goes under the countdown its guard started.
    void Begin() { first_ = true; }
    // Whatever was awaited ends without a callback.
    void Cancel();
    Mode Current() const { return mode_; }

    // What the session saw.
    void ReplyReceived(std::string_view reply);
    void OkReceived();
    void DocumentReceived(std::string_view document);
    void SendCountdownEnded();
    void RestartEnded();

    // For a display: the restart (and the time until the read-back), or the read-back (and the
    // time it may still ask).
    struct Pending {
        bool restarting = false;
        Clock::duration left{};
    };
    std::optional<Pending> PendingReadBack(Clock::time_point now) const;

private:
    void Start(Mode mode, Done done);
    void Send(const QByteArray& bytes, bool awaitsReply);
    void Tick();
    void Finish(Result result);

    Line line_;
    Mode mode_ = Mode::Idle;
    Done done_;
    Accept accept_;
    bool first_ = true;
    QByteArray repeated_;
    ReadBackSchedule schedule_;
    QTimer tick_;
    QTimer pause_;
    Clock::time_point pauseEnd_{};
    bool restartEnded_ = false;
};
