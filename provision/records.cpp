/*
 * Stores one row per provisioning attempt in a PostgreSQL or SQLite table, and keeps records in a
 * local SQLite spool until such a store takes them. Both tables are written from one column list
 * whose order the values follow. RecordStore::Open connects and, when it may create, makes the
 * tables and checks them; later calls look the connection up by its name. Failures leave an error
 * text and, for the store, a kind of trouble that tells a refusal from a lost connection.
 * RecordSpool::Deliver passes rows to RecordStore::Store oldest first and deletes each once it is
 * stored.
 */
#include "provision/records.h"

#include "link/text_codec.h"
#include "provision/records_check.h"
#include "provision/records_indexes.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <QUuid>
#include <QVariant>

#include <algorithm>
#include <atomic>

namespace {

constexpr const char* kTable = kRecordsTable;
constexpr const char* kSpoolTable = "kx9_spooled_records";

// Every column of the table, in order; the listing shows all but the last.
const std::vector<std::string_view>& AllColumns()
{
    // Values are bound by position, so AllValues must keep this order. WriteRow relies on attempt
    // being first, and RecordColumns on credential_fingerprint being last. A new column also needs
    // its place in RecordValues or AllValues, FromQuery and CreateTable, and in kAddedColumns for
    // tables that exist already.
    static const std::vector<std::string_view> columns = {"attempt",
                                                          "started_at",
                                                          "ended_at",
                                                          "station",
                                                          "port",
                                                          "imei",
                                                          "iccid",
                                                          "firmware",
                                                          "template_sha256",
                                                          "document_sha256",
                                                          "result",
                                                          "stage",
                                                          "reason",
                                                          "duration_ms",
                                                          "work_order",
                                                          "operator",
                                                          "credential_fingerprint"};
    return columns;
}

// The columns that tables made by earlier versions lack.
constexpr std::string_view kAddedColumns[] = {"work_order", "operator", "credential_fingerprint"};

std::vector<std::string> AllValues(const UnitRecord& r)
{
    std::vector<std::string> values = RecordValues(r);
    // Added here and not in RecordValues, which also feeds the CSV, where the fingerprint is left
    // out.
    values.push_back(r.credentialFingerprint);
    return values;
}

// An empty text binds as NULL; the duration as a number.
QVariant Bound(std::string_view column, const std::string& s)
{
    // stoll throws on text that is no number; the text bound here comes from std::to_string in
    // RecordValues.
    if (column == "duration_ms")
        return QVariant(qlonglong(std::stoll(s.empty() ? "0" : s)));
    // The NULL carries a text type. A column declared NOT NULL, such as started_at or result,
    // therefore refuses an empty text.
    return s.empty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(FromUtf8(s));
}

// A record from a row, by column name: a table without a column gives it empty.
UnitRecord FromQuery(const QSqlQuery& q)
{
    const QSqlRecord row = q.record();
    const auto text = [&](const char* name) {
        const int i = row.indexOf(QLatin1String(name));
        // A NULL turns into an empty string, so an empty text comes back as it was before Bound
        // made it NULL.
        return i < 0 ? std::string() : ToUtf8(q.value(i).toString());
    };
    UnitRecord r;
    r.attempt = text("attempt");
    r.started = text("started_at");
    r.ended = text("ended_at");
    r.station = text("station");
    r.port = text("port");
    r.imei = text("imei");
    r.iccid = text("iccid");
    r.firmware = text("firmware");
    r.templateSha256 = text("template_sha256");
    r.documentSha256 = text("document_sha256");
    r.result = text("result");
    r.stage = text("stage");
    r.reason = text("reason");
    const int d = row.indexOf(QLatin1String("duration_ms"));
    r.durationMs = d < 0 ? 0 : q.value(d).toLongLong();
    r.workOrder = text("work_order");
    r.operatorName = text("operator");
    r.credentialFingerprint = text("credential_fingerprint");
    return r;
}

QString Joined(const std::vector<std::string_view>& names, const QString& separator = QStringLiteral(", "))
{
    QStringList list;
    for (std::string_view c : names)
        list << FromUtf8(c);
    return list.join(separator);
}

std::string NewConnectionName(const char* kind)
{
    // Qt keeps connections in one list for the whole process, and adding a name again replaces the
    // connection that had it. The counter is shared by stores and spools, so the names run like
    // kx9-records-1, kx9-spool-2; it is atomic because they may be opened on different threads.
    static std::atomic<int> counter{0};
    return std::string(kind) + "-" + std::to_string(++counter);
}

void CloseConnection(const std::string& name)
{
    {
        // The handle lives in its own block because removeDatabase wants no QSqlDatabase of that
        // name left in use. The false keeps the lookup from opening a connection just to close it.
        QSqlDatabase db = QSqlDatabase::database(FromUtf8(name), false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(FromUtf8(name));
}

// INSERT, or UPDATE of the row of the same attempt: the same statements for the store and the
// spool's delivery.
bool WriteRow(QSqlDatabase& db, const UnitRecord& r, QSqlError& failure)
{
    const std::vector<std::string_view>& columns = AllColumns();
    const std::vector<std::string> values = AllValues(r);
    // All but attempt, which picks the row and is not itself changed.
    std::vector<std::string_view> rest(columns.begin() + 1, columns.end());
    QStringList sets;
    for (std::string_view c : rest)
        sets << FromUtf8(c) + QStringLiteral(" = ?");
    QSqlQuery q(db);
    q.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE attempt = ?").arg(QLatin1String(kTable), sets.join(u',')));
    for (std::size_t i = 1; i < values.size(); ++i)
        q.addBindValue(Bound(columns[i], values[i]));
    // Bound last, because its question mark stands in the WHERE clause behind those of the SET
    // list.
    q.addBindValue(Bound("attempt", r.attempt));
    bool ok = q.exec();
    // No row of this attempt yet. PostgreSQL and SQLite count the rows matched, even if no value
    // changed, so writing the same record twice does not lead to a second INSERT. A unit recorded
    // as interrupted and later with its end is inserted once and then updated.
    if (ok && q.numRowsAffected() == 0) {
        QStringList marks;
        for (std::size_t i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(QLatin1String(kTable), Joined(columns), marks.join(u',')));
        for (std::size_t i = 0; i < values.size(); ++i)
            q.addBindValue(Bound(columns[i], values[i]));
        ok = q.exec();
    }
    if (!ok)
        failure = q.lastError();
    return ok;
}

}  // namespace

const std::vector<std::string_view>& RecordColumns()
{
    // The first 16 of the 17 columns, in step with the 16 values of RecordValues.
    static const std::vector<std::string_view> columns(AllColumns().begin(), AllColumns().end() - 1);
    return columns;
}

std::vector<std::string> RecordValues(const UnitRecord& r)
{
    return {r.attempt,   r.started,        r.ended,          r.station, r.port,  r.imei,   r.iccid,
            r.firmware,  r.templateSha256, r.documentSha256, r.result,  r.stage, r.reason, std::to_string(r.durationMs),
            r.workOrder, r.operatorName};
}

std::string CsvCell(const std::string& value)
{
    std::string v = value;
    // Spreadsheet programs take a cell that starts with one of these as a formula; the apostrophe
    // makes it text, so =1+2 becomes '=1+2. This comes before the quoting, so that the apostrophe
    // lands inside the quotes.
    if (!v.empty() && std::string_view("=+-@\t\r").find(v.front()) != std::string_view::npos)
        v.insert(v.begin(), '\'');
    if (v.find_first_of(",\"\r\n") == std::string::npos)
        return v;
    // Quotes inside are doubled: a,"b" becomes "a,""b""".
    std::string out = "\"";
    for (const char c : v) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

std::string RecordsCsv(const std::vector<UnitRecord>& records)
{
    std::string text;
    // The header comes from the column list and is written even when there are no records. The
    // names hold no comma or quote, so they skip CsvCell.
    for (std::size_t i = 0; i < RecordColumns().size(); ++i)
        text += (i ? "," : "") + std::string(RecordColumns()[i]);
    text += "\r\n";
    for (const UnitRecord& r : records) {
        const std::vector<std::string> values = RecordValues(r);
        for (std::size_t i = 0; i < values.size(); ++i)
            text += (i ? "," : "") + CsvCell(values[i]);
        text += "\r\n";
    }
    return text;
}

// A random UUID. It is the primary key under which WriteRow finds the row again, and a port runner
// also uses it as the token of its claim.
std::string NewAttemptId() { return ToUtf8(QUuid::createUuid().toString(QUuid::WithoutBraces)); }

// Always UTC and with milliseconds, so that the text sorts in order of time; List relies on that
// when it orders by started_at.
std::string UtcNow() { return ToUtf8(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)); }

// --- the store --------------------------------------------------------------------------------

RecordStore::RecordStore(RecordsLocation where)
    : where_(std::move(where)), connection_(NewConnectionName("kx9-records"))
{
}

RecordStore::~RecordStore() { CloseConnection(connection_); }

std::unique_ptr<RecordStore> RecordStore::Open(const RecordsLocation& where, bool create, std::string& error,
                                               StoreTrouble* trouble)
{
    if (trouble)
        *trouble = StoreTrouble::Refused;
    // Refused is set above before anything is tried, so the early returns below, for a missing
    // driver or file, count as refusals. The writer turns to the spool at its start only for an
    // unreachable store.
    const char* driver = where.postgres ? "QPSQL" : "QSQLITE";
    if (!QSqlDatabase::isDriverAvailable(QString::fromLatin1(driver))) {
        error = where.postgres ? "the PostgreSQL driver of Qt SQL is not installed (Debian: libqt6sql6-psql)"
                               : "the SQLite driver of Qt SQL is not installed (Debian: libqt6sql6-sqlite)";
        return nullptr;
    }
    std::unique_ptr<RecordStore> store(new RecordStore(where));
    // Qt ties a connection to the thread that adds it, so the store must be used and destroyed on
    // the thread that calls Open. From here on, an early return removes the connection through the
    // store's destructor.
    QSqlDatabase db = QSqlDatabase::addDatabase(QString::fromLatin1(driver), FromUtf8(store->connection_));
    if (where.postgres) {
        // What the location leaves out is not set, and the PostgreSQL client library falls back on
        // its own defaults.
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
        bool timeout = false;
        for (const auto& [key, value] : where.params) {
            options << FromUtf8(key + "=" + value);
            // A connect_timeout given with the location wins; the 10 seconds are added only when
            // there is none.
            timeout = timeout || key == "connect_timeout";
        }
        if (!timeout)
            options << QStringLiteral("connect_timeout=10");
        options << QStringLiteral("application_name=kx9ctl");
        db.setConnectOptions(options.join(u';'));
    } else {
        // SQLite would make an empty file on opening, so a caller that only reads is stopped here
        // when there is none.
        if (!create && !QFileInfo::exists(FromUtf8(where.path))) {
            error = where.path + ": no such records file";
            return nullptr;
        }
        db.setDatabaseName(FromUtf8(where.path));
        // Two stations on one file take turns instead of failing. Only reading, the file is still
        // opened for writing where it may be: the last connection to close removes the journal
        // files (-wal, -shm), which a read-only one would leave behind.
        const QFileInfo file(FromUtf8(where.path));
        // The folder counts as well as the file, since the journal files are made and removed in
        // it. A writable file in a folder that is not writable is opened read-only, unless create
        // is set.
        const bool readOnly = !create && !(file.isWritable() && QFileInfo(file.absolutePath()).isWritable());
        db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000;QSQLITE_OPEN_READONLY")
                                      : QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    }
    // The steps stop at the first that fails, so error and trouble_ tell of that one. Without
    // create only the connection is made, and a missing table is left to List.
    const bool ok = store->Connect(error) &&
                    (!create || (store->CreateTable(error) && store->CreateClaimsTable(error) && store->Prove(error)));
    if (trouble)
        *trouble = ok ? StoreTrouble::None : store->trouble_;
    return ok ? std::move(store) : nullptr;
}

bool RecordStore::Connect(std::string& error)
{
    QSqlDatabase db = QSqlDatabase::database(FromUtf8(connection_), false);
    // This can still say yes after the server has dropped the line. Store, Query and Last
    // therefore close the connection before their second try, so that it is really opened anew
    // here.
    if (db.isOpen())
        return true;
    if (!db.open()) {
        trouble_ = TroubleOf(db.lastError(), where_.postgres);
        error = where_.Display() + ": " + FailureText(db.lastError(), where_.postgres);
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

std::vector<std::string> RecordStore::PresentColumns()
{
    // A table that is not there gives an empty record and so no names. Names are lowered to
    // compare equal with the column list.
    const QSqlRecord record = QSqlDatabase::database(FromUtf8(connection_), false).record(QLatin1String(kTable));
    std::vector<std::string> names;
    for (int i = 0; i < record.count(); ++i)
        names.push_back(ToUtf8(record.fieldName(i).toLower()));
    return names;
}

bool RecordStore::CreateTable(std::string& error)
{
    QSqlDatabase db = QSqlDatabase::database(FromUtf8(connection_), false);
    // The primary key on attempt holds a unit's attempt to one row, however often its record is
    // written.
    const QString create = QStringLiteral(
                               "CREATE TABLE IF NOT EXISTS %1 ("
                               "attempt TEXT PRIMARY KEY, started_at TEXT NOT NULL, ended_at TEXT, "
                               "station TEXT, port TEXT, imei TEXT, iccid TEXT, firmware TEXT, "
                               "template_sha256 TEXT, document_sha256 TEXT, result TEXT NOT NULL, "
                               "stage TEXT, reason TEXT, duration_ms BIGINT, work_order TEXT, operator TEXT, "
                               "credential_fingerprint TEXT)")
                               .arg(QLatin1String(kTable));
    // IMEI first and then time, which suits the query of Last: one unit's records, the newest
    // first.
    const QString index =
        QStringLiteral("CREATE INDEX IF NOT EXISTS %1_imei ON %1 (imei, started_at)").arg(QLatin1String(kTable));
    // Stations that start together may race to create or extend the table; the loser finds it
    // made.
    for (int attempt = 0; attempt < 3; ++attempt) {
        QSqlQuery q(db);
        // CREATE statements run only where the table is not listed. If another station makes it in
        // between, IF NOT EXISTS or the next round copes with that.
        bool ok = db.tables().contains(QLatin1String(kTable), Qt::CaseInsensitive) || (q.exec(create) && q.exec(index));
        // A table of an earlier version gets the columns it lacks; its rows keep them empty.
        const std::vector<std::string> present = ok ? PresentColumns() : std::vector<std::string>{};
        for (std::string_view column : kAddedColumns) {
            // Once a step has failed the rest are skipped, so that q still holds the error of the
            // failed one.
            if (!ok || std::find(present.begin(), present.end(), column) != present.end())
                continue;
            // SQLite knows no IF NOT EXISTS for a column. There the loser of a race gets an error,
            // and on the next round finds the column present.
            ok = q.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2%3 TEXT")
                            .arg(QLatin1String(kTable), where_.postgres ? QStringLiteral("IF NOT EXISTS ") : QString(),
                                 FromUtf8(column)));
        }
        if (ok) {
            // The indexes the queries need, also on a table made before they were. A station whose
            // role may not make them (only the table's owner may) works without them: the next
            // start of a program under the owner's role makes them.
            std::string indexError;
            AddRecordIndexes(db, indexError);
            return true;
        }
        trouble_ = TroubleOf(q.lastError(), where_.postgres);
        error = where_.Display() + ": cannot create the records table: " + FailureText(q.lastError(), where_.postgres);
        // Gives the other station time to finish. It blocks the calling thread, so three failed
        // rounds cost 600 ms.
        QThread::msleep(200);
    }
    return false;
}

bool RecordStore::Store(const UnitRecord& r, std::string& error)
{
    // On failure error and trouble_ are those of the last try; the writer reads the latter to tell
    // a refused record from one that only has to wait.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The connection may have gone (a database restart): open it once more.
        if (attempt > 0)
            QSqlDatabase::database(FromUtf8(connection_), false).close();
        if (!Connect(error))
            continue;
        QSqlDatabase db = QSqlDatabase::database(FromUtf8(connection_), false);
        QSqlError failure;
        // Trying again does no harm when the first write went through and only its answer was
        // lost: the second finds the row by its attempt and updates it.
        if (WriteRow(db, r, failure)) {
            trouble_ = StoreTrouble::None;
            // Who watches the line (LISTEN) hears of it at once.
            if (where_.postgres)
                QSqlQuery(db).exec(QStringLiteral("NOTIFY %1").arg(QLatin1String(kTable)));
            return true;
        }
        trouble_ = TroubleOf(failure, where_.postgres);
        error = where_.Display() + ": " + FailureText(failure, where_.postgres);
        // A refusal is the same the second time.
        if (trouble_ == StoreTrouble::Refused)
            break;
    }
    return false;
}

bool RecordStore::Prove(std::string& error)
{
    QSqlDatabase db = QSqlDatabase::database(FromUtf8(connection_), false);
    QSqlError failure;
    // The check is given both tables, so Open calls this after making them; a failure here makes
    // Open fail.
    if (ProveRecordsStore(db, kTable, kClaimsTable, failure))
        return true;
    trouble_ = TroubleOf(failure, where_.postgres);
    error = where_.Display() + ": " + FailureText(failure, where_.postgres);
    return false;
}

bool RecordStore::Query(const std::function<bool(QSqlDatabase& db, std::string& error)>& work, std::string& error)
{
    // Any failure of work leads to a second run, not only a lost connection, so work must bear
    // being run twice.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt > 0)
            QSqlDatabase::database(FromUtf8(connection_), false).close();
        error.clear();
        if (!Connect(error))
            continue;
        QSqlDatabase db = QSqlDatabase::database(FromUtf8(connection_), false);
        if (work(db, error))
            return true;
        // Only errors from work get the store's name here; those from Connect carry it already.
        error = where_.Display() + ": " + error;
    }
    return false;
}

bool RecordStore::HasTable()
{
    // Does not connect by itself. On a closed connection Qt lists no tables and the answer is
    // false, so Connect has to come first.
    return QSqlDatabase::database(FromUtf8(connection_), false)
        .tables()
        .contains(QLatin1String(kTable), Qt::CaseInsensitive);
}

std::optional<UnitRecord> RecordStore::Last(std::string_view imei, std::string& error)
{
    // An empty result has two meanings, which the caller tells apart by error: left empty, the
    // unit has no record; filled, the query failed twice.
    error.clear();
    RecordFilter filter;
    filter.imei = std::string(imei);
    filter.newestFirst = true;
    filter.limit = 1;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Once more after a lost connection.
        if (attempt > 0)
            QSqlDatabase::database(FromUtf8(connection_), false).close();
        error.clear();
        const auto list = List(filter, error);
        if (list)
            return list->empty() ? std::nullopt : std::optional(list->front());
    }
    return std::nullopt;
}

