#include "link/framing.h"

PackageFramer::PackageFramer(qsizetype maxSize, qint64 quietMs)
    : maxSize_(maxSize > 0 ? maxSize : 1), quietMs_(quietMs)
{
}

QList<QByteArray> PackageFramer::append(QByteArrayView data, qint64 now)
{
    QList<QByteArray> full;
    if (data.isEmpty())
        return full;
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

QByteArray PackageFramer::poll(qint64 now)
{
    QByteArray done;
    if (busy() && now - lastArrival_ >= quietMs_)
        done.swap(current_);
    return done;
}

std::optional<qint64> PackageFramer::nextPoll() const
{
    if (!busy())
        return std::nullopt;
    return lastArrival_ + quietMs_;
}
