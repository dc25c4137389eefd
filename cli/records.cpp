/*
 * Keeps the records of provisioned units in an SQLite file or a PostgreSQL database, chosen by the
 * text that ParseRecordsLocation takes apart. RecordStore does the SQL on a named Qt connection,
 * which its methods look up by that name, and must be used on the thread that opened it.
 * RecordWriter puts such a store on a thread of its own, so a slow disk or server does not hold up
 * the caller's event loop; results come back as queued calls. RecordColumns fixes the field order
 * that reading, writing and the values for export depend on.
 */
#include "cli/records.h"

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

#include <algorithm>
#include <array>
#include <atomic>

namespace {

constexpr const char* kTable = "kx9_unit_records";

// Connection parameters taken from the URL's query; anything else (a password above all) is refused.
constexpr std::array kAllowedParams = {"sslmode",    "sslrootcert",     "sslcert",          "sslkey",
                                       "sslcrl",     "connect_timeout", "application_name", "target_session_attrs",
                                       "gssencmode", "krbsrvname",      "service"};

int FromHex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Gives no value for a % without two hex digits after it. "%2F" becomes 2 * 16 + 15 = 47, a slash.
// A plus sign stays a plus sign and does not become a space.
std::optional<std::string> PercentDecoded(std::string_view s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        if (i + 2 >= s.size() || FromHex(s[i + 1]) < 0 || FromHex(s[i + 2]) < 0)
            return std::nullopt;
        out += char(FromHex(s[i + 1]) * 16 + FromHex(s[i + 2]));
        i += 2;
    }
    return out;
}

// Works on bytes: letters, digits and those in keep pass, the rest become %XX, so a space gives
// %20 and "é" gives %C3%A9. The unsigned copy matters, as a negative char would index kHex out of
// range.
std::string PercentEncoded(std::string_view s, std::string_view keep)
{
    std::string out;
    for (const char c : s) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
            keep.find(c) != std::string_view::npos) {
            out += c;
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
    return out;
}

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
std::string S(const QString& s) { return s.toStdString(); }

// An empty text binds as NULL.
QVariant Bound(const std::string& s) { return s.empty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(Q(s)); }

std::string ErrorText(const QSqlError& e)
{
    // The driver's and the database's texts; neither carries the password.
    std::string text = S(e.text().simplified());
    return text.empty() ? "unknown database error" : text;
}

// Relies on the SELECT naming the columns as ColumnList() does, since the fields are read by
// position. A NULL text comes back as an empty one, which undoes what Bound did on writing.
UnitRecord FromQuery(const QSqlQuery& q)
{
    UnitRecord r;
    const auto text = [&](int i) { return S(q.value(i).toString()); };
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
        names << Q(c);
    return names.join(QStringLiteral(", "));
}

}  // namespace

// This order is shared by RecordValues, FromQuery and the statements in Store, which also count on
// attempt being first and duration_ms last. A new column has to be added in each of these places
// and in CreateTable, which leaves an existing table as it is.
const std::vector<std::string_view>& RecordColumns()
{
    static const std::vector<std::string_view> columns = {
        "attempt",  "started_at",      "ended_at",        "station", "port",  "imei",   "iccid",
        "firmware", "template_sha256", "document_sha256", "result",  "stage", "reason", "duration_ms"};
    return columns;
}

std::vector<std::string> RecordValues(const UnitRecord& r)
{
    return {r.attempt,  r.started,        r.ended,          r.station, r.port,  r.imei,   r.iccid,
            r.firmware, r.templateSha256, r.documentSha256, r.result,  r.stage, r.reason, std::to_string(r.durationMs)};
}

std::string RecordsLocation::Display() const
{
    if (!postgres)
        return path;
    std::string url = "postgresql://";
    if (!user.empty())
        url += PercentEncoded(user, "-._~") + "@";
    // A host with a slash is a socket folder and is encoded, so that /var/run/postgresql is not
    // taken for the database part; one with a colon is an IPv6 address and gets its brackets back,
    // as in [::1].
    url += host.find('/') != std::string::npos   ? PercentEncoded(host, "-._~")
           : host.find(':') != std::string::npos ? "[" + host + "]"
                                                 : host;
    if (port >= 0)
        url += ":" + std::to_string(port);
    url += "/" + PercentEncoded(database, "-._~");
    for (std::size_t i = 0; i < params.size(); ++i)
        url += (i == 0 ? "?" : "&") + params[i].first + "=" + PercentEncoded(params[i].second, "-._~/");
    return url;
}

