// The record of every unit a provisioning run attempts: an embedded SQLite file by default, or a
// shared PostgreSQL database for a line of stations (both through Qt SQL; the drivers are run-time
// plugins, so neither is needed to build). All SQL takes its values as bound parameters. A record
// never holds a credential value: the configuration is kept as the SHA-256 of its document with
// the credential values masked, and the credentials as a slow, salted fingerprint.
//
// A record that the store cannot take (the database is down) waits in a local spool, an SQLite
// file beside the station, and goes to the store in order as soon as it answers again, or at the
// next start.
#pragma once

#include "provision/records_location.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QObject;
class QSqlDatabase;

// The table of the records, in SQLite and in PostgreSQL.
inline constexpr const char* kRecordsTable = "kx9_unit_records";

// One unit attempt. Empty texts are stored as NULL.
struct UnitRecord {
    std::string attempt;         // a UUID, the row's key
    std::string started, ended;  // UTC, ISO 8601 with milliseconds ("2025-01-31T08:15:02.125Z")
    std::string station, port, imei, iccid, firmware;
    std::string templateSha256, documentSha256;  // lower-case hexadecimal
    std::string result;                          // "done", "failed" or "interrupted"
    std::string stage;  // of a failure: query, lookup, check, write, restart, verify (or record)
    std::string reason;
    std::int64_t durationMs = 0;
    std::string workOrder, operatorName;  // free texts of the station
    std::string credentialFingerprint;    // CredentialFingerprint of what was written
};

// The columns the listing shows, in order (CSV): every column but the credential fingerprint.
const std::vector<std::string_view>& RecordColumns();
// A record's values in that order.
std::vector<std::string> RecordValues(const UnitRecord& r);

// The records as CSV (RFC 4180, CR LF line ends): a header row of RecordColumns, then one row per
// record. A cell that a spreadsheet would take for a formula gets a leading apostrophe: device
// answers are outside input.
std::string RecordsCsv(const std::vector<UnitRecord>& records);
// One CSV cell as RecordsCsv writes it: quoted where needed, a formula's first sign defused.
std::string CsvCell(const std::string& value);
// Put before the CSV in a file: a spreadsheet on a Chinese Windows reads UTF-8 only after it.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Which records a listing takes; every filter given must hold.
struct RecordFilter {
    std::optional<std::string> imei, workOrder, result;
    bool newestFirst = false;
    std::size_t limit = 0;  // 0: all
};

class RecordStore {
public:
    ~RecordStore();
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    // Opens (a SQLite file is created) and creates the table when it is missing, or adds the
    // columns an older table lacks. create false: only an existing store is opened (for listing;
    // an older table is read as it is).
    static std::unique_ptr<RecordStore> Open(const RecordsLocation& where, bool create, std::string& error);

    // Writes r whole: a new row, or the row of r.attempt replaced (PostgreSQL: then NOTIFY on the
    // table's name). A lost connection is opened again once before the write counts as failed.
    bool Store(const UnitRecord& r, std::string& error);

    // The most recent record of the IMEI (by start time), if any.
    std::optional<UnitRecord> Last(std::string_view imei, std::string& error);

    // The records the filter takes, oldest first unless it asks for the newest first.
    std::optional<std::vector<UnitRecord>> List(const RecordFilter& filter, std::string& error);
    std::optional<std::vector<UnitRecord>> List(std::optional<std::string_view> imei, std::string& error);

    // Runs work on the store's open connection (for queries of their own, such as the line's
    // figures); once more on a fresh connection when it fails, as after a database restart.
    bool Query(const std::function<bool(QSqlDatabase& db, std::string& error)>& work, std::string& error);
    // Whether the records table exists yet.
    bool HasTable();

    const RecordsLocation& Where() const { return where_; }

private:
    explicit RecordStore(RecordsLocation where);
    bool Connect(std::string& error);
    bool CreateTable(std::string& error);
    std::vector<std::string> PresentColumns();

    RecordsLocation where_;
    std::string connection_;  // the Qt SQL connection name
};

// The spool of records that the store could not take, for one destination (the store's
// Display()): an SQLite file, kx9-records-spool.sqlite beside an SQLite store, or in the current
// folder for a database URL.
std::string SpoolPathFor(const RecordsLocation& where);

class RecordSpool {
public:
    ~RecordSpool();
    RecordSpool(const RecordSpool&) = delete;
    RecordSpool& operator=(const RecordSpool&) = delete;

    // create false: nullptr without an error when the file does not exist.
    static std::unique_ptr<RecordSpool> Open(const std::string& path, std::string destination, bool create,
                                             std::string& error);

    bool Append(const UnitRecord& r, std::string& error);
    // How many records wait for this destination.
    std::optional<std::size_t> Pending(std::string& error);
    // Delivers the waiting records in the order they came, until the store fails; how many went.
    std::size_t Deliver(RecordStore& store, std::string& error);
    const std::string& Path() const { return path_; }

private:
    RecordSpool(std::string path, std::string destination);
    std::string path_, destination_, connection_;
};

// A new attempt key.
std::string NewAttemptId();
// Now, UTC, ISO 8601 with milliseconds.
std::string UtcNow();

// Where a record went.
enum class RecordOutcome { Stored, Spooled, Failed };

// A RecordStore and its spool on a worker of their own, so that a slow or unreachable database
// never holds up the serial exchanges of the units. Requests run one after another in the order
// given; each answer comes back on the thread of its context object. Destroying the writer waits
// for the requests given so far. While records wait in the spool, the writer tries to deliver
// them every few seconds.
class RecordWriter {
public:
    using Stored = std::function<void(RecordOutcome outcome, const std::string& error)>;
    using Found = std::function<void(std::optional<UnitRecord> last, const std::string& error)>;
    using Listed = std::function<void(std::optional<std::vector<UnitRecord>> records, const std::string& error)>;
    // The records waiting in the spool, whenever that number changes (on the context's thread).
    using SpoolChanged = std::function<void(std::size_t waiting)>;

    ~RecordWriter();
    // Opens the store (creating the table), delivers what waits in its spool, and waits for the
    // outcome.
    static std::unique_ptr<RecordWriter> Open(const RecordsLocation& where, std::string& error);

    void Store(UnitRecord r, QObject* context, Stored done);
    void Last(std::string imei, QObject* context, Found done);
    void List(RecordFilter filter, QObject* context, Listed done);
    void WatchSpool(QObject* context, SpoolChanged changed);

    const std::string& SpoolPath() const;
    // Records waiting in the spool, as last known.
    std::size_t Waiting() const;
    // Delivery is tried this often while records wait.
    void SetRetryInterval(std::chrono::milliseconds interval);

private:
    RecordWriter();
    struct Worker;
    std::unique_ptr<Worker> worker_;
};
