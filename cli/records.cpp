/*
 * Keeps one row per attempt in an SQL table, held in SQLite or PostgreSQL through Qt SQL. A
 * RecordStore does blocking work on its own named connection: opening it connects and, if asked,
 * creates the table, and its other methods then use that connection. A RecordWriter puts such a
 * store on a thread of its own, queues requests to it in order, and posts each answer back to the
 * thread of the caller's context object. The column order is shared by the name list, the value
 * list, the row reader and the bound placeholders, so they must change together.
 */
#include "cli/records.h"

#include "link/text_codec.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QMetaObject>
#include <QThread>
#include <QUuid>
#include <QVariant>

#include <atomic>

namespace {

constexpr const char* kTable = "kx9_unit_records";

// An empty text binds as NULL.
QVariant Bound(const std::string& s)
{
    // The null is typed as a string, so the driver still knows the parameter's type. An empty text
    // meant for a NOT NULL column such as result is therefore refused by the database.
    return s.empty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(FromUtf8(s));
}

// simplified() folds line breaks and runs of spaces, so a driver's text of several lines fits into
// a one-line message. The result is never empty.
std::string ErrorText(const QSqlError& e)
{
    // The driver's and the database's texts; neither carries the password.
    std::string text = ToUtf8(e.text().simplified());
    return text.empty() ? "unknown database error" : text;
}

// Reads by position, so the query must select ColumnList() and nothing before it. A NULL text
// comes back as an empty string, the reverse of Bound, and a NULL duration as 0.
UnitRecord FromQuery(const QSqlQuery& q)
{
    UnitRecord r;
    const auto text = [&](int i) { return ToUtf8(q.value(i).toString()); };
    r.attempt = text(0);
    r.started = text(1);
    r.ended = text(2);
    r.station = text(3);
    r.port = text(4);
    r.imei = text(5);
    r.iccid = text(6);
    r.firmware = text(7);
    r.templateSha256 = text(8);
    r.documentSha256 = text(9);
    r.result = text(10);
    r.stage = text(11);
    r.reason = text(12);
    r.durationMs = q.value(13).toLongLong();
    return r;
}

QString ColumnList()
{
    QStringList names;
    for (std::string_view c : RecordColumns())
        names << FromUtf8(c);
    return names.join(QStringLiteral(", "));
}

}  // namespace

// The order is a contract: FromQuery and RecordValues follow it by index, and Store relies on
// attempt being first and duration_ms last.
const std::vector<std::string_view>& RecordColumns()
{
    static const std::vector<std::string_view> columns = {
        "attempt",  "started_at",      "ended_at",        "station", "port",  "imei",   "iccid",
        "firmware", "template_sha256", "document_sha256", "result",  "stage", "reason", "duration_ms"};
    return columns;
}

// The duration is given here as decimal text; Store skips this last element and binds the number
// itself.
std::vector<std::string> RecordValues(const UnitRecord& r)
{
    return {r.attempt,  r.started,        r.ended,          r.station, r.port,  r.imei,   r.iccid,
            r.firmware, r.templateSha256, r.documentSha256, r.result,  r.stage, r.reason, std::to_string(r.durationMs)};
}

std::string NewAttemptId() { return ToUtf8(QUuid::createUuid().toString(QUuid::WithoutBraces)); }

// UTC with a fixed number of digits, so these texts sort in time order, which ORDER BY started_at
// depends on.
std::string UtcNow() { return ToUtf8(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)); }

RecordStore::RecordStore(RecordsLocation where) : where_(std::move(where))
{
    // Qt keeps connections by name for the whole process, and adding a name again replaces the
    // earlier connection. Counting gives each store its own, such as kx9-records-1 and then
    // kx9-records-2, even when stores are made on different threads.
    static std::atomic<int> counter{0};
    connection_ = "kx9-records-" + std::to_string(++counter);
}

