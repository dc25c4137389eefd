// The indexes of the records table that the listings and the line's figures need: by IMEI, by
// start time, by station and by work order (each with the start time, so a range is read in
// order). The same statements in SQLite and PostgreSQL.
#pragma once

#include <string>

class QSqlDatabase;

// Creates the indexes that are missing (each tried; the first failure said); a table of a year's
// records takes a few seconds once.
bool AddRecordIndexes(QSqlDatabase& db, std::string& error);
