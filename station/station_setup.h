// The set-up of a station as the window holds it, and its check before start: the files read,
// the plan made and checked (everything that does not depend on a unit), the records location
// taken apart. Each refusal names the set-up field it is about and the line, column or page /
// tab / field. No widget. PrepareStation may run on any thread; the texts of its refusals are
// made on the window's (the table of texts runs regular expressions, which no worker thread that
// ends may have run).
#pragma once

#include "provision/hand_over.h"
#include "provision/plan.h"
#include "provision/records_location.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

struct StationSetup {
    QString templateFile;
    QString valuesFile;           // empty: none
    QString records;              // an SQLite file or a postgresql:// URL
    std::string recordsPassword;  // for a URL without one (typed into the box, kept out of sight)
    QString workOrder, operatorName;
    bool verify = true;
    bool skipDone = false;
    bool labelGate = false;  // each unit waits for its label to be scanned
    QString baud = QStringLiteral("9600"), data = QStringLiteral("8"), parity = QStringLiteral("NONE"),
            stop = QStringLiteral("1");
    std::chrono::milliseconds timeout{5000};  // for the unit's replies
    ReadBackPolicy policy;
    std::vector<std::string> ports;  // the ports ticked
    bool autoAdd = false;            // ports may come later
    QString handOver;                // empty, a folder or an http(s):// URL for every finished attempt
};

struct SetupRefusal {
    QString field;     // "数值文件“values.csv”："
    std::string said;  // the engine's words (or Chinese already), UTF-8
    QString Text() const;
};

struct PreparedStation {
    std::unique_ptr<ProvisionPlan> plan;  // null when refused
    RecordsLocation records;
    std::optional<HandOverTarget> handOver;
    std::vector<SetupRefusal> refusals;
};

PreparedStation PrepareStation(const StationSetup& setup);

// Where records go when the set-up names no place: the records file of kx9ctl in the current
// folder, or in the user's documents folder when the current one cannot be written (a program
// folder) or is shared by all users (the public documents of Windows, where an all-users
// shortcut starts; /tmp).
QString DefaultRecordsFile();
// Whether every user of the computer writes to folder.
bool SharedByAllUsers(const QString& folder);
