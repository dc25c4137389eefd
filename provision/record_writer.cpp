// The records' worker. It runs on one thread that lives as long as the process and is never
// ended: a thread that ends frees the per-thread state Qt keeps for it (the PCRE2 JIT stack of
// the regular expressions the PostgreSQL driver runs), and with the MinGW runtime that freeing
// crashes the ending thread and leaves the process hanging. Each writer has its store and spool
// on that thread and closes them there; the thread itself goes with the process.
#include "provision/records.h"

#include "link/text_codec.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace {

constexpr std::chrono::milliseconds kRetryEvery{5000};

QThread* RecordsThread()
{
    // Made once, started once, never ended nor destroyed (see above).
    static QThread* const thread = [] {
        auto* t = new QThread;
        t->setObjectName(QStringLiteral("kx9-records"));
        t->start();
        return t;
    }();
    return thread;
}

}  // namespace

struct RecordWriter::Worker {
    QObject* inThread = nullptr;  // lives on the records thread: requests are queued to it
    QTimer* retry = nullptr;      // on the records thread: delivers what waits in the spool
    RecordsLocation where;
    std::string spoolPath;
    std::unique_ptr<RecordStore> store;  // made, used and destroyed on the records thread
    std::unique_ptr<RecordSpool> spool;
    std::atomic<std::size_t> waiting{0};
    std::vector<std::pair<QPointer<QObject>, SpoolChanged>> watchers;  // used on the records thread
    std::chrono::steady_clock::time_point lastTry{};                   // of a delivery
    std::chrono::steady_clock::time_point lastOpen{};                  // of the store, while unreached
    mutable std::mutex mutex;
    std::string refusal;  // under mutex
    std::atomic<bool> unreached{false};

    void SetRefusal(std::string text)
    {
        std::lock_guard lock(mutex);
        refusal = std::move(text);
    }

    // On the records thread: the store, opened now when the start found it away; not tried more
    // often than the retry tries unless now.
    bool EnsureStore(std::string& error, bool now = false)
    {
        if (store)
            return true;
        const auto at = std::chrono::steady_clock::now();
        if (!now && at - lastOpen < std::chrono::milliseconds(retry->interval())) {
            error = where.Display() + ": the database did not answer";
            return false;
        }
        lastOpen = at;
        StoreTrouble trouble = StoreTrouble::None;
        store = RecordStore::Open(where, true, error, &trouble);
        unreached = !store;
        SetRefusal(trouble == StoreTrouble::Refused ? error : std::string());
        return store != nullptr;
    }

    // Runs f on the records thread, after the requests before it.
    template <class F>
    void Post(F f, Qt::ConnectionType type = Qt::QueuedConnection)
    {
        QMetaObject::invokeMethod(inThread, std::move(f), type);
    }

    // On the records thread: the number waiting now, told to the watchers when it changed; the
    // retry runs while records wait.
    void Count()
    {
        std::size_t now = 0;
        if (spool) {
            std::string error;
            now = spool->Pending(error).value_or(waiting.load());
        }
        const std::size_t before = waiting.exchange(now);
        if (now > 0 && !retry->isActive())
            retry->start();
        if (now == 0)
            retry->stop();
        if (now == before)
            return;
        for (auto& watcher : watchers) {
            if (!watcher.first)
                continue;
            const SpoolChanged changed = watcher.second;
            QMetaObject::invokeMethod(
                watcher.first.data(), [changed, now] { changed(now); }, Qt::QueuedConnection);
        }
    }

    void Deliver()
    {
        if (!spool)
            return;
        lastTry = std::chrono::steady_clock::now();
        std::string error;
        if (EnsureStore(error, true)) {
            spool->Deliver(*store, error);
            std::string countError;
            const bool left = spool->Pending(countError).value_or(1) > 0;
            SetRefusal(left && store->LastTrouble() == StoreTrouble::Refused ? error : std::string());
        }
        Count();
    }

    // On the records thread. While records wait, a new one goes behind them, so that the store
    // gets them in order; the retry delivers them.
    RecordOutcome Store(const UnitRecord& r, std::string& error)
    {
        const bool queued = waiting.load() > 0;
        if (!queued && EnsureStore(error) && store->Store(r, error))
            return RecordOutcome::Stored;
        if (!queued && store)
            SetRefusal(store->LastTrouble() == StoreTrouble::Refused ? error : std::string());
        if (queued) {
            const std::string refused = Refusal();
            error = refused.empty() ? where.Display() + ": earlier records still wait in the spool" : refused;
        }
        std::string spoolError;
        if (!spool)
            spool = RecordSpool::Open(spoolPath, where.Display(), true, spoolError);
        if (!spool || !spool->Append(r, spoolError)) {
            error += "; the spool " + spoolPath + " cannot take it either: " + spoolError;
            return RecordOutcome::Failed;
        }
        // The database may be back already; a store that is still away is not asked more often
        // than the retry asks it.
        if (queued && std::chrono::steady_clock::now() - lastTry >= std::chrono::milliseconds(retry->interval()))
            Deliver();
        else
            Count();
        if (waiting.load() == 0)
            return RecordOutcome::Stored;
        return Refusal().empty() ? RecordOutcome::Spooled : RecordOutcome::Refused;
    }

    std::string Refusal() const
    {
        std::lock_guard lock(mutex);
        return refusal;
    }
};

RecordWriter::RecordWriter() : worker_(std::make_unique<Worker>())
{
    worker_->inThread = new QObject;
    worker_->inThread->moveToThread(RecordsThread());
    Worker* w = worker_.get();
    w->Post(
        [w] {
            w->retry = new QTimer(w->inThread);
            w->retry->setInterval(kRetryEvery);
            QObject::connect(w->retry, &QTimer::timeout, w->inThread, [w] { w->Deliver(); });
        },
        Qt::BlockingQueuedConnection);
}

