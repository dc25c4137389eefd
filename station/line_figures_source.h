// The line's figures, computed on a thread of their own: the overview's window never waits for a
// database, however slow or gone. The store is opened on that thread (read only, as a role with
// SELECT alone allows), and opened again after a failure, so a database that comes back is found.
#pragma once

#include "provision/line_figures.h"
#include "provision/records_location.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QObject;
class QThread;
class RecordStore;

class LineFiguresSource {
public:
    using Done = std::function<void(std::optional<LineFigures> figures, const std::string& error)>;

    explicit LineFiguresSource(RecordsLocation where);
    ~LineFiguresSource();
    LineFiguresSource(const LineFiguresSource&) = delete;
    LineFiguresSource& operator=(const LineFiguresSource&) = delete;

    // Computes the figures; done runs on context's thread. The context outlives the source (the
    // window owns it): the source's end waits for the refresh at hand. False (and nothing asked)
    // while the previous refresh still runs.
    bool Refresh(FiguresQuery query, QObject* context, Done done);
    bool Busy() const { return busy_; }
    // changed runs on context's thread whenever a station says it wrote a record (PostgreSQL's
    // LISTEN/NOTIFY); set it before the first refresh.
    void WatchChanges(QObject* context, std::function<void()> changed);
    const RecordsLocation& Where() const { return where_; }

private:
    void Listen();  // on the thread, with the store open

    RecordsLocation where_;
    std::unique_ptr<QThread> thread_;
    std::unique_ptr<QObject> worker_;     // lives on thread_
    std::unique_ptr<RecordStore> store_;  // used on thread_ only
    std::atomic<bool> busy_{false};
    QObject* changedContext_ = nullptr;
    std::function<void()> changed_;
};
