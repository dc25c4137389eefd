#include "link/port_holder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <grp.h>
#include <sys/stat.h>
#ifdef Q_OS_LINUX
#include <sys/sysmacros.h>  // major, minor
#endif
#include <unistd.h>
#endif

namespace {

QString DevicePath(const QString& name)
{
#ifdef Q_OS_UNIX
    return name.startsWith(QLatin1Char('/')) ? name : QStringLiteral("/dev/") + name;
#else
    return name;
#endif
}

// The paths one port goes by: as named, and what a link to it names.
QStringList PathsOf(const QString& name)
{
    QStringList paths{DevicePath(name)};
    const QString canonical = QFileInfo(paths.front()).canonicalFilePath();
    if (!canonical.isEmpty() && canonical != paths.front())
        paths << canonical;
    return paths;
}

// "LCK..ttyUSB0", "LCK..pts_3": the name below /dev, slashes made underscores.
QString LockName(const QString& path)
{
    QString name = path.startsWith(QLatin1String("/dev/")) ? path.mid(5) : path;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QStringLiteral("LCK..") + name;
}

QString FirstLines(const QString& file, int lines)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text;
    for (int i = 0; i < lines && !f.atEnd(); ++i)
        text += QString::fromLocal8Bit(f.readLine(256));
    return text;
}

bool Alive(const HolderSources& sources, qint64 pid)
{
    if (pid <= 0)
        return false;
    if (QFileInfo(sources.processes).isDir())
        return QFileInfo::exists(sources.processes + QLatin1Char('/') + QString::number(pid));
#ifdef Q_OS_UNIX
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#else
    return false;
#endif
}

QString ProgramOf(const HolderSources& sources, qint64 pid)
{
    return FirstLines(sources.processes + QLatin1Char('/') + QString::number(pid) + QStringLiteral("/comm"), 1)
        .trimmed();
}

std::optional<PortHolder> FromLockFiles(const HolderSources& sources, const QStringList& paths)
{
    for (const QString& folder : sources.lockFolders) {
        for (const QString& path : paths) {
            // The process number first (Qt writes the program's name on the next line).
            const QStringList lines =
                FirstLines(folder + QLatin1Char('/') + LockName(path), 2).split(QLatin1Char('\n'));
            bool ok = false;
            const qint64 pid = lines.value(0).trimmed().toLongLong(&ok);
            if (!ok || !Alive(sources, pid))
                continue;
            QString program = ProgramOf(sources, pid);
            // A lock of a program that ended, its number taken by another since, holds nothing (as
            // Qt judges its own lock files). The system's name of a process is cut at 15 characters.
            const QString named = lines.value(1).trimmed();
            if (!named.isEmpty() && !program.isEmpty() && !named.startsWith(program) && program != named.left(15))
                continue;
            if (program.isEmpty())
                program = named;
            return PortHolder{pid, program};
        }
    }
    return std::nullopt;
}

// The holder of a flock on one of the paths, from the system's table of locks
// ("1: FLOCK  ADVISORY  WRITE 4711 00:05:88 0 EOF": the device of the file system and the inode).
std::optional<PortHolder> FromFlocks(const HolderSources& sources, const QStringList& paths)
{
#ifdef Q_OS_UNIX
    QFile table(sources.processes + QStringLiteral("/locks"));
    if (!table.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringList files;
    for (const QString& path : paths) {
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) == 0)
            files << QStringLiteral("%1:%2:%3")
                         .arg(major(info.st_dev), 2, 16, QLatin1Char('0'))
                         .arg(minor(info.st_dev), 2, 16, QLatin1Char('0'))
                         .arg(quint64(info.st_ino));
    }
    if (files.isEmpty())
        return std::nullopt;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 6 || f.value(1) != "FLOCK")
            continue;  // a waiter ("->") or another kind of lock
        if (!files.contains(QString::fromLatin1(f[5]), Qt::CaseInsensitive))
            continue;
        const qint64 pid = f[4].toLongLong();
        if (pid > 0 && pid != sources.ignoreOpenFilesOf)
            return PortHolder{pid, ProgramOf(sources, pid)};
    }
#else
    Q_UNUSED(sources);
    Q_UNUSED(paths);
#endif
    return std::nullopt;
}

