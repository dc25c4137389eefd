// What a failure of the records database means for a line: a database that does not answer comes
// back by itself, one that answers and refuses (no grant, read-only, disk full, a constraint)
// stays so until someone mends it. And the start's proof that the store does what a run needs of
// it. Used by the records' own files.
#pragma once

#include "provision/records.h"

#include <QSqlDatabase>
#include <QSqlError>

#include <string>

// The table of the units at work, one row per IMEI claimed.
inline constexpr const char* kClaimsTable = "kx9_unit_claims";

StoreTrouble TroubleOf(const QSqlError& e, bool postgres);

// The driver's and the database's texts (never the password); a refusal as
// "the database refuses [CODE]: TEXT", CODE the SQLSTATE or "SQLite N".
std::string FailureText(const QSqlError& e, bool postgres);

// Inserts, updates and reads back a row of the records table and takes and gives back a claim, in
// a transaction that is rolled back: the store can do what a run needs. False with failure set.
bool ProveRecordsStore(QSqlDatabase& db, const char* table, const char* claimsTable, QSqlError& failure);
