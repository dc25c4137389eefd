// Who holds a serial port, where the system can tell, and what a failed open says about it. A
// port that another program has open refuses a second open with what Qt calls a permission
// error; only a real lack of rights gets the remedy of joining the port's group.
#pragma once

#include <QDir>
#include <QHash>
#include <QSerialPort>
#include <QString>
#include <QStringList>

#include <optional>

struct PortHolder {
    qint64 pid = 0;
    QString program;  // empty when the system does not say
    bool operator==(const PortHolder&) const = default;
};

// Where the holders are looked for: the lock files that programs leave for an open port
// ("LCK..ttyUSB0" holding the process number, as Qt and other serial programs write them), and the
// processes' open files under the process folder (those of other users stay hidden).
struct HolderSources {
    QString processes = QStringLiteral("/proc");
    QStringList lockFolders = {QStringLiteral("/var/lock"),       QStringLiteral("/run/lock"),
                               QStringLiteral("/etc/locks"),      QStringLiteral("/var/spool/locks"),
                               QStringLiteral("/var/spool/uucp"), QDir::tempPath()};
    // A process whose open files do not count (this program, before it opens a port itself).
    qint64 ignoreOpenFilesOf = 0;
};

// The path a port is opened and locked by: a device path with its links resolved
// ("/dev/serial/by-id/usb-..." gives "/dev/ttyUSB0"); other names as they are.
QString RealPortPath(const QString& systemName);

// The holder of each named port (its flock too, from the system's lock table) ("ttyUSB0", "/dev/ttyUSB0", a
// pseudo-terminal's path) that one is known for, by the name given. A lock file whose process is gone holds nothing.
// The system's own sources by default; nothing where it has none (Windows).
QHash<QString, PortHolder> FindPortHolders(const QStringList& systemNames, const HolderSources& sources = {});
std::optional<PortHolder> FindPortHolder(const QString& systemName, const HolderSources& sources = {});

// "串口已被其他程序占用", with the program and its process number when they are known.
QString InUseText(const std::optional<PortHolder>& holder);

// The cause shown after "无法打开串口 X：" for an open that failed with Qt's error and text.
QString OpenFailureCause(const QString& systemName, QSerialPort::SerialPortError error, const QString& qtText);
