/*
 * Turns a set of line figures into labels, bars, CSV text and a PDF page. The functions for labels
 * and bars serve the window as well as the PDF, so both show the same wording, while the CSV keeps
 * plain names and numbers for other programs to read. The PDF is laid out from top to bottom on
 * one page: y moves down past each block, and the charts share the height that is left.
 */
#include "station/line_report.h"

#include "link/text_codec.h"
#include "provision/line_periods.h"
#include "provision/records.h"
#include "station/line_charts.h"
#include "station/station_texts.h"

#include <QDateTime>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace {

QString Tr(const char* utf8) { return QString::fromUtf8(utf8); }

std::string Row(std::initializer_list<std::string> cells)
{
    std::string line;
    for (const std::string& c : cells)
        line += (line.empty() ? "" : ",") + CsvCell(c);
    return line + "\r\n";
}

}  // namespace

QString StationStateText(StationState state)
{
    switch (state) {
        case StationState::Working:
            return Tr("工作中");
        case StationState::Failing:
            return Tr("故障");
        case StationState::Idle:
            break;
    }
    return Tr("空闲");
}

// A yield of 0.975 reads "97.5%". With no yield to give, a dash is shown instead of 0%, which
// would look like a real result.
QString YieldText(const LineFigures& f)
{
    const auto yield = f.FirstPassYield();
    return yield ? QString::number(*yield * 100, 'f', 1) + u'%' : Tr("—");
}

// Keeps the order of counts. A count without a name gets a label of its own; stages chooses
// whether the other names go through StageText or ChineseText.
std::vector<ChartBar> FailureBars(const std::vector<FigureCount>& counts, bool stages)
{
    std::vector<ChartBar> bars;
    for (const FigureCount& c : counts)
        bars.push_back({c.name.empty() ? Tr("（未记）") : stages ? StageText(c.name) : ChineseText(c.name), c.count});
    return bars;
}

// Entry i covers the hour that begins i hours after hourlyFrom. If that is 05:00 local time, entry
// 3 is labelled "08". No entries give an empty list, for which the chart has its own text.
std::vector<ChartBar> HourlyBars(const LineFigures& f)
{
    std::vector<ChartBar> bars;
    const QDateTime first = ParseRecordTime(f.hourlyFrom).toLocalTime();
    for (std::size_t i = 0; i < f.hourly.size(); ++i)
        bars.push_back({first.addSecs(3600 * qint64(i)).toString(QStringLiteral("HH")), f.hourly[i]});
    return bars;
}

// Builds several tables in one text, each after a blank line and with a header row of its own, so
// a reader has to split at the blank lines before looking at columns.
std::string LineReportCsv(const LineReport& report)
{
    const LineFigures& f = report.figures;
    std::string text = Row({ToUtf8(report.title)});
    for (const QString& line : report.heading)
        text += Row({ToUtf8(line)});
    text += "\r\n" + Row({"figure", "value"});
    text += Row({"attempts", std::to_string(f.attempts)}) + Row({"done", std::to_string(f.done)}) +
            Row({"failed", std::to_string(f.failed)}) + Row({"interrupted", std::to_string(f.interrupted)}) +
            Row({"units_last_hour", std::to_string(f.lastHour)}) + Row({"first_units", std::to_string(f.firstUnits)}) +
            Row({"first_pass_done", std::to_string(f.firstPassDone)});
    const auto yield = f.FirstPassYield();
    // Here the yield is a fraction with four decimals, 0.9750 where the window shows 97.5%; the
    // value is left empty when there is none.
    text += Row({"first_pass_yield", yield ? QString::number(*yield, 'f', 4).toStdString() : std::string()});
    text += "\r\n" + Row({"station", "state", "units", "last_imei", "last_at"});
    for (const StationFigures& s : f.stations)
        text += Row({s.station, StationStateName(s.state), std::to_string(s.units), s.lastImei,
                     ToUtf8(LocalRecordTime(s.lastAt, QStringLiteral("yyyy-MM-dd HH:mm:ss"), QString()))});
    text += "\r\n" + Row({"hour", "units_done"});
    const QDateTime first = ParseRecordTime(f.hourlyFrom).toLocalTime();
    // The date is written out because 24 hours usually touch two days; the bars show the hour
    // alone.
    for (std::size_t i = 0; i < f.hourly.size(); ++i)
        text += Row({ToUtf8(first.addSecs(3600 * qint64(i)).toString(QStringLiteral("yyyy-MM-dd HH:mm"))),
                     std::to_string(f.hourly[i])});
    text += "\r\n" + Row({"failed_stage", "count"});
    for (const FigureCount& c : f.byStage)
        text += Row({c.name, std::to_string(c.count)});
    text += "\r\n" + Row({"failure_reason", "count"});
    for (const FigureCount& c : f.byReason)
        text += Row({c.name, std::to_string(c.count)});
    return text;
}

