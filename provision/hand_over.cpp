/*
 * Delivers finished attempts to a folder or a URL through an SQLite spool, one at a time and
 * oldest first. Give renders the record on the caller's thread and queues it to the worker's
 * thread, where Add stores it and Pump sends the oldest row. Delivered deletes that row and queues
 * the next Pump, while Again starts a timer that calls Pump after a growing pause. The database
 * connection, the network objects and the timer belong to the worker's thread, so other threads
 * reach them only through calls queued on the context object. Callers share just the atomics and
 * the problem text, which has a mutex.
 */
#include "provision/hand_over.h"

#include "link/text_codec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QMutex>
#ifdef KX9_HAVE_NETWORK
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#else
// The worker has pointers to these types in either build; without the network module the
// declarations are enough, as the code that uses them is left out.
class QNetworkAccessManager;
class QNetworkReply;
#endif
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

constexpr const char* kTable = "kx9_hand_over";

// Folds the driver's message into one line and never returns an empty text, so a failure always
// has something to show.
std::string SqlError(const QSqlError& e)
{
    const std::string text = ToUtf8(e.text().simplified());
    return text.empty() ? "unknown database error" : text;
}

}  // namespace

QByteArray HandOverJson(const UnitRecord& r)
{
    QJsonObject o;
    o.insert(QStringLiteral("schema"), FromUtf8(kHandOverSchema));
    // The values run parallel to RecordColumns, index by index. An empty value becomes null rather
    // than an empty string, and the duration goes in as a number taken from the record itself.
    const std::vector<std::string> values = RecordValues(r);
    for (std::size_t i = 0; i < RecordColumns().size(); ++i) {
        const QString name = FromUtf8(RecordColumns()[i]);
        if (RecordColumns()[i] == "duration_ms")
            o.insert(name, qint64(r.durationMs));
        else
            o.insert(name, values[i].empty() ? QJsonValue(QJsonValue::Null) : QJsonValue(FromUtf8(values[i])));
    }
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QString HandOverFileName(const UnitRecord& r)
{
    QString time = FromUtf8(r.started);
    // Turns 2025-01-31T08:15:02.125Z into 20250131T081502.125Z; a colon is not allowed in Windows
    // file names.
    time.remove(u'-').remove(u':');
    QString attempt;
    // Only letters, digits and hyphens are kept, so a slash or a dot in the attempt cannot lead
    // the file to another folder or change its ending.
    for (const QChar c : FromUtf8(r.attempt))
        if (c.isLetterOrNumber() || c == u'-')
            attempt += c;
    return time + u'_' + attempt + QStringLiteral(".json");
}

// This text is also the key under which rows lie in the spool. If its form changes, rows stored
// under the old text are no longer picked up.
std::string HandOverTarget::Display() const
{
    return IsUrl() ? ToUtf8(url.toDisplayString(QUrl::RemoveUserInfo)) : ToUtf8(QDir::toNativeSeparators(folder));
}

bool HandOverByUrl()
{
#ifdef KX9_HAVE_NETWORK
    return true;
#else
    return false;
#endif
}

std::optional<HandOverTarget> ParseHandOverTarget(std::string_view text, std::string& error)
{
    const QString s = FromUtf8(text).trimmed();
    HandOverTarget target;
    if (s.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
        s.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive)) {
        const QUrl url(s, QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty()) {
            error = "not a URL: " + std::string(text);
            return std::nullopt;
        }
        if (!HandOverByUrl()) {
            error = "this build hands over to a folder only (its Qt has no network module)";
            return std::nullopt;
        }
        if (!url.userInfo().isEmpty()) {
            error = "a hand-over URL carries no user or password (it would be kept in the spool as it is)";
            return std::nullopt;
        }
        target.url = url;
        return target;
    }
    if (s.isEmpty() || !QFileInfo(s).isDir()) {
        error = "no such folder: " + std::string(text) + " (a hand-over is a folder that exists, or an http:// URL)";
        return std::nullopt;
    }
    // Kept as an absolute path, so a later change of the working directory does not move the
    // target.
    target.folder = QFileInfo(s).absoluteFilePath();
    return target;
}

// --- the worker ---------------------------------------------------------------------------------

struct HandOver::Worker {
    HandOver* owner = nullptr;
    QThread thread;
    // Has no parent, since an object with one cannot be moved to another thread.
    QObject* context = nullptr;  // lives on thread
    QString connection;
    QNetworkAccessManager* network = nullptr;
    QTimer* retry = nullptr;
    // Not null while a POST is on its way; Pump starts nothing else until then.
    QNetworkReply* reply = nullptr;
    // The pause before the next try, its starting value and its ceiling; touched only on the
    // worker's thread once that runs.
    std::chrono::milliseconds first{1000}, most{60000}, pause{1000};
    // Set by Give before the attempt reaches the spool and cleared only when Pump finds no row
    // left, so it stays set through the retry pauses too.
    std::atomic<bool> busy{false};
    // Guards problem, which LastProblem reads from other threads.
    mutable QMutex mutex;
    std::string problem;

