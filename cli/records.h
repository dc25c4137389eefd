// The record of every unit a provisioning run attempts: an embedded SQLite file by default, or a
// shared PostgreSQL database for a line of stations (both through Qt SQL; the drivers are run-time
// plugins, so neither is needed to build). All SQL takes its values as bound parameters. A record
// never holds a credential value: the configuration is kept as the SHA-256 of its document with
// the credential values masked.
#pragma once

#include "cli/records_location.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QObject;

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
};

// The columns in table order, as the CSV listing names them.
const std::vector<std::string_view>& RecordColumns();
// A record's values in that order.
std::vector<std::string> RecordValues(const UnitRecord& r);

class RecordStore {
public:
    ~RecordStore();
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    // Opens (a SQLite file is created) and creates the table when it is missing. create false:
    // only an existing store is opened (for listing).
    static std::unique_ptr<RecordStore> Open(const RecordsLocation& where, bool create, std::string& error);

    // Writes r whole: a new row, or the row of r.attempt replaced. A lost connection is opened
    // again once before the write counts as failed.
    bool Store(const UnitRecord& r, std::string& error);

    // The most recent record of the IMEI (by start time), if any.
    std::optional<UnitRecord> Last(std::string_view imei, std::string& error);

    // Every record, oldest first; only those of imei when it is given.
    std::optional<std::vector<UnitRecord>> List(std::optional<std::string_view> imei, std::string& error);

    const RecordsLocation& Where() const { return where_; }

private:
    explicit RecordStore(RecordsLocation where);
    bool Connect(std::string& error);
    bool CreateTable(std::string& error);

    RecordsLocation where_;
    std::string connection_;  // the Qt SQL connection name
};

// A new attempt key.
std::string NewAttemptId();
// Now, UTC, ISO 8601 with milliseconds.
std::string UtcNow();

// A RecordStore on a thread of its own, so that a slow or unreachable database never holds up
// the serial exchanges of the units. Requests run one after another in the order given; each
// answer comes back on the thread of its context object. Destroying the writer waits for the
// requests given so far.
class RecordWriter {
public:
    using Stored = std::function<void(bool ok, const std::string& error)>;
    using Found = std::function<void(std::optional<UnitRecord> last, const std::string& error)>;

    ~RecordWriter();
    // Opens the store (creating the table) and waits for the outcome.
    static std::unique_ptr<RecordWriter> Open(const RecordsLocation& where, std::string& error);

    void Store(UnitRecord r, QObject* context, Stored done);
    void Last(std::string imei, QObject* context, Found done);

private:
    RecordWriter();
    struct Worker;
    std::unique_ptr<Worker> worker_;
};