RecordStore::~RecordStore()
{
    {
        // The handle lives in an inner scope because removeDatabase expects no QSqlDatabase copy
        // to be in use any more. Passing false keeps the lookup from opening a closed connection.
        QSqlDatabase db = QSqlDatabase::database(FromUtf8(connection_), false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(FromUtf8(connection_));
}

std::unique_ptr<RecordStore> RecordStore::Open(const RecordsLocation& where, bool create, std::string& error)
{
    const char* driver = where.postgres ? "QPSQL" : "QSQLITE";
    if (!QSqlDatabase::isDriverAvailable(QString::fromLatin1(driver))) {
        error = where.postgres ? "the PostgreSQL driver of Qt SQL is not installed (Debian: libqt6sql6-psql)"
                               : "the SQLite driver of Qt SQL is not installed (Debian: libqt6sql6-sqlite)";
        return nullptr;
    }
    // Made before the connection is registered, so that each early return below removes the
    // connection through the destructor.
    std::unique_ptr<RecordStore> store(new RecordStore(where));
    QSqlDatabase db = QSqlDatabase::addDatabase(QString::fromLatin1(driver), FromUtf8(store->connection_));
    if (where.postgres) {
        // Parts that are not given stay unset and fall to the PostgreSQL client library's own
        // defaults; a negative port counts as not given.
        if (!where.host.empty())
            db.setHostName(FromUtf8(where.host));
        if (where.port >= 0)
            db.setPort(where.port);
        if (!where.user.empty())
            db.setUserName(FromUtf8(where.user));
        if (!where.password.empty())
            db.setPassword(FromUtf8(where.password));
        db.setDatabaseName(FromUtf8(where.database));
        // A database that does not answer must not hold a station for long.
        QStringList options;
        // A connect_timeout among the parameters wins over the default. With only sslmode=require
        // given, the options become "sslmode=require;connect_timeout=10;application_name=kx9ctl".
        bool timeout = false;
        for (const auto& [key, value] : where.params) {
            options << FromUtf8(key + "=" + value);
            timeout = timeout || key == "connect_timeout";
        }
        if (!timeout)
            options << QStringLiteral("connect_timeout=10");
        options << QStringLiteral("application_name=kx9ctl");
        db.setConnectOptions(options.join(u';'));
    } else {
        // Gives a message that names the path, before the driver is asked to open a file that is
        // not there.
        if (!create && !QFileInfo::exists(FromUtf8(where.path))) {
            error = where.path + ": no such records file";
            return nullptr;
        }
        db.setDatabaseName(FromUtf8(where.path));
        // Two stations on one file take turns instead of failing.
        db.setConnectOptions(create ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000")
                                    : QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000;QSQLITE_OPEN_READONLY"));
    }
    if (!store->Connect(error))
        return nullptr;
    if (create && !store->CreateTable(error))
        return nullptr;
    return store;
}

// Does nothing if Qt holds the connection as open, which does not prove that the server still
// answers; Store therefore closes it before its second try. The session settings below are applied
// at each real opening, and their failure does not fail the connection.
bool RecordStore::Connect(std::string& error)
{
    QSqlDatabase db = QSqlDatabase::database(FromUtf8(connection_), false);
    if (db.isOpen())
        return true;
    if (!db.open()) {
        error = where_.Display() + ": " + ErrorText(db.lastError());
        return false;
    }
    // The server's notices ("already exists, skipping") are no news for the station's terminal.
    if (where_.postgres)
        QSqlQuery(db).exec(QStringLiteral("SET client_min_messages TO warning"));
    // A write-ahead log: one flush to disk per record instead of several, still durable.
    else if (!db.connectOptions().contains(QStringLiteral("READONLY")))
        QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    return true;
}

bool RecordStore::CreateTable(std::string& error)
{
    QSqlDatabase db = QSqlDatabase::database(FromUtf8(connection_), false);
    if (db.tables().contains(QLatin1String(kTable), Qt::CaseInsensitive))
        return true;
    const QString create = QStringLiteral(
                               "CREATE TABLE IF NOT EXISTS %1 ("
                               "attempt TEXT PRIMARY KEY, started_at TEXT NOT NULL, ended_at TEXT, "
                               "station TEXT, port TEXT, imei TEXT, iccid TEXT, firmware TEXT, "
                               "template_sha256 TEXT, document_sha256 TEXT, result TEXT NOT NULL, "
                               "stage TEXT, reason TEXT, duration_ms BIGINT)")
                               .arg(QLatin1String(kTable));
    // Matches the query in Last: equality on imei, then the order of started_at.
    const QString index =
        QStringLiteral("CREATE INDEX IF NOT EXISTS %1_imei ON %1 (imei, started_at)").arg(QLatin1String(kTable));
    // Stations that start together may race to create the table; the loser finds it made.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // IF NOT EXISTS alone does not settle the race, since PostgreSQL can still report a
        // duplicate when two sessions create the same table at once. After a failure the loop
        // waits 200 ms and tries again, and the last error stays for the caller.
        QSqlQuery q(db);
        if (q.exec(create) && q.exec(index))
            return true;
        error = where_.Display() + ": cannot create the records table: " + ErrorText(q.lastError());
        QThread::msleep(200);
    }
    return false;
}

// Updates the row of this attempt and inserts it only if there is none, so storing an attempt
// again rewrites its row. This also makes the second try harmless: if the first insert was
// committed but its answer was lost, the update finds the row. On success, error may still hold
// the first try's text, so go by the result.
bool RecordStore::Store(const UnitRecord& r, std::string& error)
{
    const QString update = QStringLiteral(
                               "UPDATE %1 SET started_at = ?, ended_at = ?, station = ?, port = ?, imei = ?, "
                               "iccid = ?, firmware = ?, template_sha256 = ?, document_sha256 = ?, result = ?, "
                               "stage = ?, reason = ?, duration_ms = ? WHERE attempt = ?")
                               .arg(QLatin1String(kTable));
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                               .arg(QLatin1String(kTable), ColumnList());
    const std::vector<std::string> values = RecordValues(r);
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The connection may have gone (a database restart): open it once more.
        if (attempt > 0)
            QSqlDatabase::database(FromUtf8(connection_), false).close();
        if (!Connect(error))
            continue;
        QSqlDatabase db = QSqlDatabase::database(FromUtf8(connection_), false);
        QSqlQuery q(db);
        q.prepare(update);
        // Binds in the order of the UPDATE's placeholders: values 1 to 12, then the duration, then
        // attempt for the WHERE clause, 14 in all. The INSERT below starts at 0 instead, because
        // there attempt comes first.
        for (std::size_t i = 1; i < values.size() - 1; ++i)
            q.addBindValue(Bound(values[i]));
        q.addBindValue(QVariant(qlonglong(r.durationMs)));
        q.addBindValue(Bound(r.attempt));
        bool ok = q.exec();
        if (ok && q.numRowsAffected() == 0) {
            q.prepare(insert);
            for (std::size_t i = 0; i < values.size() - 1; ++i)
                q.addBindValue(Bound(values[i]));
            q.addBindValue(QVariant(qlonglong(r.durationMs)));
            ok = q.exec();
        }
        if (ok)
            return true;
        error = where_.Display() + ": " + ErrorText(q.lastError());
    }
    return false;
}

// An empty result has two meanings: with an empty error there is no record for this imei,
// otherwise the lookup failed.
std::optional<UnitRecord> RecordStore::Last(std::string_view imei, std::string& error)
{
    error.clear();
    if (!Connect(error)) {
        // Once more after a lost connection.
        QSqlDatabase::database(FromUtf8(connection_), false).close();
        if (!Connect(error))
            return std::nullopt;
        // The first try's message would make a plain "no record" look like a failure.
        error.clear();
    }
    QSqlQuery q(QSqlDatabase::database(FromUtf8(connection_), false));
    // The attempt breaks ties between equal start times, so the same row is chosen each time.
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE imei = ? ORDER BY started_at DESC, attempt DESC LIMIT 1")
                  .arg(ColumnList(), QLatin1String(kTable)));
    q.addBindValue(FromUtf8(imei));
    if (!q.exec()) {
        error = where_.Display() + ": " + ErrorText(q.lastError());
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    return FromQuery(q);
}

// Returns the oldest record first, for one imei or, without a value, for all. No match gives an
// empty vector; nullopt means that the query failed.
std::optional<std::vector<UnitRecord>> RecordStore::List(std::optional<std::string_view> imei, std::string& error)
{
    QSqlDatabase db = QSqlDatabase::database(FromUtf8(connection_), false);
    // A store that no run has written to yet has no table: it holds no record.
    if (!db.tables().contains(QLatin1String(kTable), Qt::CaseInsensitive))
        return std::vector<UnitRecord>{};
    QSqlQuery q(db);
    // Rows are read once from start to end, so the driver need not keep them for going back.
    q.setForwardOnly(true);
    const QString select = QStringLiteral("SELECT %1 FROM %2").arg(ColumnList(), QLatin1String(kTable));
    const QString order = QStringLiteral(" ORDER BY started_at, attempt");
    if (imei) {
        q.prepare(select + QStringLiteral(" WHERE imei = ?") + order);
        q.addBindValue(FromUtf8(*imei));
    } else {
        q.prepare(select + order);
    }
    if (!q.exec()) {
        error = where_.Display() + ": " + ErrorText(q.lastError());
        return std::nullopt;
    }
    std::vector<UnitRecord> out;
    while (q.next())
        out.push_back(FromQuery(q));
    return out;
}

// --- the writer's thread ------------------------------------------------------------------------

struct RecordWriter::Worker {
    QThread thread;
    QObject* inThread = nullptr;         // lives on the thread: requests are queued to it
    std::unique_ptr<RecordStore> store;  // made, used and destroyed on the thread

    // Runs f on the thread, after the requests before it.
    template <class F>
    void Post(F f, Qt::ConnectionType type = Qt::QueuedConnection)
    {
        // The event loop of the thread runs the calls in the order posted. A blocking type makes
        // the caller wait for f, so using it from the worker's own thread would deadlock.
        QMetaObject::invokeMethod(inThread, std::move(f), type);
    }
};

RecordWriter::RecordWriter() : worker_(std::make_unique<Worker>())
{
    // Has no parent, because Qt does not move an object with a parent to another thread. It is
    // deleted through the thread's finished signal instead.
    worker_->inThread = new QObject;
    worker_->inThread->moveToThread(&worker_->thread);
    QObject::connect(&worker_->thread, &QThread::finished, worker_->inThread, &QObject::deleteLater);
    worker_->thread.start();
}

RecordWriter::~RecordWriter()
{
    // Every request given so far runs before the store closes on its own thread.
    Worker* w = worker_.get();
    // The order matters: the blocking call waits behind the queued requests, whereas quitting
    // first could leave some of them unrun. It also closes the connection on the thread that made
    // it, as Qt requires.
    w->Post([w] { w->store.reset(); }, Qt::BlockingQueuedConnection);
    w->thread.quit();
    w->thread.wait();
}

std::unique_ptr<RecordWriter> RecordWriter::Open(const RecordsLocation& where, std::string& error)
{
    std::unique_ptr<RecordWriter> writer(new RecordWriter);
    Worker* w = writer->worker_.get();
    // Capturing references is sound only because the call blocks until the store is opened or has
    // failed; for the same reason w->store can be read right after it.
    w->Post([w, &where, &error] { w->store = RecordStore::Open(where, true, error); }, Qt::BlockingQueuedConnection);
    if (!w->store)
        return nullptr;
    return writer;
}

void RecordWriter::Store(UnitRecord r, QObject* context, Stored done)
{
    Worker* w = worker_.get();
    // The record and the callback are moved into the request, since the caller goes on at once.
    // The plain pointer w stays valid because the destructor drains the queue before the worker
    // goes.
    w->Post([w, r = std::move(r), context, done = std::move(done)] {
        std::string error;
        const bool ok = w->store->Store(r, error);
        // Runs done on the thread of context, which must still exist when this is posted; if it is
        // deleted afterwards, Qt drops the pending call.
        QMetaObject::invokeMethod(
            context, [done, ok, error] { done(ok, error); }, Qt::QueuedConnection);
    });
}

// Queued behind earlier Store requests, so the answer takes their records into account. The
// callback tells "no record" from a failure by the error text, as in RecordStore::Last.
void RecordWriter::Last(std::string imei, QObject* context, Found done)
{
    Worker* w = worker_.get();
    w->Post([w, imei = std::move(imei), context, done = std::move(done)] {
        std::string error;
        std::optional<UnitRecord> last = w->store->Last(imei, error);
        QMetaObject::invokeMethod(
            context, [done, last, error] { done(last, error); }, Qt::QueuedConnection);
    });
}
