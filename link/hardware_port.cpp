#include "link/hardware_port.h"

#include "link/port_holder.h"
#include "link/port_locks.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <limits>
#include <utility>

namespace {

PortError OpenError(const QString& port, const QString& cause)
{
    return PortError(QStringLiteral("无法打开串口 %1：%2").arg(port, cause).toStdString());
}

}  // namespace

HardwarePort::HardwarePort(qsizetype packageSize, std::chrono::milliseconds quiet, QObject* parent)
    : CommPort(parent), reader_(packageSize, quiet)
{
    connect(
        &reader_, &SerialReader::Lost, this,
        [this](quint64 g) {
            if (!open_ || g != generation_)
                return;
            open_ = false;
            emit Lost();
        },
        Qt::QueuedConnection);
}

HardwarePort::~HardwarePort() { Close(); }

void HardwarePort::Open(const PortSettings& settings)
{
    const QString& name = settings.port;
    if (settings.baudRate <= 0 || settings.baudRate > std::numeric_limits<qint32>::max())
        throw OpenError(name, QStringLiteral("波特率无效（%1）").arg(settings.baudRate));
    if (settings.dataBits < 5 || settings.dataBits > 8)
        throw OpenError(name, QStringLiteral("数据位无效（%1）").arg(settings.dataBits));

    // The real path: Qt's lock file is named after the path it opens.
    PortSettings real = settings;
    real.port = RealPortPath(name);
    // Another program that has the port open, by its lock file, its flock or its open files.
    HolderSources sources;
    sources.ignoreOpenFilesOf = QCoreApplication::applicationPid();
    if (const auto holder = FindPortHolder(real.port, sources); holder && holder->pid != sources.ignoreOpenFilesOf)
        throw OpenError(name, InUseText(holder));

    const SerialReader::OpenResult opened = reader_.Open(real);
    if (!opened.ok) {
        if (opened.flockHeld)
            throw OpenError(name, InUseText(FindPortHolder(real.port, sources)));
        throw OpenError(name, OpenFailureCause(real.port, opened.error, opened.text));
    }
    generation_ = opened.generation;
    open_ = true;
    realPath_ = real.port;
    NotePortLock(realPath_);
}

void HardwarePort::Close()
{
    open_ = false;
    reader_.Close();
    if (!realPath_.isEmpty())
        ForgetPortLock(std::exchange(realPath_, QString()));
}

void HardwarePort::Write(const QByteArray& data) { reader_.Write(data); }

qint64 HardwarePort::BytesToWrite() const { return open_ ? reader_.BytesToWrite() : 0; }

PackagePump& HardwarePort::Received() { return reader_.Pump(); }