std::optional<std::vector<UnitRecord>> RecordStore::List(std::optional<std::string_view> imei, std::string& error)
{
    RecordFilter filter;
    if (imei)
        filter.imei = std::string(*imei);
    return List(filter, error);
}

std::optional<std::vector<UnitRecord>> RecordStore::List(const RecordFilter& filter, std::string& error)
{
    if (!Connect(error))
        return std::nullopt;
    QSqlDatabase db = QSqlDatabase::database(FromUtf8(connection_), false);
    // A store that no run has written to yet has no table: it holds no record.
    if (!db.tables().contains(QLatin1String(kTable), Qt::CaseInsensitive))
        return std::vector<UnitRecord>{};
    // An older table is listed as it is: the columns it lacks come back empty.
    const std::vector<std::string> present = PresentColumns();
    std::vector<std::string_view> shown;
    // Only columns the table has are asked for, as naming a missing one would fail the whole
    // query. FromQuery goes by name and leaves the others empty.
    for (std::string_view c : AllColumns())
        if (std::find(present.begin(), present.end(), c) != present.end())
            shown.push_back(c);
    QSqlQuery q(db);
    // The rows are read once from first to last, so the driver need not keep those already passed.
    q.setForwardOnly(true);
    QString select = QStringLiteral("SELECT %1 FROM %2").arg(Joined(shown), QLatin1String(kTable));
    QStringList where;
    std::vector<QVariant> bound;
    // Adds the condition and its value together, so that the question marks and the bound values
    // stay in the same order. A filter that is not set adds neither.
    const auto condition = [&](const char* column, const std::optional<std::string>& value) {
        if (!value)
            return;
        where << QString::fromLatin1(column) + QStringLiteral(" = ?");
        bound.push_back(FromUtf8(*value));
    };
    condition("imei", filter.imei);
    condition("result", filter.result);
    if (filter.workOrder && std::find(present.begin(), present.end(), "work_order") == present.end())
        return std::vector<UnitRecord>{};  // no record of an older table has a work order
    if (filter.workOrder && filter.workOrderPart) {
        // A part of the text: LIKE with its own wildcards escaped.
        QString part = FromUtf8(*filter.workOrder);
        // The backslash goes first; done later, it would double the backslashes put before % and
        // _. The part A_1 becomes A\_1 and so does not find AB1.
        part.replace(u'\\', QStringLiteral("\\\\"))
            .replace(u'%', QStringLiteral("\\%"))
            .replace(u'_', QStringLiteral("\\_"));
        where << QStringLiteral("work_order LIKE ? ESCAPE '\\'");
        bound.push_back(QStringLiteral("%") + part + QStringLiteral("%"));
    } else {
        condition("work_order", filter.workOrder);
    }
    if (!where.isEmpty())
        select += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    // The attempt settles the order of records that started in the same millisecond, so that
    // repeated listings, and the row a limit keeps, stay the same.
    select += filter.newestFirst ? QStringLiteral(" ORDER BY started_at DESC, attempt DESC")
                                 : QStringLiteral(" ORDER BY started_at, attempt");
    // Zero or less means no limit.
    if (filter.limit > 0)
        select += QStringLiteral(" LIMIT %1").arg(filter.limit);
    q.prepare(select);
    for (const QVariant& v : bound)
        q.addBindValue(v);
    if (!q.exec()) {
        trouble_ = TroubleOf(q.lastError(), where_.postgres);
        error = where_.Display() + ": " + FailureText(q.lastError(), where_.postgres);
        return std::nullopt;
    }
    std::vector<UnitRecord> out;
    while (q.next())
        out.push_back(FromQuery(q));
    return out;
}

