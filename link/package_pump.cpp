/*
 * Frames arriving bytes into packages and queues them for another thread. Receive and Poll drive
 * the framer and pass finished packages to Closed, which fills the outbox; HandOver signals and
 * Take empties it. The framer and timers belong to the pump's thread, while the mutex guards the
 * outbox, its flags and signalled_.
 */
#include "link/package_pump.h"

#include <utility>

PackagePump::PackagePump(qsizetype packageSize, std::chrono::milliseconds quiet, QObject* parent)
    : QObject(parent), framer_(packageSize, quiet), pollTimer_(this), batchTimer_(this)
{
    pollTimer_.setTimerType(Qt::PreciseTimer);
    pollTimer_.setSingleShot(true);
    batchTimer_.setSingleShot(true);
    connect(&pollTimer_, &QTimer::timeout, this, &PackagePump::Poll);
    connect(&batchTimer_, &QTimer::timeout, this, &PackagePump::HandOver);
}

void PackagePump::Receive(QByteArrayView data)
{
    if (data.isEmpty())
        return;
    const Clock::time_point now = Clock::now();
    lastData_ = now.time_since_epoch().count();
    received_ += quint64(data.size());
    for (QByteArray& full : framer_.append(data, now.time_since_epoch()))
        Closed(std::move(full), false);
    // Armed by the first bytes of a package; later bytes only move the deadline, which the poll
    // itself picks up, so a fast stream does not restart the timer on every read.
    if (framer_.busy() && !pollTimer_.isActive())
        pollTimer_.start(std::chrono::ceil<std::chrono::milliseconds>(*framer_.nextPoll() - now.time_since_epoch()));
}

void PackagePump::Reset()
{
    pollTimer_.stop();
    batchTimer_.stop();
    framer_.clear();
    sinceHandOver_.invalidate();
    lastData_ = 0;
    // Take may run on another thread, so only the shared part needs the lock.
    const std::lock_guard lock(mutex_);
    outbox_.clear();
    outboxFull_.clear();
    signalled_ = false;
}

std::deque<QByteArray> PackagePump::Take(std::vector<bool>* closedBySize)
{
    std::deque<QByteArray> taken;
    const std::lock_guard lock(mutex_);
    taken.swap(outbox_);
    if (closedBySize)
        closedBySize->swap(outboxFull_);
    outboxFull_.clear();
    signalled_ = false;
    return taken;
}

void PackagePump::Poll()
{
    if (beforePoll_)
        beforePoll_();  // may hand more bytes to Receive
    // Read after the drain, so that bytes it delivered are not later than this time.
    const PackageFramer::Time now = Clock::now().time_since_epoch();
    QByteArray package = framer_.poll(now);
    if (!package.isEmpty())
        Closed(std::move(package), true);
    // Rounded up so the timer does not fire early: 12.3 ms left becomes 13. The floor of 1 ms
    // keeps an overdue time from giving a zero or negative interval.
    if (const auto due = framer_.nextPoll())
        pollTimer_.start(
            std::max(std::chrono::milliseconds(1), std::chrono::ceil<std::chrono::milliseconds>(*due - now)));
    else
        pollTimer_.stop();
}

void PackagePump::Closed(QByteArray package, bool byPause)
{
    {
        const std::lock_guard lock(mutex_);
        outbox_.push_back(std::move(package));
        outboxFull_.push_back(!byPause);
    }
    // Without a hand-over since Reset, the full interval counts as passed and the first package
    // goes at once. If the last was 200 ms ago, a package closed by size waits 300 ms more.
    const auto since =
        std::chrono::milliseconds(sinceHandOver_.isValid() ? sinceHandOver_.elapsed() : kBatchInterval.count());
    if (byPause || since >= kBatchInterval)
        HandOver();
    else if (!batchTimer_.isActive())
        batchTimer_.start(kBatchInterval - since);
}

void PackagePump::HandOver()
{
    batchTimer_.stop();
    sinceHandOver_.start();
    bool raise = false;
    {
        const std::lock_guard lock(mutex_);
        // Decided under the lock but emitted after it, so a directly connected slot can call Take
        // without deadlock.
        raise = !signalled_ && !outbox_.empty();
        signalled_ = signalled_ || raise;
    }
    if (raise)
        emit Ready();
}
