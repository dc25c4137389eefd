// A station's set-up as a small file a line engineer hands to every station of a line (and the
// one each user's station keeps for its next start): template, values and records location
// (never a password), work order, operator, line settings, ports and restart wait. JSON, UTF-8.
// No widget.
#pragma once

#include "station/station_setup.h"

#include <QByteArray>
#include <QString>

#include <optional>

inline constexpr qint64 kMaxStationFileBytes = 256 * 1024;

// The file's text. A password in a postgresql:// URL is left out: it comes from PGPASSWORD or the
// password file, as it does for kx9ctl.
QByteArray StationFileText(const StationSetup& setup);

// The set-up a file holds: what it leaves out keeps base's value; relative paths are taken from
// folder (the file's own). nullopt with error (Chinese, for the window) when it is no station file.
std::optional<StationSetup> ReadStationFile(const QByteArray& bytes, const QString& folder, const StationSetup& base,
                                            QString& error);
