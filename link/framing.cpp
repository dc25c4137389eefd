/*
 * Collects bytes in current_ and releases them as packages, either from append when the size limit
 * is met or from poll after a pause measured from lastArrival_.
 */
#include "link/framing.h"

// At least 1: with 0, append would take nothing and loop forever.
PackageFramer::PackageFramer(qsizetype maxSize, Time quiet) : maxSize_(maxSize > 0 ? maxSize : 1), quiet_(quiet) {}

QList<QByteArray> PackageFramer::append(QByteArrayView data, Time now)
{
    QList<QByteArray> full;
    if (data.isEmpty())
        return full;
    // Not reached for empty data, which leaves the pause running.
    lastArrival_ = now;
    while (!data.isEmpty()) {
        const qsizetype take = qMin(maxSize_ - current_.size(), data.size());
        current_.append(data.first(take));
        data = data.sliced(take);
        if (current_.size() == maxSize_) {
            full.append(current_);
            current_.clear();
        }
    }
    return full;
}

QByteArray PackageFramer::poll(Time now)
{
    QByteArray done;
    if (busy() && now - lastArrival_ >= quiet_)
        done.swap(current_);
    return done;
}

std::optional<PackageFramer::Time> PackageFramer::nextPoll() const
{
    if (!busy())
        return std::nullopt;
    return lastArrival_ + quiet_;
}
