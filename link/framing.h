// Framing of received bytes into packages that end on a pause in the data. Pure: the caller
// feeds bytes and poll ticks with the time they happen, so the decision is tested without a
// port or a real clock.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

class PackageFramer {
public:
    // quietMs: the pause that ends a package; maxSize: the largest package.
    PackageFramer(qsizetype maxSize, qint64 quietMs);

    // Adds bytes received at time now (ms, any monotonic origin). A package that reaches
    // maxSize is closed at once and the next one begins, so nothing is ever dropped; those
    // closed packages are returned.
    QList<QByteArray> append(QByteArrayView data, qint64 now);

    // A poll at time now: when no byte came for quietMs, closes the open package and returns
    // it; otherwise returns an empty array.
    QByteArray poll(qint64 now);

    // When the next poll is due: the moment the open package has been quiet for quietMs.
    // Nothing while no package is open.
    std::optional<qint64> nextPoll() const;

    bool busy() const { return !current_.isEmpty(); }
    void clear() { current_.clear(); }

private:
    qsizetype maxSize_;
    qint64 quietMs_;
    QByteArray current_;
    qint64 lastArrival_ = 0;
};
