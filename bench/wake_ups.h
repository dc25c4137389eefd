// How often the thread that calls it first is woken: turns of its event loop that slept (over
// 0.2 ms) before something came. Context switches would count every brief wait for a lock as
// well, and turns of the loop the events that follow one another.
#pragma once

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QObject>

inline long EventLoopWakeUps()
{
    static long wakeUps = 0;
    static QElapsedTimer asleep;
    static const bool counting = [] {
        QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance();
        QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, [] { asleep.start(); });
        QObject::connect(loop, &QAbstractEventDispatcher::awake, [] {
            if (asleep.isValid() && asleep.nsecsElapsed() > 200'000)
                ++wakeUps;
            asleep.invalidate();
        });
        return true;
    }();
    (void)counting;
    return wakeUps;
}