    QSqlDatabase Db() const { return QSqlDatabase::database(connection, false); }
    QString Destination() const { return FromUtf8(owner->target_.Display()); }

    bool OpenSpool(const std::string& path, std::string& error)
    {
        static std::atomic<int> counter{0};
        // The counter gives every worker its own connection name; Qt replaces an existing
        // connection when a name is used twice.
        connection = QStringLiteral("kx9-hand-over-%1").arg(++counter);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(FromUtf8(path));
        // Waits up to ten seconds for a lock that another connection holds on the spool file,
        // instead of failing at once.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        QSqlQuery q(db);
        if (!db.open() || !q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (seq INTEGER PRIMARY KEY "
                                                 "AUTOINCREMENT, destination TEXT NOT NULL, name TEXT NOT NULL, "
                                                 "body BLOB NOT NULL)")
                                      .arg(QLatin1String(kTable)))) {
            error = path + ": " + SqlError(db.isOpen() ? q.lastError() : db.lastError());
            return false;
        }
        // Runs before Open returns, so Drain sees attempts left from an earlier run from the
        // start.
        Count();
#ifdef KX9_HAVE_NETWORK
        network = new QNetworkAccessManager(context);
#endif
        retry = new QTimer(context);
        retry->setSingleShot(true);
        QObject::connect(retry, &QTimer::timeout, context, [this] { Pump(); });
        return true;
    }

    void Close()
    {
#ifdef KX9_HAVE_NETWORK
        if (reply) {
            // abort() emits finished; disconnecting first keeps the handler from noting a problem
            // and starting the retry timer during the shutdown.
            reply->disconnect();
            reply->abort();  // stays in the spool: delivered again later (the attempt is its key)
            reply->deleteLater();
            reply = nullptr;
        }
        delete network;
        network = nullptr;
#endif
        delete retry;
        // Pump returns at once when retry is null, so a call still queued after Close does not
        // touch the closed database.
        retry = nullptr;
        {
            // The handle has to be gone before removeDatabase, or Qt warns that the connection is
            // still in use; hence the inner scope.
            QSqlDatabase db = Db();
            if (db.isValid())
                db.close();
        }
        QSqlDatabase::removeDatabase(connection);
    }

    void Count()
    {
        // Counts only rows of this destination. Rows for another one stay in the spool until a
        // hand-over to it is opened. If the query fails, the last known number stands.
        QSqlQuery q(Db());
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE destination = ?").arg(QLatin1String(kTable)));
        q.addBindValue(Destination());
        if (q.exec() && q.next())
            owner->waiting_ = std::size_t(q.value(0).toLongLong());
    }

    void Add(const QString& name, const QByteArray& body)
    {
        QSqlQuery q(Db());
        q.prepare(
            QStringLiteral("INSERT INTO %1 (destination, name, body) VALUES (?, ?, ?)").arg(QLatin1String(kTable)));
        q.addBindValue(Destination());
        q.addBindValue(name);
        q.addBindValue(body);
        if (!q.exec())
            Problem("the hand-over spool does not take the attempt: " + SqlError(q.lastError()));
        Count();
        Pump();
    }

    void Problem(std::string text)
    {
        QMutexLocker lock(&mutex);
        problem = std::move(text);
    }

    // The oldest attempt waiting goes, unless one is on its way or a pause runs.
    void Pump()
    {
        if (reply || !retry || retry->isActive())
            return;
        QSqlQuery q(Db());
        q.prepare(QStringLiteral("SELECT seq, name, body FROM %1 WHERE destination = ? ORDER BY seq LIMIT 1")
                      .arg(QLatin1String(kTable)));
        q.addBindValue(Destination());
        if (!q.exec()) {
            Problem(SqlError(q.lastError()));
            return Again();
        }
        if (!q.next()) {
            owner->waiting_ = 0;
            busy = false;
            return;
        }
        busy = true;
        const qlonglong seq = q.value(0).toLongLong();
        const QString name = q.value(1).toString();
        const QByteArray body = q.value(2).toByteArray();
        // Ends the SELECT before anything is delivered, so it holds no read lock on the spool
        // meanwhile; the row's values were copied out above.
        q.finish();
        if (!owner->target_.IsUrl()) {
            std::string error;
            return WriteFile(name, body, error) ? Delivered(seq) : (Problem(error), Again());
        }
#ifdef KX9_HAVE_NETWORK
        QNetworkRequest request(owner->target_.url);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        // In milliseconds: a transfer that stalls for this long is aborted, and finished then
        // leads to a retry.
        request.setTransferTimeout(30000);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        reply = network->post(request, body);
        QObject::connect(reply, &QNetworkReply::finished, context, [this, seq] {
            // Cleared first, as Pump would otherwise take this finished reply for one still on its
            // way.
            QNetworkReply* done = std::exchange(reply, nullptr);
            done->deleteLater();
            const int status = done->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // The status is 0 when no HTTP answer came at all, and the error text of the reply is
            // reported instead.
            if (status >= 200 && status < 300)
                return Delivered(seq);
            Problem(status ? owner->target_.Display() + " answered " + std::to_string(status)
                           : owner->target_.Display() + ": " + ToUtf8(done->errorString()));
            Again();
        });
#endif
    }

    bool WriteFile(const QString& name, const QByteArray& body, std::string& error)
    {
        const QDir folder(owner->target_.folder);
        if (!folder.exists()) {
            error = owner->target_.Display() + ": the folder is not there";
            return false;
        }
        // Never overwritten: the same attempt already there counts as delivered; another file of
        // the name gets a number.
        QString target = folder.filePath(name);
        // chopped(5) takes off ".json": x.json is followed by x_2.json, then x_3.json, until a
        // name is free or a file holds the same bytes.
        for (int n = 2; QFileInfo::exists(target); ++n) {
            QFile there(target);
            if (there.open(QIODevice::ReadOnly) && there.readAll() == body)
                return true;
            target = folder.filePath(name.chopped(5) + QStringLiteral("_%1.json").arg(n));
        }
        // Written whole under a temporary name, then renamed into place.
        QSaveFile file(target);
        if (!file.open(QIODevice::WriteOnly) || file.write(body) != body.size() || !file.commit()) {
            error = ToUtf8(QDir::toNativeSeparators(target)) + ": " + ToUtf8(file.errorString());
            return false;
        }
        return true;
    }

    void Delivered(qlonglong seq)
    {
        QSqlQuery q(Db());
        q.prepare(QStringLiteral("DELETE FROM %1 WHERE seq = ?").arg(QLatin1String(kTable)));
        q.addBindValue(seq);
        // The row stays and is delivered again: a folder then finds the identical file, while a
        // URL gets the same attempt a second time and has to recognise it.
        if (!q.exec()) {
            Problem(SqlError(q.lastError()));
            return Again();
        }
        Problem({});
        pause = first;
        Count();
        // Queued rather than called directly, so a long backlog does not nest Pump within
        // Delivered ever deeper, and waiting calls such as Add or Close get their turn between two
        // files.
        QMetaObject::invokeMethod(
            context, [this] { Pump(); }, Qt::QueuedConnection);
    }

    void Again()
    {
        retry->start(pause);
        // With the defaults the pauses are 1, 2, 4, 8, 16, 32 and then 60 seconds each time, until
        // a delivery sets the pause back to the first.
        pause = std::min(pause * 2, most);
    }
};

