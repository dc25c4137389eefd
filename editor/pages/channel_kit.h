// What the kind panels of the network channel page share: their rows bound to the field table,
// and the entries of lists that several panels carry.
#pragma once

#include "editor/pages/bound_rows.h"

#include <QCoreApplication>
#include <QStringList>

// Device serial port 1 or 2, as the channel's "串口" lists offer them.
inline QStringList SerialPortEntries() { return {QStringLiteral("1"), QStringLiteral("2")}; }
inline QStringList QosEntries() { return {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}; }
inline QStringList ZeroOneEntries() { return {QStringLiteral("0"), QStringLiteral("1")}; }
inline QStringList SessionFlagEntries()
{
    return {QCoreApplication::translate("TMainForm", "持久会话"),
            QCoreApplication::translate("TMainForm", "离线自动销毁")};
}
