// A hand-over of every finished attempt to the factory's own systems: the record as JSON (the
// columns of the CSV, typed, with a schema member; never a credential nor its fingerprint),
// either as one file per attempt in a folder or as an HTTP POST to a URL. Every attempt goes
// through a spool (a table in the records' spool file) and leaves it, in order, once delivered:
// a file renamed into place, or a 2xx answer. What is not delivered is tried again with a growing
// pause, and at the next start. Qt Core, SQL and Network; the work runs on a thread of its own.
#pragma once

#include "provision/records.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The schema the JSON names (docs/hand-over-schema.json says every member).
inline constexpr std::string_view kHandOverSchema = "kx9-unit-record/1";

// The record as one JSON object (UTF-8, one line).
QByteArray HandOverJson(const UnitRecord& r);

// The file name of an attempt in a folder: the start time (UTC) first, so a listing sorts by
// time, then the attempt: "20250131T081502.125Z_<attempt>.json".
QString HandOverFileName(const UnitRecord& r);

// Where attempts go: a folder, or an http:// or https:// URL.
struct HandOverTarget {
    QString folder;
    QUrl url;
    bool IsUrl() const { return url.isValid() && !url.isEmpty(); }
    // For the spool and for messages.
    std::string Display() const;
};

// Whether this build hands over to URLs (its Qt has the network module).
bool HandOverByUrl();

// A URL (http://, https://) or a folder that exists. nullopt with error set otherwise; a URL
// that carries a user or a password is refused (it would be kept in the spool in the clear).
std::optional<HandOverTarget> ParseHandOverTarget(std::string_view text, std::string& error);

class HandOver {
public:
    ~HandOver();
    HandOver(const HandOver&) = delete;
    HandOver& operator=(const HandOver&) = delete;

    // Opens the spool (created beside the records' spool) and starts delivering what waits in it.
    static std::unique_ptr<HandOver> Open(const HandOverTarget& target, const std::string& spoolPath,
                                          std::string& error);

    // Queues a finished attempt (done, failed or interrupted); from any thread.
    void Give(const UnitRecord& r);
    // Attempts not delivered yet, as last known.
    std::size_t Waiting() const { return waiting_; }
    // Waits (running no event loop of the caller's) until nothing waits, at most for timeout;
    // whether everything went.
    bool Drain(std::chrono::milliseconds timeout);
    // The pause after a failed delivery: first, then doubled up to most.
    void SetRetry(std::chrono::milliseconds first, std::chrono::milliseconds most);
    // The last failure to deliver, if the last try failed.
    std::string LastProblem() const;
    const HandOverTarget& Target() const { return target_; }
    const std::string& SpoolPath() const { return spoolPath_; }

private:
    explicit HandOver(HandOverTarget target);
    struct Worker;
    HandOverTarget target_;
    std::string spoolPath_;
    std::unique_ptr<Worker> worker_;
    std::atomic<std::size_t> waiting_{0};
};
