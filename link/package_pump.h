// Received bytes framed into packages on the thread where they arrive, and the packages handed to
// the serial component's thread. A package that a pause closed is handed over at once, so it
// still comes right after its 50 ms of quiet; packages that their size closed (a flood) are
// gathered and handed over together at most every kBatchInterval, so that a flood wakes the
// component's thread a few times a second instead of on every read.
#pragma once

#include "link/framing.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

class PackagePump : public QObject {
    Q_OBJECT
public:
    using Clock = std::chrono::steady_clock;
    // Twice a second: a flood scrolls the log by in steps a reader can follow, at a small cost.
    static constexpr std::chrono::milliseconds kBatchInterval{500};

    PackagePump(qsizetype packageSize, std::chrono::milliseconds quiet, QObject* parent = nullptr);

    // On this object's thread: bytes that arrived now.
    void Receive(QByteArrayView data);
    // On this object's thread: drops the open package and the packages not yet taken.
    void Reset();
    // Runs on this object's thread right before the open package is looked at after its quiet
    // time: the reader takes what the system already holds, so that a late read notification
    // does not look like a pause.
    void SetBeforePoll(std::function<void()> drain) { beforePoll_ = std::move(drain); }

    // Any thread: the packages closed so far, oldest first; closedBySize, when given, says of
    // each whether it reached the package size (the data goes on in the next without a pause).
    std::deque<QByteArray> Take(std::vector<bool>* closedBySize = nullptr);
    // Any thread: when the last bytes arrived (the epoch before any since the last Reset), and
    // every byte received since this pump was made.
    Clock::time_point LastData() const { return Clock::time_point(Clock::duration(lastData_.load())); }
    quint64 BytesReceived() const { return received_.load(); }

signals:
    // Packages wait to be taken. Raised once until Take() is called; connect it queued.
    void Ready();

private:
    void Poll();
    void Closed(QByteArray package, bool byPause);
    void HandOver();

    PackageFramer framer_;
    // Children, so that they follow the pump to the thread it is moved to.
    QTimer pollTimer_;   // due when the open package has been quiet long enough
    QTimer batchTimer_;  // due when packages closed by their size may be handed over
    QElapsedTimer sinceHandOver_;
    std::function<void()> beforePoll_;
    std::atomic<Clock::rep> lastData_{0};
    std::atomic<quint64> received_{0};

    std::mutex mutex_;
    std::deque<QByteArray> outbox_;
    std::vector<bool> outboxFull_;
    bool signalled_ = false;
};
