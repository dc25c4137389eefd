// The provisioning station in a window, for the people on a line: the set-up (template, values,
// records, work order, operator, verify), the ports with their settings, start and stop, one
// tile per port, the session's counters, the records waiting in the spool, and the records table
// with its CSV export. Every control is a member with the same objectName. Defined by subject:
//   station_window.cpp   layout, set-up, start and stop, tiles, counters, closing
//   station_ports.cpp    the port list: every port present, new adapters joining, demo: units
//   station_records.cpp  the records table: filters, newest first, CSV export
//   station_memory.cpp   the set-up kept per user, station files, the records password
//   station_run_row.cpp  start and stop, counters, the spool banner, the scan box
#pragma once

#include "provision/read_back_policy.h"
#include "station/station_rules.h"
#include "station/station_session.h"

#include <QMainWindow>
#include <QSet>
#include <QTimer>

#include <chrono>
#include <map>
#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFileDialog;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QScrollArea;
class QTableWidget;
class StationTile;
class TEditList;

class StationWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit StationWindow(QWidget* parent = nullptr);
    ~StationWindow() override;

    // ---- Set-up ------------------------------------------------------------------------------
    QGroupBox* GroupSetup = nullptr;  // with the ports' line settings; hidden while the station runs
    QLineEdit* EditTemplate = nullptr;
    QPushButton* ButtonTemplate = nullptr;
    QLineEdit* EditValues = nullptr;
    QPushButton* ButtonValues = nullptr;
    QLineEdit* EditRecords = nullptr;  // an SQLite file or a postgresql:// URL
    QPushButton* ButtonRecords = nullptr;
    QLineEdit* EditWorkOrder = nullptr;
    QLineEdit* EditOperator = nullptr;
    QLineEdit* EditHandOver = nullptr;  // "交接": a folder or an http(s):// URL, or empty
    QCheckBox* CheckBoxVerify = nullptr;
    QCheckBox* CheckBoxSkipDone = nullptr;
    QCheckBox* CheckBoxScanGate = nullptr;     // "扫码核对标签": each unit waits for its label's IMEI
    QPushButton* ButtonOpenStation = nullptr;  // "打开工位配置…"
    QPushButton* ButtonSaveStation = nullptr;  // "保存工位配置…"
    QLabel* LabelSetup = nullptr;              // the set-up in one line while the station runs
    QLabel* LabelRefusals = nullptr;           // why the last start was refused

    // ---- Ports ---------------------------------------------------------------------------------
    QGroupBox* GroupPorts = nullptr;
    QListWidget* ListPorts = nullptr;      // every port present, ticked ones belong to the station
    QCheckBox* CheckBoxAutoAdd = nullptr;  // "自动加入新串口"
    QLineEdit* EditAddPort = nullptr;      // a port by name: COM12, /dev/ttyUSB3, demo:IMEI
    QPushButton* ButtonAddPort = nullptr;
    TEditList* ComboBoxBaud = nullptr;
    TEditList* ComboBoxData = nullptr;
    TEditList* ComboBoxParity = nullptr;
    TEditList* ComboBoxStop = nullptr;
    QDoubleSpinBox* SpinTimeout = nullptr;      // seconds for a reply
    QDoubleSpinBox* SpinRestartWait = nullptr;  // seconds from the "OK" to the first read command

    // ---- Run and counters ------------------------------------------------------------------------
    QPushButton* ButtonStart = nullptr;
    QPushButton* ButtonStop = nullptr;
    QLabel* LabelDone = nullptr;
    QLabel* LabelFailed = nullptr;
    QLabel* LabelSkipped = nullptr;
    QLabel* LabelRate = nullptr;
    QLabel* LabelSpool = nullptr;   // records waiting on this computer for the database
    QLineEdit* EditScan = nullptr;  // with the scan gate: the scanner types the labels here
    QLabel* LabelScan = nullptr;    // the label scanned last, or why it was no IMEI
    QScrollArea* AreaTiles = nullptr;

    // ---- Records ---------------------------------------------------------------------------------
    QLineEdit* EditFilterImei = nullptr;
    QLineEdit* EditFilterWorkOrder = nullptr;
    QComboBox* ComboBoxFilterResult = nullptr;
    QPushButton* ButtonExport = nullptr;
    QTableWidget* TableRecords = nullptr;
    QLabel* LabelRecords = nullptr;

    StationSession& Session() { return session_; }
    const SessionCounters& Counters() const { return counters_; }
    StationTile* Tile(const QString& port) const;
    // The ports ticked, in the list's order.
    std::vector<std::string> TickedPorts() const;
    // The list's entry of a port; null when it is not listed.
    QListWidgetItem* PortItem(const QString& port) const;
    // Looks for ports now (the window does by itself every second): new ones are listed, ticked
    // with "自动加入新串口"; a port that went is marked, or dropped when it is not ticked.
    void ScanPorts();

    // The whole read-back policy for the next start (tests make it short); without it the
    // policy is the one of every verified write, with the restart wait of its box.
    void SetReadBackPolicy(std::optional<ReadBackPolicy> policy) { policy_ = policy; }
    void SetPortScanInterval(std::chrono::milliseconds interval);

    // station_memory.cpp. The set-up of a station file; false (and said) when it is none.
    bool OpenStationFile(const QString& path);
    // The set-up as the boxes hold it now (the password of a database URL kept aside).
    StationSetup Setup() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // station_window.cpp
    QWidget* BuildSetup();
    QWidget* BuildPorts();
    QWidget* BuildRunRow();  // station_run_row.cpp
    QWidget* BuildRecords();
    void ButtonStartClick();
    void ButtonStopClick();
    void SessionPrepared(const QStringList& refusals);
    void SessionUnreachable(const QString& why);
    void SessionStarted();
    void SessionStopped();
    void PortChanged(const PortState& state);
    void UnitFinished(const UnitReport& report);
    // station_run_row.cpp
    void SpoolChanged(std::size_t waiting);
    void ShowCounters();
    void EditScanReturn();
    void LayOutTiles();
    void ShowRunning(bool running);
    void ChooseFile(QLineEdit* edit, const QString& caption, const QString& filter, bool save);
    // Asks before units at work are interrupted; false: the user keeps them at work.
    bool MayInterrupt(const QString& doing);

    // station_ports.cpp
    void ButtonAddPortClick();
    void PortItemChanged(QListWidgetItem* item);
    // byHand: named by the user; the scan does not mark it missing (it may be no device the
    // system lists, a pseudo-terminal or a network port).
    QListWidgetItem* AddPortItem(const QString& port, const QString& description, bool ticked, bool byHand = false);

    // station_memory.cpp
    void ApplySetup(const StationSetup& setup);
    StationSetup KeptSetup() const;
    void RememberSetup() const;
    void RecallSetup();
    void ButtonOpenStationClick();
    void ButtonSaveStationClick();
    void ChooseStationFile(bool save);
    // A password typed into the records box leaves it: kept here for that database alone.
    void TakeRecordsPassword();

    // station_records.cpp
    RecordFilter Filter(std::size_t limit) const;
    void RefreshRecords();
    void ShowRecords(const std::vector<UnitRecord>& records);
    void ButtonExportClick();

    StationSession session_;
    SessionCounters counters_;
    std::optional<ReadBackPolicy> policy_;
    std::map<QString, StationTile*> tiles_;
    QWidget* tilesBox_ = nullptr;
    QLabel* tilesHint_ = nullptr;  // while there is no tile
    QGridLayout* tilesGrid_ = nullptr;
    int tileColumns_ = 0;
    QTimer portScan_;
    QTimer rateTick_;
    QTimer tilesDue_;    // lays the tiles out once the tiles that came at once are there
    QTimer recordsDue_;  // gathers the reasons to list the records again
    unsigned recordsAsked_ = 0;
    QSet<QString> seenPorts_;
    bool closing_ = false;
    bool scanning_ = false;  // the list changes by itself, not by the user
    bool scannedOnce_ = false;
    QFileDialog* FileDialog = nullptr;     // the set-up's files; made on first use
    QFileDialog* ExportDialog = nullptr;   // the CSV export; made on first use
    QFileDialog* StationDialog = nullptr;  // the station files; made on first use
    std::string recordsPassword_;          // for the database of recordsPasswordFor_ only
    std::string recordsPasswordFor_;
};

// The station window of the program, made on first use and raised afterwards; it goes when it
// is closed. stationFile: a station file to start with (kx9config --station FILE).
StationWindow* ShowStationWindow(const QString& stationFile = {});