RecordWriter::~RecordWriter()
{
    // Every request given so far runs before the store and the spool close on their thread.
    Worker* w = worker_.get();
    w->Post(
        [w] {
            // A last try for what waits; what the store still does not take waits for the next start.
            if (w->waiting.load() > 0)
                w->Deliver();
            w->store.reset();
            w->spool.reset();
            delete w->inThread;  // and the retry timer with it
        },
        Qt::BlockingQueuedConnection);
}

std::unique_ptr<RecordWriter> RecordWriter::Open(const RecordsLocation& where, std::string& error,
                                                 bool spoolIfUnreachable, bool* unreachable)
{
    std::unique_ptr<RecordWriter> writer(new RecordWriter);
    Worker* w = writer->worker_.get();
    w->where = where;
    w->spoolPath = SpoolPathFor(where);
    bool away = false;
    w->Post(
        [w, &where, &error, &away, spoolIfUnreachable] {
            StoreTrouble trouble = StoreTrouble::None;
            w->lastOpen = std::chrono::steady_clock::now();
            w->store = RecordStore::Open(where, true, error, &trouble);
            away = trouble == StoreTrouble::Unreachable;
            if (!w->store && !(away && spoolIfUnreachable))
                return;
            w->unreached = !w->store;
            // Records left in the spool by an earlier run go first (the spool opened to be
            // emptied, so not read-only); without the store, every record goes to it.
            std::string spoolError;
            if (!w->store || QFileInfo::exists(FromUtf8(w->spoolPath)))
                w->spool = RecordSpool::Open(w->spoolPath, where.Display(), true, spoolError);
            if (!w->store && !w->spool) {
                error += "; the spool " + w->spoolPath + " cannot be opened either: " + spoolError;
                return;
            }
            if (w->spool) {
                w->waiting = w->spool->Pending(spoolError).value_or(0);
                if (w->store)
                    w->Deliver();
                else
                    w->Count();
            }
        },
        Qt::BlockingQueuedConnection);
    if (unreachable)
        *unreachable = away;
    if (!w->store && !w->spool)
        return nullptr;
    if (!w->store)
        error.clear();
    return writer;
}

void RecordWriter::Store(UnitRecord r, QObject* context, Stored done)
{
    Worker* w = worker_.get();
    w->Post([w, r = std::move(r), context = QPointer<QObject>(context), done = std::move(done)] {
        std::string error;
        const RecordOutcome outcome = w->Store(r, error);
        if (context)
            QMetaObject::invokeMethod(
                context.data(), [done, outcome, error] { done(outcome, error); }, Qt::QueuedConnection);
    });
}

void RecordWriter::Last(std::string imei, QObject* context, Found done)
{
    Worker* w = worker_.get();
    w->Post([w, imei = std::move(imei), context = QPointer<QObject>(context), done = std::move(done)] {
        std::string error;
        std::optional<UnitRecord> last;
        if (w->EnsureStore(error))
            last = w->store->Last(imei, error);
        if (context)
            QMetaObject::invokeMethod(
                context.data(), [done, last, error] { done(last, error); }, Qt::QueuedConnection);
    });
}

void RecordWriter::List(RecordFilter filter, QObject* context, Listed done)
{
    Worker* w = worker_.get();
    w->Post([w, filter = std::move(filter), context = QPointer<QObject>(context), done = std::move(done)] {
        std::string error;
        std::optional<std::vector<UnitRecord>> list;
        if (w->EnsureStore(error))
            list = w->store->List(filter, error);
        if (context)
            QMetaObject::invokeMethod(
                context.data(), [done, list = std::move(list), error] { done(list, error); }, Qt::QueuedConnection);
    });
}

void RecordWriter::WatchSpool(QObject* context, SpoolChanged changed)
{
    Worker* w = worker_.get();
    w->Post([w, context = QPointer<QObject>(context), changed = std::move(changed)] {
        w->watchers.emplace_back(context, changed);
    });
}

void RecordWriter::Claim(UnitClaim c, QObject* context, Claimed done)
{
    Worker* w = worker_.get();
    w->Post([w, c = std::move(c), context = QPointer<QObject>(context), done = std::move(done)] {
        std::string error;
        UnitClaim holder;
        ClaimOutcome outcome = ClaimOutcome::Unchecked;
        if (w->EnsureStore(error))
            outcome = w->store->Claim(c, holder, error);
        else if (!w->Refusal().empty())
            outcome = ClaimOutcome::Refused;
        if (context)
            QMetaObject::invokeMethod(
                context.data(), [done, outcome, holder, error] { done(outcome, holder, error); }, Qt::QueuedConnection);
    });
}

void RecordWriter::Release(std::string imei, std::string token)
{
    Worker* w = worker_.get();
    w->Post([w, imei = std::move(imei), token = std::move(token)] {
        // A claim that cannot be given back now goes stale, and is taken over then.
        std::string error;
        if (w->store)
            w->store->Release(imei, token, error);
    });
}

std::string RecordWriter::Refusal() const { return worker_->Refusal(); }

bool RecordWriter::Unreached() const { return worker_->unreached.load(); }

const std::string& RecordWriter::SpoolPath() const { return worker_->spoolPath; }

std::size_t RecordWriter::Waiting() const { return worker_->waiting.load(); }

void RecordWriter::SetRetryInterval(std::chrono::milliseconds interval)
{
    Worker* w = worker_.get();
    w->Post([w, interval] { w->retry->setInterval(int(interval.count())); });
}
