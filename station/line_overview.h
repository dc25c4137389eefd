// 生产看板: the line at a glance from the shared records. A tile per station, the units done and
// failed, units per hour with a bar per hour, the first-pass yield and the failures by stage and
// by reason, for this shift, today, 7 days or a chosen span, and a work order. It only reads: a
// database role with SELECT alone will do. The figures come from provision/ (line_figures.h),
// computed on a thread of their own every few seconds; F11 shows it full screen for the line.
#pragma once

#include "provision/line_figures.h"
#include "provision/line_periods.h"
#include "provision/records_location.h"

#include <QTimer>
#include <QWidget>

#include <chrono>
#include <map>
#include <memory>

class BarChart;
class LineFiguresSource;
class QComboBox;
class QDateTimeEdit;
class QFileDialog;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
struct LineReport;

class LineOverview : public QWidget {
    Q_OBJECT
public:
    explicit LineOverview(const RecordsLocation& where, QWidget* parent = nullptr);
    ~LineOverview() override;

    // The records read from now on (the edit shows them without a password).
    void SetRecords(const RecordsLocation& where);
    // Asks for the figures at once (a refresh at hand is let finish).
    void RefreshNow();
    void SetRefreshInterval(std::chrono::milliseconds interval);
    // The figures shown, and how many refreshes were answered (tests wait on it).
    const LineFigures& Shown() const { return shown_; }
    int Answered() const { return answered_; }
    bool Failing() const { return failing_; }
    LineReport Report() const;

    QLineEdit* EditRecords = nullptr;
    QComboBox* ComboPeriod = nullptr;  // 本班次, 今天, 近7天, 自定义
    QDateTimeEdit* EditFrom = nullptr;
    QDateTimeEdit* EditUntil = nullptr;
    QLineEdit* EditWorkOrder = nullptr;
    QLineEdit* EditShifts = nullptr;      // "08:00,20:00", remembered
    QPushButton* ButtonExport = nullptr;  // "导出报告…"
    QLabel* LabelStatus = nullptr;
    QLabel* LabelDone = nullptr;
    QLabel* LabelFailed = nullptr;
    QLabel* LabelPerHour = nullptr;
    QLabel* LabelYield = nullptr;
    BarChart* ChartHourly = nullptr;
    BarChart* ChartStages = nullptr;
    BarChart* ChartReasons = nullptr;
    QFileDialog* ExportDialog = nullptr;

protected:
    void changeEvent(QEvent* event) override;

private:
    void Build();
    FiguresQuery Query() const;
    ShiftStarts Shifts() const;
    void Answer(const std::optional<LineFigures>& figures, const std::string& error);
    void ShowFigures(const LineFigures& f);
    void ShowTiles(const std::vector<StationFigures>& stations);
    void ScaleFonts();
    void Export();
    void Remember() const;
    QString SpanText() const;

    std::unique_ptr<LineFiguresSource> source_;
    QTimer timer_;
    QTimer soon_;  // after a station's NOTIFY
    QWidget* tileArea_ = nullptr;
    QGridLayout* tileGrid_ = nullptr;
    std::map<std::string, QLabel*> tiles_;
    QString shownRecords_;
    std::vector<QWidget*> scaled_;  // the figures, larger in full screen
    LineFigures shown_;
    FiguresQuery asked_;
    int answered_ = 0;
    bool failing_ = false;
    bool again_ = false;  // asked while a refresh ran: once more after it
};

// The program's one overview window, shown and raised; where replaces what it reads.
LineOverview* ShowLineOverview(const std::optional<RecordsLocation>& where = std::nullopt);
// The records the overview reads when none is named: the last it read, else the station's.
RecordsLocation RememberedLineRecords();