HandOver::HandOver(HandOverTarget target) : target_(std::move(target)), worker_(std::make_unique<Worker>())
{
    worker_->owner = this;
}

HandOver::~HandOver()
{
    // Queued behind every earlier Give, so those attempts are in the spool before it closes. The
    // context is deleted only after the thread has ended, when no event can still be running on
    // it.
    QMetaObject::invokeMethod(
        worker_->context, [w = worker_.get()] { w->Close(); }, Qt::BlockingQueuedConnection);
    worker_->thread.quit();
    worker_->thread.wait();
    delete worker_->context;
}

std::unique_ptr<HandOver> HandOver::Open(const HandOverTarget& target, const std::string& spoolPath, std::string& error)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        error = "the SQLite driver of Qt SQL is not installed (Debian: libqt6sql6-sqlite)";
        return nullptr;
    }
    std::unique_ptr<HandOver> h(new HandOver(target));
    h->spoolPath_ = spoolPath;
    Worker* w = h->worker_.get();
    w->thread.setObjectName(QStringLiteral("kx9-hand-over"));
    w->context = new QObject;
    w->context->moveToThread(&w->thread);
    w->thread.start();
    bool ok = false;
    // Blocks until the spool is open, which is why the lambda may refer to the locals and the
    // caller's error.
    QMetaObject::invokeMethod(
        w->context, [&] { ok = w->OpenSpool(spoolPath, error); }, Qt::BlockingQueuedConnection);
    if (!ok)
        return nullptr;  // its end closes the thread
    QMetaObject::invokeMethod(w->context, [w] { w->Pump(); });
    return h;
}

void HandOver::Give(const UnitRecord& r)
{
    // Set before the call is queued: a Drain right after Give would otherwise see nothing waiting
    // and return true too early.
    worker_->busy = true;
    QMetaObject::invokeMethod(worker_->context, [w = worker_.get(), name = HandOverFileName(r),
                                                 body = HandOverJson(r)] { w->Add(name, body); });
}

bool HandOver::Drain(std::chrono::milliseconds timeout)
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    // Both are needed: busy covers an attempt not yet in the spool, waiting_ the rows left there
    // by an earlier run. Since a pause keeps busy set, an unreachable target makes this run into
    // the time-out.
    while (worker_->busy || waiting_ > 0) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        QThread::msleep(20);
    }
    return true;
}

void HandOver::SetRetry(std::chrono::milliseconds first, std::chrono::milliseconds most)
{
    QMetaObject::invokeMethod(worker_->context, [w = worker_.get(), first, most] {
        // Takes effect from the next failure on; a pause already running is not cut short.
        w->first = w->pause = first;
        w->most = most;
    });
}

std::string HandOver::LastProblem() const
{
    QMutexLocker lock(&worker_->mutex);
    return worker_->problem;
}