// --- the spool --------------------------------------------------------------------------------

std::string SpoolPathFor(const RecordsLocation& where)
{
    // Beside the file for SQLite, but in the current folder for PostgreSQL: a program started from
    // another folder uses another spool. Stores can share one spool file, which is why each row
    // names its destination.
    const QString folder = where.postgres ? QDir::currentPath() : QFileInfo(FromUtf8(where.path)).absolutePath();
    return ToUtf8(QDir(folder).filePath(QStringLiteral("kx9-records-spool.sqlite")));
}

RecordSpool::RecordSpool(std::string path, std::string destination)
    : path_(std::move(path)), destination_(std::move(destination)), connection_(NewConnectionName("kx9-spool"))
{
}

RecordSpool::~RecordSpool() { CloseConnection(connection_); }

std::unique_ptr<RecordSpool> RecordSpool::Open(const std::string& path, std::string destination, bool create,
                                               std::string& error)
{
    // No spool file is not a failure: error is left alone.
    if (!create && !QFileInfo::exists(FromUtf8(path)))
        return nullptr;
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        error = "the SQLite driver of Qt SQL is not installed (Debian: libqt6sql6-sqlite)";
        return nullptr;
    }
    std::unique_ptr<RecordSpool> spool(new RecordSpool(path, std::move(destination)));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FromUtf8(spool->connection_));
    db.setDatabaseName(FromUtf8(path));
    // Without create the spool is read-only: Pending works on it, but Append and the deletion in
    // Deliver do not.
    db.setConnectOptions(create ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000")
                                : QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000;QSQLITE_OPEN_READONLY"));
    if (!db.open()) {
        error = path + ": " + FailureText(db.lastError(), false);
        return nullptr;
    }
    if (create) {
        QStringList columns;
        // Unlike the store's table this sets no NOT NULL on the record's columns and no key on
        // attempt, so it takes incomplete records and several versions of one attempt.
        for (std::string_view c : AllColumns())
            columns << FromUtf8(c) + (c == "duration_ms" ? QStringLiteral(" BIGINT") : QStringLiteral(" TEXT"));
        QSqlQuery q(db);
        // AUTOINCREMENT does not give out a number again after its row is deleted, so seq keeps
        // the order in which records came.
        if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (seq INTEGER PRIMARY KEY AUTOINCREMENT, "
                                   "destination TEXT NOT NULL, %2)")
                        .arg(QLatin1String(kSpoolTable), columns.join(QStringLiteral(", "))))) {
            error = path + ": " + FailureText(q.lastError(), false);
            return nullptr;
        }
    }
    return spool;
}

