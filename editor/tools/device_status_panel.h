// "设备状态": one button asks the device every fact in turn (IMEI, signal, firmware, ICCID,
// project, cell position, voltage) through the same exchange as the command buttons, so each
// query and reply is in the log as theirs are; the answers fill a form: the signal as CSQ, dBm
// and bars, the position as latitude and longitude with a copy button, the voltage in volts. A
// fact that got no reply before its countdown ran out reads "无应答", a refusal "ERROR".
#pragma once

#include "link/device_facts.h"

#include <QByteArray>
#include <QWidget>

#include <array>
#include <optional>

class QLabel;
class QPushButton;
class SignalBarsView;
class DeviceSession;
class WindowHost;

class DeviceStatusPanel : public QWidget {
    Q_OBJECT
public:
    DeviceStatusPanel(WindowHost& host, DeviceSession& session, QWidget* parent);

    QPushButton* ButtonQueryAll = nullptr;      // "查询全部"
    QLabel* LabelQueryState = nullptr;          // what the run is doing
    QPushButton* ButtonCopyPosition = nullptr;  // "复制": "latitude,longitude"
    SignalBarsView* Bars = nullptr;

    // The value shown for a fact ("无应答", "ERROR", the value as shown).
    QString ShownValue(DeviceQuery query) const;
    bool Running() const { return run_.Running(); }

    // A signal sample of the monitor's: the signal row shows it.
    void ShowSignalSample(int csq);

    void ButtonQueryAllClick();
    void ButtonCopyPositionClick();

private:
    void SendCurrent();
    void Reply(const QByteArray& reply);
    void Silence();
    void Stop(const QString& why);
    void ShowFacts();
    void ShowFact(const FactRun::Fact& fact);
    void ShowCsqFigures(std::optional<int> csq);

    WindowHost& host_;
    DeviceSession& session_;
    FactRun run_;
    // One value label per fact, in the order of kDeviceQueries; the signal has two more.
    std::array<QLabel*, FactRun::kCount> values_{};
    QLabel* dbm_ = nullptr;
    QString positionText_;  // what the copy button copies
};
