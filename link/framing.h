// Framing of received bytes into packages that end on a pause in the data. Pure: the caller
// feeds bytes and poll ticks with the time they happen, so the decision is tested without a
// port or a real clock.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <chrono>
#include <optional>

class PackageFramer {
public:
    // Any monotonic origin. Nanoseconds: a whole-millisecond clock would close a package after
    // 49.x ms of quiet, as both ends of the pause are cut down to the millisecond.
    using Time = std::chrono::nanoseconds;

    // quiet: the pause that ends a package; maxSize: the largest package.
    PackageFramer(qsizetype maxSize, Time quiet);

    // Adds bytes received at time now. A package that reaches maxSize is closed at once and the
    // next one begins, so nothing is ever dropped; those closed packages are returned.
    QList<QByteArray> append(QByteArrayView data, Time now);

    // A poll at time now: when no byte came for the quiet time, closes the open package and
    // returns it; otherwise returns an empty array.
    QByteArray poll(Time now);

    // When the next poll is due: the moment the open package has been quiet long enough.
    // Nothing while no package is open.
    std::optional<Time> nextPoll() const;

    bool busy() const { return !current_.isEmpty(); }
    void clear() { current_.clear(); }

private:
    qsizetype maxSize_;
    Time quiet_;
    QByteArray current_;
    Time lastArrival_{0};
};
