// The overview's figures as a report: CSV for spreadsheets (UTF-8, sections one after another)
// and one A4 page of PDF (the figures, the hourly bars, the failures by stage and by reason).
// Neither holds a credential: only the records' location without its password, and figures.
#pragma once

#include "provision/line_figures.h"
#include "station/line_charts.h"

#include <QString>
#include <QStringList>

#include <string>

// What the figures are of, one line each ("时间：…", "工单：…"), and the figures as shown.
struct LineReport {
    QString title;
    QStringList heading;
    LineFigures figures;
};

// The CSV text, without the byte order mark.
std::string LineReportCsv(const LineReport& report);

// Writes the page to file in one step (a temporary file renamed); false with error set.
bool WriteLineReportPdf(const LineReport& report, const QString& file, QString& error);

// The words of the figures, shared by the window and the report.
QString StationStateText(StationState state);  // 工作中, 空闲, 故障
QString YieldText(const LineFigures& f);       // "91.7%" or "—"
// The hourly bars with their local hours as labels.
std::vector<ChartBar> HourlyBars(const LineFigures& f);
// Failures as bars: stages in the station's words, reasons in Chinese where the table knows them.
std::vector<ChartBar> FailureBars(const std::vector<FigureCount>& counts, bool stages);
