// Command line of the kx9sim program.
#pragma once

#include "sim/device_core.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

struct SimOptions {
    bool help = false;
    bool version = false;
    QString port;            // --port NAME: a serial port instead of a new pseudo-terminal
    int baud = 115200;       // --baud, line speed of --port
    QString link;            // --link PATH: symlink to the pseudo-terminal
    QString configFile;      // --config FILE: factory document
    QString transcriptFile;  // --transcript FILE
    kx9sim::DeviceOptions device;
};

// args without the program name. On a bad command line returns nullopt and sets *error to a
// one-line message.
std::optional<SimOptions> ParseSimArguments(const QStringList& args, QString* error);

QString SimHelpText();

// The factory document of --config FILE; nullopt with a one-line *error when the file cannot be
// read or holds no document the device accepts.
std::optional<std::string> LoadFactoryFile(const QString& path, QString* error);
