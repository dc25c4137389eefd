// "对比设备": reads the device's configuration into a scratch configuration, leaving the model and
// the pages as they are, and shows field by field what the pages and the device hold differently,
// by the comparison the verified write uses (page / tab / label, the page's value, the device's
// value; a credential only as "不同"). From the box the user takes the device's values into the
// pages (as a read would) or goes on to write the pages.
#pragma once

#include "document/field_diff.h"

#include <QDialog>
#include <QObject>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;
class DeviceSession;
class WindowHost;

class CompareBox : public QDialog {
    Q_OBJECT
public:
    enum Choice { Close = QDialog::Rejected, TakeDevice = 2, WriteDevice = 3 };

    CompareBox(const std::vector<FieldDifference>& differences, QWidget* parent);

    QLabel* LabelCompareSummary = nullptr;
    QTableWidget* TableDifferences = nullptr;  // page, tab, label, page value, device value
    QPushButton* ButtonTakeDevice = nullptr;   // "采用设备的值"
    QPushButton* ButtonWriteDevice = nullptr;  // "写入设备": enabled once the device is free
    QPushButton* ButtonCloseCompare = nullptr;

private:
    QTimer* idle_ = nullptr;
};

class DeviceCompare : public QObject {
    Q_OBJECT
public:
    DeviceCompare(WindowHost& host, DeviceSession& session);

    // Waits for the device's document.
    bool Waiting() const { return waiting_; }
    // The open box, while it is open.
    CompareBox* Box() const { return box_; }

    // "对比设备": the guard of the command buttons, then the read command.
    void ButtonCompareDeviceClick();

private:
    void DocumentArrived(const std::optional<std::string>& document);
    void Silence();
    void Stop();
    void Chosen(int choice, const std::string& document);

    WindowHost& host_;
    DeviceSession& session_;
    bool waiting_ = false;
    CompareBox* box_ = nullptr;
    QTimer* recheck_ = nullptr;  // bytes were still coming when the countdown ran out
    std::chrono::steady_clock::time_point sent_{};
};