bool RecordSpool::Append(const UnitRecord& r, std::string& error)
{
    QSqlDatabase db = QSqlDatabase::database(FromUtf8(connection_), false);
    const std::vector<std::string_view>& columns = AllColumns();
    const std::vector<std::string> values = AllValues(r);
    QStringList marks;
    // One mark more than there are columns, for the destination bound first: 18 marks for 17
    // columns.
    for (std::size_t i = 0; i <= columns.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT INTO %1 (destination, %2) VALUES (%3)")
                  .arg(QLatin1String(kSpoolTable), Joined(columns), marks.join(u',')));
    q.addBindValue(FromUtf8(destination_));
    for (std::size_t i = 0; i < values.size(); ++i)
        q.addBindValue(Bound(columns[i], values[i]));
    if (q.exec())
        return true;
    error = path_ + ": " + FailureText(q.lastError(), false);
    return false;
}

std::optional<std::size_t> RecordSpool::Pending(std::string& error)
{
    QSqlDatabase db = QSqlDatabase::database(FromUtf8(connection_), false);
    // A spool opened only for reading may lack its table; nothing waits in it then.
    if (!db.tables().contains(QLatin1String(kSpoolTable)))
        return 0;
    QSqlQuery q(db);
    // A unit's record may wait in several versions (interrupted at a stage, then its end): units count.
    q.prepare(
        QStringLiteral("SELECT COUNT(DISTINCT attempt) FROM %1 WHERE destination = ?").arg(QLatin1String(kSpoolTable)));
    q.addBindValue(FromUtf8(destination_));
    // A failure gives no number instead of 0, so that the caller does not take an unreadable spool
    // for an empty one.
    if (!q.exec() || !q.next()) {
        error = path_ + ": " + FailureText(q.lastError(), false);
        return std::nullopt;
    }
    return std::size_t(q.value(0).toLongLong());
}

