/*
 * Carries each request for figures to a worker object on a thread of its own and posts the answer
 * back to the asker's thread. The store and its change notices are handled on that thread, and
 * busy_ lets one request in at a time. WatchChanges comes before the first Refresh because the
 * watching begins where the store is opened.
 */
#include "station/line_figures_source.h"

#include "provision/records.h"

#include <QMetaObject>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QThread>

LineFiguresSource::LineFiguresSource(RecordsLocation where)
    : where_(std::move(where)), thread_(std::make_unique<QThread>()), worker_(std::make_unique<QObject>())
{
    thread_->setObjectName(QStringLiteral("kx9-line-figures"));
    worker_->moveToThread(thread_.get());
    thread_->start();
}

LineFiguresSource::~LineFiguresSource()
{
    // The connection goes on the thread that made it.
    QMetaObject::invokeMethod(
        worker_.get(), [this] { store_.reset(); }, Qt::BlockingQueuedConnection);
    // The blocking call above ran behind any refresh already queued, so the loop has no work left
    // when it is told to end.
    thread_->quit();
    thread_->wait();
    worker_.reset();
}

void LineFiguresSource::WatchChanges(QObject* context, std::function<void()> changed)
{
    changedContext_ = context;
    changed_ = std::move(changed);
}

void LineFiguresSource::Listen()
{
    std::string error;
    store_->Query(
        [this](QSqlDatabase& db, std::string&) {
            QSqlDriver* driver = db.driver();
            // A driver that already has the subscription is not connected again, or one notice
            // would run changed_ twice.
            if (driver->subscribedToNotifications().contains(QLatin1String(kRecordsTable)) ||
                !driver->subscribeToNotification(QLatin1String(kRecordsTable)))
                return true;  // without it the regular refresh still comes
            QObject::connect(driver, &QSqlDriver::notification, worker_.get(), [this] {
                QMetaObject::invokeMethod(changedContext_, [changed = changed_] { changed(); });
            });
            return true;
        },
        error);
}

bool LineFiguresSource::Refresh(FiguresQuery query, QObject* context, Done done)
{
    // Setting and testing the flag in one step means a refused call has queued nothing.
    if (busy_.exchange(true))
        return false;
    QMetaObject::invokeMethod(worker_.get(), [this, query = std::move(query), context, done = std::move(done)] {
        std::string error;
        std::optional<LineFigures> figures;
        if (!store_) {
            store_ = RecordStore::Open(where_, false, error);
            if (store_ && where_.postgres && changed_)
                Listen();
        }
        if (store_) {
            figures = ComputeLineFigures(*store_, query, error);
            if (!figures)
                store_.reset();  // opened afresh next time
        }
        // Cleared before the answer is posted, so done can itself ask for the next refresh.
        busy_ = false;
        // A context that goes drops what was posted to it.
        QMetaObject::invokeMethod(context, [figures = std::move(figures), error, done] { done(figures, error); });
    });
    return true;
}
