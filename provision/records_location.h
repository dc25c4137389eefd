// Where the records of provisioning live, as the command line names it: a SQLite file, or a
// PostgreSQL URL taken apart into its parts (user, host, port, database and the connection
// parameters that may be given), percent-decoding included. Standard library only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Where the records live: a SQLite file, or postgresql://[user[:password]@]host[:port]/dbname
// [?param=value&...]. A PostgreSQL password comes from PGPASSWORD or the password file
// (~/.pgpass, PGPASSFILE) as libpq finds it; one given in the URL is used but never shown.
struct RecordsLocation {
    bool postgres = false;
    std::string path;  // SQLite
    std::string user, password, host, database;
    int port = -1;                                            // -1: libpq's default
    std::vector<std::pair<std::string, std::string>> params;  // connection parameters (sslmode...)

    // For messages: the path, or the URL without a password.
    std::string Display() const;
};

inline constexpr std::string_view kDefaultRecordsFile = "kx9-records.sqlite";

// nullopt with error set (a usage message that never holds the password) when text is no location.
std::optional<RecordsLocation> ParseRecordsLocation(std::string_view text, std::string& error);