// No value means error is set. Text that starts with neither scheme is a file name, taken as it
// stands without decoding or a check that the file exists. The parts of a URL are decoded after
// the cutting, so an encoded separator stays part of its value.
std::optional<RecordsLocation> ParseRecordsLocation(std::string_view text, std::string& error)
{
    RecordsLocation where;
    if (text.empty()) {
        error = "--records needs a file name or a postgresql:// URL";
        return std::nullopt;
    }
    std::string_view rest;
    if (text.starts_with("postgresql://"))
        rest = text.substr(13);
    else if (text.starts_with("postgres://"))
        rest = text.substr(11);
    else {
        where.path = std::string(text);
        return where;
    }
    where.postgres = true;
    const auto bad = [&](const std::string& why) {
        error = "--records: " + why + " (postgresql://user@host:port/dbname)";
        return std::nullopt;
    };

    std::string_view query;
    // The query goes first, because a value in it may hold a slash, as in sslrootcert=/etc/ca.pem.
    // A ? or / inside a password would count as a separator here and has to be written as %3F or
    // %2F.
    if (const auto q = rest.find('?'); q != std::string_view::npos) {
        query = rest.substr(q + 1);
        rest = rest.substr(0, q);
    }
    std::string_view path;
    if (const auto slash = rest.find('/'); slash != std::string_view::npos) {
        path = rest.substr(slash + 1);
        rest = rest.substr(0, slash);
    }
    // The password may hold '@': the user part ends at the last one.
    if (const auto at = rest.rfind('@'); at != std::string_view::npos) {
        std::string_view userinfo = rest.substr(0, at);
        rest = rest.substr(at + 1);
        std::string_view password;
        bool hasPassword = false;
        if (const auto colon = userinfo.find(':'); colon != std::string_view::npos) {
            password = userinfo.substr(colon + 1);
            userinfo = userinfo.substr(0, colon);
            hasPassword = true;
        }
        const auto user = PercentDecoded(userinfo);
        const auto pass = PercentDecoded(password);
        if (!user || !pass)
            return bad("the user part is not well formed");
        where.user = *user;
        if (hasPassword)
            where.password = *pass;
    }
    std::string_view portText;
    if (rest.starts_with('[')) {
        const auto close = rest.find(']');
        if (close == std::string_view::npos)
            return bad("an IPv6 address is not closed with ]");
        where.host = std::string(rest.substr(1, close - 1));
        rest = rest.substr(close + 1);
        if (!rest.empty() && !rest.starts_with(':'))
            return bad("text after the host");
        if (!rest.empty())
            portText = rest.substr(1);
    } else {
        if (const auto colon = rest.rfind(':'); colon != std::string_view::npos) {
            portText = rest.substr(colon + 1);
            rest = rest.substr(0, colon);
        }
        const auto host = PercentDecoded(rest);  // a socket folder is given as %2Fvar%2Frun%2Fpostgresql
        if (!host)
            return bad("the host is not well formed");
        where.host = *host;
    }
    if (!portText.empty()) {
        int port = 0;
        for (const char c : portText) {
            // The limit is tested before each further digit, so port stays at 655359 or less
            // however long the text is, and the int cannot overflow. 70000 gets through the loop
            // and is refused by the range test after it, as is 0.
            if (c < '0' || c > '9' || port > 65535)
                return bad("the port is not a number");
            port = port * 10 + (c - '0');
        }
        if (port < 1 || port > 65535)
            return bad("the port is not a number from 1 to 65535");
        where.port = port;
    }
    const auto database = PercentDecoded(path);
    if (!database || database->empty())
        return bad("the URL names no database");
    where.database = *database;

    // Takes one key=value pair off the front per round; empty pairs, as in a=1&&b=2, are passed
    // over. A key without = gets an empty value and is refused below.
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (pair.empty())
            continue;
        const auto eq = pair.find('=');
        const std::string key(pair.substr(0, eq));
        const auto value = PercentDecoded(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1));
        if (key == "password")
            return bad("a password does not go into the URL's parameters; set PGPASSWORD or use ~/.pgpass");
        if (std::find(kAllowedParams.begin(), kAllowedParams.end(), key) == kAllowedParams.end())
            return bad("unknown connection parameter '" + key + "'");
        // Values go into the driver's option text: no separators, quotes or white space there.
        if (!value || value->empty() || value->find_first_of(" \t\r\n;'\"\\=") != std::string::npos)
            return bad("the value of " + key + " is empty or holds a space, quote, backslash, = or ;");
        where.params.emplace_back(key, *value);
    }
    return where;
}

std::string NewAttemptId() { return S(QUuid::createUuid().toString(QUuid::WithoutBraces)); }

// The parts run from year to millisecond in fixed width, so these texts sort by time as plain
// text. started_at is a TEXT column, and Last and List sort by it.
std::string UtcNow() { return S(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)); }

