/*
 * Draws simple bar charts, as upright columns or as horizontal rows, scaled so that the largest
 * value fills the space available. PaintChart works on any painter and area and restores the
 * painter's state before it returns. BarChart is the widget around it: SetBars stores new data and
 * asks for a repaint, and paintEvent hands the stored bars to PaintChart.
 */
#include "station/line_charts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>

#include <algorithm>
#include <cmath>

void PaintChart(QPainter& painter, const QRectF& area, ChartKind kind, const std::vector<ChartBar>& bars,
                const QColor& colour)
{
    painter.save();
    const QFontMetricsF metrics(painter.font());
    const qreal line = metrics.height();
    // Returning here also keeps the divisions by bars.size() below away from zero.
    if (bars.empty()) {
        painter.drawText(area, Qt::AlignCenter, QStringLiteral("无"));
        painter.restore();
        return;
    }
    // Starts at 1, not 0, so that a chart whose values are all zero does not divide by zero.
    qint64 top = 1;
    for (const ChartBar& b : bars)
        top = std::max(top, b.value);
    if (kind == ChartKind::Columns) {
        // A count above each column, its label below; labels thinned out where they would touch.
        const qreal width = area.width() / qreal(bars.size());
        // One text line is kept free above the columns for the counts and one below for the
        // labels.
        const QRectF plot(area.left(), area.top() + line, area.width(), area.height() - 2 * line);
        qreal widest = 0;
        for (const ChartBar& b : bars)
            widest = std::max(widest, metrics.horizontalAdvance(b.label));
        // Shows every n-th label. With a widest label of 36 and columns 10 wide, (36 + 4) / 10
        // gives 4, so columns 0, 4, 8 and so on are labelled.
        const int every = std::max(1, int(std::ceil((widest + 4) / std::max<qreal>(width, 1))));
        for (std::size_t i = 0; i < bars.size(); ++i) {
            const qreal h = plot.height() * qreal(bars[i].value) / qreal(top);
            const QRectF bar(plot.left() + width * qreal(i) + width * 0.15, plot.bottom() - h, width * 0.7, h);
            painter.fillRect(bar, colour);
            if (bars[i].value > 0)
                painter.drawText(QRectF(bar.left() - width, bar.top() - line, width * 2.4, line),
                                 Qt::AlignHCenter | Qt::AlignBottom, QString::number(bars[i].value));
            if (i % std::size_t(every) == 0)
                painter.drawText(QRectF(plot.left() + width * qreal(i) - width, plot.bottom(), width * 3, line),
                                 Qt::AlignHCenter | Qt::AlignTop, bars[i].label);
        }
    } else {
        // A label on the left (a third of the width at most), the bar, its count.
        qreal labels = 0;
        for (const ChartBar& b : bars)
            labels = std::max(labels, metrics.horizontalAdvance(b.label));
        labels = std::min(labels + line * 0.5, area.width() / 3);
        const qreal count = metrics.horizontalAdvance(QString::number(top)) + line * 0.5;
        // Rows share the height evenly but stop at 1.6 text lines, so a few bars stay at the top
        // and are not stretched.
        const qreal height = std::min(area.height() / qreal(bars.size()), line * 1.6);
        for (std::size_t i = 0; i < bars.size(); ++i) {
            const qreal y = area.top() + height * qreal(i);
            const QRectF text(area.left(), y, labels - line * 0.25, height);
            painter.drawText(text, Qt::AlignRight | Qt::AlignVCenter,
                             metrics.elidedText(bars[i].label, Qt::ElideRight, text.width()));
            // The room for the count is measured on the largest value, so the number still fits
            // beside the longest bar.
            const qreal span = area.width() - labels - count;
            // At least one unit wide, so a zero value still shows as a thin mark.
            const qreal w = std::max<qreal>(1, span * qreal(bars[i].value) / qreal(top));
            painter.fillRect(QRectF(area.left() + labels, y + height * 0.15, w, height * 0.7), colour);
            painter.drawText(QRectF(area.left() + labels + w + line * 0.25, y, count, height),
                             Qt::AlignLeft | Qt::AlignVCenter, QString::number(bars[i].value));
        }
    }
    painter.restore();
}

BarChart::BarChart(ChartKind kind, QColor colour, QWidget* parent) : QWidget(parent), kind_(kind), colour_(colour)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void BarChart::SetBars(std::vector<ChartBar> bars)
{
    bars_ = std::move(bars);
    update();
}

QSize BarChart::minimumSizeHint() const
{
    const int line = fontMetrics().height();
    return {line * 12, line * 6};
}

void BarChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(palette().color(QPalette::WindowText));
    PaintChart(painter, QRectF(rect()).adjusted(4, 4, -4, -4), kind_, bars_, colour_);
}