std::size_t RecordSpool::Deliver(RecordStore& store, std::string& error)
{
    QSqlDatabase db = QSqlDatabase::database(FromUtf8(connection_), false);
    // Counts rows, where Pending counts units: one unit waiting in two versions is 1 pending and 2
    // delivered.
    std::size_t delivered = 0;
    for (;;) {
        QSqlQuery q(db);
        // One row at a time, the lowest seq first, for this destination only. The loop ends when
        // none is left, so rows added meanwhile go too.
        q.prepare(QStringLiteral("SELECT seq, %1 FROM %2 WHERE destination = ? ORDER BY seq LIMIT 1")
                      .arg(Joined(AllColumns()), QLatin1String(kSpoolTable)));
        q.addBindValue(FromUtf8(destination_));
        if (!q.exec()) {
            error = path_ + ": " + FailureText(q.lastError(), false);
            return delivered;
        }
        if (!q.next())
            return delivered;
        const qlonglong seq = q.value(0).toLongLong();
        const UnitRecord r = FromQuery(q);
        // Ends the SELECT before the delete, so that no open read holds the spool file while it is
        // written.
        q.finish();
        // Stops at the first row not taken, so that a later version of a unit's record cannot be
        // overtaken by an older one. Of rows 4, 5 and 6 with a failure at 5, the result is 1, and
        // 5 and 6 stay for the next try.
        if (!store.Store(r, error))
            return delivered;
        // Deleted only after the store has the record. If the program ends in between, the row is
        // delivered again and updates the same attempt.
        QSqlQuery remove(db);
        remove.prepare(QStringLiteral("DELETE FROM %1 WHERE seq = ?").arg(QLatin1String(kSpoolTable)));
        remove.addBindValue(seq);
        // Going on here would select and deliver the same row again without end.
        if (!remove.exec()) {
            error = path_ + ": " + FailureText(remove.lastError(), false);
            return delivered;
        }
        ++delivered;
    }
}