// Qt keeps connections in one table for the whole process, by name, and adding a name twice
// replaces the first. The counter is atomic because stores may be made on different threads.
// Nothing is opened here.
RecordStore::RecordStore(RecordsLocation where) : where_(std::move(where))
{
    static std::atomic<int> counter{0};
    connection_ = "kx9-records-" + std::to_string(++counter);
}

RecordStore::~RecordStore()
{
    {
        // This handle has to go out of scope before removeDatabase, which warns that the
        // connection is still in use as long as a copy of it exists. false means the lookup does
        // not open a closed connection.
        QSqlDatabase db = QSqlDatabase::database(Q(connection_), false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(Q(connection_));
}

std::unique_ptr<RecordStore> RecordStore::Open(const RecordsLocation& where, bool create, std::string& error)
{
    const char* driver = where.postgres ? "QPSQL" : "QSQLITE";
    if (!QSqlDatabase::isDriverAvailable(QString::fromLatin1(driver))) {
        error = where.postgres ? "the PostgreSQL driver of Qt SQL is not installed (Debian: libqt6sql6-psql)"
                               : "the SQLite driver of Qt SQL is not installed (Debian: libqt6sql6-sqlite)";
        return nullptr;
    }
    std::unique_ptr<RecordStore> store(new RecordStore(where));
    QSqlDatabase db = QSqlDatabase::addDatabase(QString::fromLatin1(driver), Q(store->connection_));
    if (where.postgres) {
        if (!where.host.empty())
            db.setHostName(Q(where.host));
        if (where.port >= 0)
            db.setPort(where.port);
        if (!where.user.empty())
            db.setUserName(Q(where.user));
        if (!where.password.empty())
            db.setPassword(Q(where.password));
        db.setDatabaseName(Q(where.database));
        // A database that does not answer must not hold a station for long.
        QStringList options;
        bool timeout = false;
        // A connect_timeout from the URL is kept; one of 10 seconds is added when there is none.
        // The entries are joined with semicolons, which is why ParseRecordsLocation refuses one
        // inside a value.
        for (const auto& [key, value] : where.params) {
            options << Q(key + "=" + value);
            timeout = timeout || key == "connect_timeout";
        }
        if (!timeout)
            options << QStringLiteral("connect_timeout=10");
        options << QStringLiteral("application_name=kx9ctl");
        db.setConnectOptions(options.join(u';'));
    } else {
        if (!create && !QFileInfo::exists(Q(where.path))) {
            error = where.path + ": no such records file";
            return nullptr;
        }
        db.setDatabaseName(Q(where.path));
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

// Returns at once on an open connection, so Store and Last can call it at their start. A
// connection that the server dropped may still count as open here; Store therefore closes it
// before its second try.
bool RecordStore::Connect(std::string& error)
{
    QSqlDatabase db = QSqlDatabase::database(Q(connection_), false);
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
    QSqlDatabase db = QSqlDatabase::database(Q(connection_), false);
    if (db.tables().contains(QLatin1String(kTable), Qt::CaseInsensitive))
        return true;
    const QString create = QStringLiteral(
                               "CREATE TABLE IF NOT EXISTS %1 ("
                               "attempt TEXT PRIMARY KEY, started_at TEXT NOT NULL, ended_at TEXT, "
                               "station TEXT, port TEXT, imei TEXT, iccid TEXT, firmware TEXT, "
                               "template_sha256 TEXT, document_sha256 TEXT, result TEXT NOT NULL, "
                               "stage TEXT, reason TEXT, duration_ms BIGINT)")
                               .arg(QLatin1String(kTable));
    const QString index =
        QStringLiteral("CREATE INDEX IF NOT EXISTS %1_imei ON %1 (imei, started_at)").arg(QLatin1String(kTable));
    // Stations that start together may race to create the table; the loser finds it made.
    for (int attempt = 0; attempt < 3; ++attempt) {
        QSqlQuery q(db);
        if (q.exec(create) && q.exec(index))
            return true;
        error = where_.Display() + ": cannot create the records table: " + ErrorText(q.lastError());
        QThread::msleep(200);
    }
    return false;
}

// Writes by attempt: UPDATE first, INSERT when no row had that key. Storing an attempt again thus
// replaces its row, and the second try cannot add a duplicate if the first was saved but its
// answer got lost. Go by the return value, since error may still hold the first try's text on
// success.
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
            QSqlDatabase::database(Q(connection_), false).close();
        if (!Connect(error))
            continue;
        QSqlDatabase db = QSqlDatabase::database(Q(connection_), false);
        QSqlQuery q(db);
        q.prepare(update);
        // Skips attempt at index 0 and the duration at the end. That binds the twelve texts from
        // started_at to reason, then the duration, then attempt for the WHERE: 14 values for 14
        // question marks. The INSERT starts at 0, with attempt first.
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

// No value has two meanings: with an empty error there is no record of this IMEI, with a text the
// lookup failed. Callers must look at error, and it is cleared first for that reason.
std::optional<UnitRecord> RecordStore::Last(std::string_view imei, std::string& error)
{
    error.clear();
    if (!Connect(error)) {
        // Once more after a lost connection.
        QSqlDatabase::database(Q(connection_), false).close();
        if (!Connect(error))
            return std::nullopt;
        error.clear();
    }
    QSqlQuery q(QSqlDatabase::database(Q(connection_), false));
    // Newest start first; attempt breaks a tie so that equal times give the same row on repeated
    // calls. Rows stored without an IMEI hold NULL, which = does not match.
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE imei = ? ORDER BY started_at DESC, attempt DESC LIMIT 1")
                  .arg(ColumnList(), QLatin1String(kTable)));
    q.addBindValue(Q(imei));
    if (!q.exec()) {
        error = where_.Display() + ": " + ErrorText(q.lastError());
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    return FromQuery(q);
}

std::optional<std::vector<UnitRecord>> RecordStore::List(std::optional<std::string_view> imei, std::string& error)
{
    QSqlDatabase db = QSqlDatabase::database(Q(connection_), false);
    // A store that no run has written to yet has no table: it holds no record.
    if (!db.tables().contains(QLatin1String(kTable), Qt::CaseInsensitive))
        return std::vector<UnitRecord>{};
    QSqlQuery q(db);
    // The rows are read once from front to back, so Qt need not keep earlier ones in memory.
    q.setForwardOnly(true);
    const QString select = QStringLiteral("SELECT %1 FROM %2").arg(ColumnList(), QLatin1String(kTable));
    const QString order = QStringLiteral(" ORDER BY started_at, attempt");
    if (imei) {
        q.prepare(select + QStringLiteral(" WHERE imei = ?") + order);
        q.addBindValue(Q(*imei));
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
        // Queued calls run in the order given, one at a time. The blocking type returns after f
        // has run, so f may then hold references to the caller's locals; from the worker thread
        // itself it would deadlock.
        QMetaObject::invokeMethod(inThread, std::move(f), type);
    }
};

RecordWriter::RecordWriter() : worker_(std::make_unique<Worker>())
{
    worker_->inThread = new QObject;
    worker_->inThread->moveToThread(&worker_->thread);
    // Deleted as the thread ends: Qt still handles this deferred delete after finished(), though
    // the event loop has stopped.
    QObject::connect(&worker_->thread, &QThread::finished, worker_->inThread, &QObject::deleteLater);
    worker_->thread.start();
}

RecordWriter::~RecordWriter()
{
    // Every request given so far runs before the store closes on its own thread.
    Worker* w = worker_.get();
    // Must come before quit(): a blocking call to a thread without a running event loop would wait
    // forever. The store is released there because a Qt SQL connection belongs to the thread that
    // made it, and wait() is needed since destroying a running QThread ends the program.
    w->Post([w] { w->store.reset(); }, Qt::BlockingQueuedConnection);
    w->thread.quit();
    w->thread.wait();
}

std::unique_ptr<RecordWriter> RecordWriter::Open(const RecordsLocation& where, std::string& error)
{
    std::unique_ptr<RecordWriter> writer(new RecordWriter);
    Worker* w = writer->worker_.get();
    // The caller waits until the opening is over, so where and error can be captured by reference.
    // If it failed, returning nullptr destroys writer, which ends the thread again.
    w->Post([w, &where, &error] { w->store = RecordStore::Open(where, true, error); }, Qt::BlockingQueuedConnection);
    if (!w->store)
        return nullptr;
    return writer;
}

// Returns at once; done is called later on the thread of context, through its event loop. context
// must still exist when the worker posts the answer; if it is destroyed after that, Qt drops the
// pending call.
void RecordWriter::Store(UnitRecord r, QObject* context, Stored done)
{
    Worker* w = worker_.get();
    w->Post([w, r = std::move(r), context, done = std::move(done)] {
        std::string error;
        const bool ok = w->store->Store(r, error);
        QMetaObject::invokeMethod(
            context, [done, ok, error] { done(ok, error); }, Qt::QueuedConnection);
    });
}

void RecordWriter::Last(std::string imei, QObject* context, Found done)
{
    Worker* w = worker_.get();
    // Queued behind the Store calls made before it, so it sees the records they saved. done gets
    // the same two kinds of empty result as RecordStore::Last gives, and error tells them apart.
    w->Post([w, imei = std::move(imei), context, done = std::move(done)] {
        std::string error;
        std::optional<UnitRecord> last = w->store->Last(imei, error);
        QMetaObject::invokeMethod(
            context, [done, last, error] { done(last, error); }, Qt::QueuedConnection);
    });
}
