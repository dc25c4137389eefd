// The record of every unit a provisioning run attempts: an embedded SQLite file by default, or a
// shared PostgreSQL database for a line of stations (both through Qt SQL; the drivers are run-time
// plugins, so neither is needed to build). All SQL takes its values as bound parameters. A record
// never holds a credential value: the configuration is kept as the SHA-256 of its document with
// the credential values masked, and the credentials as a slow, salted fingerprint.
//
// A record that the store cannot take waits in a local spool, an SQLite file beside the station,
// and goes to the store in order as soon as it takes it, or when a program opens the records next.
// A database that does not answer and one that answers and refuses (no grant, read-only, disk
// full) are told apart: the first comes back by itself, the second needs mending.
//
// While a unit is at work its IMEI is claimed in the store (station, port, time), so that no
// other station writes the same unit at the same time.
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
    bool workOrderPart = false;  // workOrder found anywhere in the record's work order
    bool newestFirst = false;
    std::size_t limit = 0;  // 0: all
};

// Why the store failed last.
enum class StoreTrouble { None, Unreachable, Refused };

// A unit at work on a station: its IMEI claimed for the attempt (token).
struct UnitClaim {
    std::string imei, station, port, token;
    std::string since;  // UTC, ISO 8601
};

enum class ClaimOutcome {
    Taken,      // ours now (new, ours already, or taken over from a claim gone stale)
    Held,       // another station's: the holder is told
    Unchecked,  // the store does not answer: the unit goes on unclaimed
    Refused,    // the store refuses the claim
};

// A claim older than this is taken over: its station died with the unit on it.
inline constexpr std::chrono::minutes kClaimStaleAfter{30};

class RecordStore {
public:
    ~RecordStore();
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    // Opens (a SQLite file is created) and creates the table when it is missing, or adds the
    // columns an older table lacks. create false: only an existing store is opened (for listing;
    // an older table is read as it is).
    // With create, the start's check too: the table is proven to take, change and give back a
    // row, in a transaction rolled back. trouble, when given, says why it failed.
    static std::unique_ptr<RecordStore> Open(const RecordsLocation& where, bool create, std::string& error,
                                             StoreTrouble* trouble = nullptr);

    // Writes r whole: a new row, or the row of r.attempt replaced (PostgreSQL: then NOTIFY on the
    // table's name). A lost connection is opened again once before the write counts as failed.
    bool Store(const UnitRecord& r, std::string& error);
    // Of the last failure: a database that refuses, or one that does not answer.
    StoreTrouble LastTrouble() const { return trouble_; }

    // records_claims.cpp. Claims the IMEI for c; Held fills holder.
    ClaimOutcome Claim(const UnitClaim& c, UnitClaim& holder, std::string& error);
    // Gives the claim of that attempt back; a claim taken over meanwhile stays.
    bool Release(const std::string& imei, const std::string& token, std::string& error);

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
    bool CreateClaimsTable(std::string& error);  // records_claims.cpp
    bool Prove(std::string& error);
    std::vector<std::string> PresentColumns();

    RecordsLocation where_;
    std::string connection_;  // the Qt SQL connection name
    StoreTrouble trouble_ = StoreTrouble::None;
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
    // How many units' records wait for this destination (a unit's versions count once).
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

// Where a record went: Refused is spooled too, because the database refuses it.
enum class RecordOutcome { Stored, Spooled, Refused, Failed };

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

    using Claimed = std::function<void(ClaimOutcome outcome, const UnitClaim& holder, const std::string& error)>;

    ~RecordWriter();
    // Opens the store (creating the table, with the start's check), delivers what waits in its
    // spool, and waits for the outcome. A database that does not answer fails the open unless
    // spoolIfUnreachable: then every record waits in the spool until the database answers.
    // unreachable, when given, tells a database that does not answer from one that refuses.
    static std::unique_ptr<RecordWriter> Open(const RecordsLocation& where, std::string& error,
                                              bool spoolIfUnreachable = false, bool* unreachable = nullptr);

    void Store(UnitRecord r, QObject* context, Stored done);
    void Last(std::string imei, QObject* context, Found done);
    void List(RecordFilter filter, QObject* context, Listed done);
    void WatchSpool(QObject* context, SpoolChanged changed);
    // The claim of a unit at work, and its release once the unit is through.
    void Claim(UnitClaim c, QObject* context, Claimed done);
    void Release(std::string imei, std::string token);

    const std::string& SpoolPath() const;
    // Records waiting in the spool, as last known.
    std::size_t Waiting() const;
    // Why the database refuses what waits, as it said last; empty while it only does not answer.
    std::string Refusal() const;
    // The store was not reached yet (opened with spoolIfUnreachable).
    bool Unreached() const;
    // Delivery is tried this often while records wait.
    void SetRetryInterval(std::chrono::milliseconds interval);

private:
    RecordWriter();
    struct Worker;
    std::unique_ptr<Worker> worker_;
};