// Returns false with error filled in if the file cannot be opened, painted or put in place.
bool WriteLineReportPdf(const LineReport& report, const QString& file, QString& error)
{
    // QSaveFile writes beside the target and replaces it only in commit, so each early return
    // below leaves an existing file as it was.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        error = out.errorString();
        return false;
    }
    {
        // The inner block makes the painter and the PDF writer go before commit is called on the
        // device they write to.
        QPdfWriter pdf(&out);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setResolution(300);
        pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        pdf.setTitle(report.title);
        pdf.setCreator(QStringLiteral("kx9config"));
        QPainter p(&pdf);
        // Read after the page size, resolution and margins are set, since the width and height in
        // dots follow from them.
        const QRectF page(QPointF(0, 0), QSizeF(pdf.width(), pdf.height()));
        // Sets the painter's font and returns its line height in the PDF's dots. Some calls below
        // want only the change of font and ignore the result.
        const auto font = [&](qreal points, bool bold = false) {
            QFont f = p.font();
            f.setPointSizeF(points);
            f.setBold(bold);
            p.setFont(f);
            return QFontMetricsF(f, &pdf).height();
        };
        qreal y = 0;
        y += font(18, true) * 1.2;
        p.drawText(QRectF(0, 0, page.width(), y), Qt::AlignLeft | Qt::AlignTop, report.title);
        // The line height at 10 points, used from here on both as the step between lines and as
        // the gap between blocks, also where the text itself is smaller.
        const qreal small = font(10);
        for (const QString& line : report.heading) {
            p.drawText(QRectF(0, y, page.width(), small), Qt::AlignLeft | Qt::AlignTop, line);
            y += small;
        }
        y += small;
        const LineFigures& f = report.figures;
        const QStringList figures = {Tr("完成 %1").arg(f.done), Tr("失败 %1").arg(f.failed),
                                     Tr("中断 %1").arg(f.interrupted), Tr("近一小时 %1 台").arg(f.lastHour),
                                     Tr("直通率 %1").arg(YieldText(f))};
        const qreal big = font(14, true);
        // The figures share the width equally: with five, the third begins at two fifths of it.
        const qreal cell = page.width() / qreal(figures.size());
        for (int i = 0; i < figures.size(); ++i)
            p.drawText(QRectF(cell * i, y, cell, big * 1.2), Qt::AlignLeft | Qt::AlignVCenter, figures[i]);
        y += big * 2;
        font(9);
        for (const StationFigures& s : f.stations) {
            p.drawText(QRectF(0, y, page.width(), small), Qt::AlignLeft | Qt::AlignTop,
                       Tr("%1　%2　%3 台　最近 %4 %5")
                           .arg(FromUtf8(s.station), StationStateText(s.state))
                           .arg(s.units)
                           .arg(FromUtf8(s.lastImei),
                                LocalRecordTime(s.lastAt, QStringLiteral("yyyy-MM-dd HH:mm:ss"), QString())));
            y += small;
            // Tested after a line is drawn, so the one that crosses 30% of the height is still
            // printed and the stations after it are left out. The CSV lists them all.
            if (y > page.height() * 0.3)
                break;  // the page keeps room for the bars
        }
        y += small;
        // Draws a heading and its chart at y and moves y below them, so the order of the calls is
        // the order on the page.
        const auto section = [&](const QString& heading, qreal height, ChartKind kind, std::vector<ChartBar> bars,
                                 const QColor& colour) {
            const qreal h = font(12, true);
            p.drawText(QRectF(0, y, page.width(), h), Qt::AlignLeft | Qt::AlignTop, heading);
            y += h * 1.2;
            font(8);
            PaintChart(p, QRectF(0, y, page.width(), height), kind, bars, colour);
            y += height + small;
        };
        // Measured once, so both shares below refer to the same height: of 3000 dots the hours get
        // 840 and the stages 540.
        const qreal rest = page.height() - y;
        section(Tr("每小时完成（近24小时）"), rest * 0.28, ChartKind::Columns, HourlyBars(f), QColor(0x2e, 0x7d, 0x32));
        section(Tr("失败按工序"), rest * 0.18, ChartKind::Rows, FailureBars(f.byStage, true), QColor(0xc6, 0x28, 0x28));
        // The last chart takes what remains. Its height is worked out before its heading is drawn,
        // so three 10-point lines are held back: the heading needs about 12 × 1.2 = 14.4 of those
        // 30 points, and the rest stays as a margin.
        section(Tr("失败原因（前十）"), page.height() - y - small * 3, ChartKind::Rows, FailureBars(f.byReason, false),
                QColor(0xe6, 0x51, 0x00));
        if (!p.end()) {
            error = Tr("PDF 写不成");
            return false;
        }
    }
    if (!out.commit()) {
        error = out.errorString();
        return false;
    }
    return true;
}