QString LinkTarget(const QString& link)
{
#ifdef Q_OS_UNIX
    char target[4096];
    const ssize_t n = ::readlink(QFile::encodeName(link).constData(), target, sizeof target);
    return n > 0 ? QFile::decodeName(QByteArray(target, n)) : QString();
#else
    return QFileInfo(link).symLinkTarget();
#endif
}

#ifdef Q_OS_LINUX
// Serial devices belong to a group (dialout on Debian and Ubuntu, uucp elsewhere) whose members
// may use them; a user outside it gets "Permission denied" and no hint why.
QString PermissionRemedy(const QByteArray& path)
{
    QString groupName;
    struct stat info {};
    if (::stat(path.constData(), &info) == 0 && info.st_gid != 0) {
        if (const struct group* entry = ::getgrgid(info.st_gid))
            groupName = QString::fromLocal8Bit(entry->gr_name);
    }
    if (groupName.isEmpty())
        return QStringLiteral(
            "。当前用户无权读写这个串口：请把用户加入串口设备所属的组（通常是 dialout），"
            "重新登录后再试");
    return QStringLiteral(
               "。当前用户无权读写这个串口：请把用户加入 %1 组（sudo usermod -aG %1 用户名），"
               "重新登录后再试")
        .arg(groupName);
}
#endif

}  // namespace

QString RealPortPath(const QString& systemName)
{
#ifdef Q_OS_UNIX
    const QString path = DevicePath(systemName);
    if (!systemName.startsWith(QLatin1Char('/')) && !QFileInfo::exists(path))
        return systemName;  // not a device name ("COM3" on another system)
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? systemName : canonical;
#else
    return systemName;
#endif
}

QHash<QString, PortHolder> FindPortHolders(const QStringList& systemNames, const HolderSources& sources)
{
    QHash<QString, PortHolder> holders;
    QHash<QString, QString> byPath;  // every path of a port not known yet -> its name
    for (const QString& name : systemNames) {
        const QStringList paths = PathsOf(name);
        if (auto holder = FromLockFiles(sources, paths)) {
            holders.insert(name, *holder);
            continue;
        }
        if (auto holder = FromFlocks(sources, paths)) {
            holders.insert(name, *holder);
            continue;
        }
        for (const QString& path : paths)
            byPath.insert(path, name);
    }
    if (byPath.isEmpty() || sources.processes.isEmpty())
        return holders;
    const QStringList pids = QDir(sources.processes).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pidText : pids) {
        bool ok = false;
        const qint64 pid = pidText.toLongLong(&ok);
        if (!ok || pid == sources.ignoreOpenFilesOf)
            continue;
        const QString fdFolder = sources.processes + QLatin1Char('/') + pidText + QStringLiteral("/fd");
        for (const QString& fd : QDir(fdFolder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            const auto found = byPath.constFind(LinkTarget(fdFolder + QLatin1Char('/') + fd));
            if (found == byPath.constEnd() || holders.contains(found.value()))
                continue;
            holders.insert(found.value(), PortHolder{pid, ProgramOf(sources, pid)});
        }
    }
    return holders;
}

std::optional<PortHolder> FindPortHolder(const QString& systemName, const HolderSources& sources)
{
    const QHash<QString, PortHolder> holders = FindPortHolders({systemName}, sources);
    const auto found = holders.constFind(systemName);
    return found == holders.constEnd() ? std::nullopt : std::optional(found.value());
}

QString InUseText(const std::optional<PortHolder>& holder)
{
    QString text = QStringLiteral("串口已被其他程序占用");
    if (holder && !holder->program.isEmpty())
        text += QStringLiteral("（%1，进程号 %2）").arg(holder->program).arg(holder->pid);
    else if (holder)
        text += QStringLiteral("（进程号 %1）").arg(holder->pid);
    return text;
}

QString OpenFailureCause(const QString& systemName, QSerialPort::SerialPortError error, const QString& qtText)
{
    if (error != QSerialPort::PermissionError)
        return qtText;
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(DevicePath(systemName));
    if (::access(path.constData(), R_OK | W_OK) != 0 && errno == EACCES) {
#ifdef Q_OS_LINUX
        return qtText + PermissionRemedy(path);
#else
        return qtText;
#endif
    }
    // The rights are there: another program has the port (its lock file, or it opened the port
    // for itself alone).
    return InUseText(FindPortHolder(systemName));
#else
    // A COM port opens for one program at a time; Windows says "access denied" to the next.
    Q_UNUSED(systemName);
    Q_UNUSED(qtText);
    return InUseText(std::nullopt);
#endif
}
