#include "provision/slow_work.h"

#include <QThreadPool>

QThreadPool& SlowWork()
{
    // Made once and never destroyed: it may still be at work while the program ends.
    static QThreadPool* const pool = [] {
        auto* p = new QThreadPool;
        p->setObjectName(QStringLiteral("kx9-slow-work"));
        return p;
    }();
    return *pool;
}
