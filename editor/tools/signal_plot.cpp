/*
 * Paints the signal in two widgets that hold no timer and read no clock. Each keeps what its
 * setter was last given and asks for a repaint; paintEvent then works from those stored values
 * alone. For the plot this means the time axis stands still until SetSamples is called again with
 * a later nowMs. The plot is painted in layers, each over the one before: background, colour
 * bands, grid with labels, the line, the dots, and last the mean.
 */
#include "editor/tools/signal_plot.h"

#include "link/device_facts.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>

namespace {

QColor ColourOf(Rgb rgb) { return QColor(rgb.r, rgb.g, rgb.b); }

constexpr std::int64_t kTickMs = 2 * 60 * 1000;  // a time label every two minutes
const QColor kLine(20, 90, 190);

// Background bands by the bars a reading gets: below 10, 10 to 14, 15 to 19, from 20.
struct Band {
    int fromCsq, toCsq;
    QColor colour;
};
// The ranges must stay within 0 to 31 and follow on without a hole, since the plot takes the dBm
// of both ends without testing for an unknown value. The low alpha lets the base colour show
// through.
const Band kBands[] = {
    {0, 9, QColor(230, 60, 60, 28)},
    {10, 14, QColor(240, 140, 20, 28)},
    {15, 19, QColor(220, 190, 0, 28)},
    {20, 31, QColor(40, 170, 80, 28)},
};

}  // namespace

// ---- SignalBarsView -----------------------------------------------------------------------------

SignalBarsView::SignalBarsView(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SignalBarsView::SetCsq(std::optional<int> csq)
{
    csq_ = csq;
    // The tooltip tells a reading of 0 bars from no reading, as both are drawn with every bar
    // unlit.
    setToolTip(csq ? tr("%1 格").arg(::SignalBars(*csq)) : QString());
    update();
}

void SignalBarsView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int lit = csq_ ? ::SignalBars(*csq_) : 0;
    const QColor on = csq_ ? ColourOf(SignalColour(*csq_)) : palette().color(QPalette::Mid);
    const QColor off = palette().color(QPalette::Midlight);
    const qreal gap = 2;
    const qreal barWidth = (width() - gap * (kMaxBars - 1)) / kMaxBars;
    for (int i = 0; i < kMaxBars; ++i) {
        // Bars grow in equal steps from a common bottom edge. With 5 bars in the 44 by 20 size
        // hint, each is (44 - 8) / 5 = 7.2 wide and the heights are 4, 8, 12, 16 and 20.
        const qreal h = height() * (i + 1) / kMaxBars;
        const QRectF bar(i * (barWidth + gap), height() - h, barWidth, h);
        painter.fillRect(bar, i < lit ? on : off);
    }
}

// ---- SignalPlot -----------------------------------------------------------------------------

SignalPlot::SignalPlot(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Qt no longer clears the background before a paint, so paintEvent has to fill the whole
    // widget itself, as its first fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SignalPlot::SetSamples(std::vector<SignalSample> samples, std::int64_t nowMs, std::int64_t gapMs)
{
    samples_ = std::move(samples);
    nowMs_ = nowMs;
    gapMs_ = gapMs;
    update();
}

void SignalPlot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    const QFontMetrics metrics(font());
    const QColor text = palette().color(QPalette::Text);
    const QColor grid = palette().color(QPalette::Mid);

    const int left = metrics.horizontalAdvance(QStringLiteral("-100")) + 10;
    const int top = metrics.height() + 4;
    const int bottom = metrics.height() + 8;
    // The margins hold the labels. The lower limit of 10 keeps the area from turning empty or
    // negative in a very small widget.
    const QRect area(left, top, std::max(10, width() - left - 12), std::max(10, height() - top - bottom));
    const std::int64_t from = nowMs_ - SignalHistory::kWindowMs;
    // The start of the window falls on the left edge and nowMs_ on the right; a sample halfway
    // through the window lands in the middle.
    const auto x = [&](std::int64_t ms) {
        return area.left() + double(ms - from) * area.width() / double(SignalHistory::kWindowMs);
    };
    // Screen y grows downwards, so the value is subtracted from the top of the scale. The scale
    // spans 65 dBm: in an area 130 pixels high, -50 lies at the top and -60 lies 20 pixels below
    // it.
    const auto y = [&](double dbm) {
        return area.top() + (kTopDbm - dbm) * area.height() / double(kTopDbm - kBottomDbm);
    };

    for (const Band& band : kBands) {
        // One CSQ step is 2 dBm, so widening each band by 1 dBm makes neighbours meet: CSQ 9 is
        // -95 and ends at -94, CSQ 10 is -93 and starts at -94.
        const double upper = y(*CsqToDbm(band.toCsq) + 1), lower = y(*CsqToDbm(band.fromCsq) - 1);
        painter.fillRect(QRectF(area.left(), upper, area.width(), lower - upper), band.colour);
    }

    painter.setPen(text);
    painter.drawText(QRect(0, 0, left + 60, top), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("dBm"));
    for (int dbm = -110; dbm <= kTopDbm; dbm += 10) {
        const int yy = int(y(dbm));
        painter.setPen(QPen(grid, 1, Qt::DotLine));
        painter.drawLine(area.left(), yy, area.right(), yy);
        painter.setPen(text);
        painter.drawText(QRect(0, yy - metrics.height() / 2, left - 6, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(dbm));
    }
    // Ticks sit on multiples of two minutes of the clock, so they move left with the samples. The
    // first is the next multiple after the window's start: from = 250000 gives 250000 / 120000 + 1
    // = 3, so 360000.
    for (std::int64_t t = (from / kTickMs + 1) * kTickMs; t <= nowMs_; t += kTickMs) {
        const int xx = int(x(t));
        painter.setPen(QPen(grid, 1, Qt::DotLine));
        painter.drawLine(xx, area.top(), xx, area.bottom());
        painter.setPen(text);
        const QString label = QDateTime::fromMSecsSinceEpoch(t).toString(QStringLiteral("HH:mm"));
        const int w = metrics.horizontalAdvance(label);
        painter.drawText(QRect(xx - w / 2 - 2, area.bottom() + 4, w + 4, metrics.height()), Qt::AlignCenter, label);
    }
    painter.setPen(QPen(grid, 1));
    painter.drawRect(area);

    if (samples_.empty()) {
        painter.setPen(text);
        painter.drawText(area, Qt::AlignCenter, tr("暂无数据"));
        return;
    }

    // Turned on only now, which leaves the grid lines sharp. The clip holds for all that follows
    // and keeps line and dots off the labels.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(area);
    QPainterPath path;
    bool joined = false;
    std::int64_t last = 0;
    for (const SignalSample& s : samples_) {
        const std::optional<int> dbm = CsqToDbm(s.csq);
        // An unknown reading has no height to draw, and clearing joined makes the next known one
        // start a new stretch of line.
        if (!dbm) {
            joined = false;
            continue;
        }
        const QPointF point(x(s.msecs), y(*dbm));
        if (joined && s.msecs - last <= gapMs_)
            path.lineTo(point);
        else
            path.moveTo(point);
        joined = true;
        last = s.msecs;
    }
    painter.setPen(QPen(kLine, 2));
    painter.drawPath(path);
    // A sample with no neighbour to join leaves no mark in the path, so its dot is what shows it.
    // At one answer every 2 s, the limit is passed after about five minutes.
    if (samples_.size() <= 150) {
        // Set after drawPath, which would otherwise fill the shape of the curve with this brush.
        painter.setBrush(kLine);
        for (const SignalSample& s : samples_)
            if (const std::optional<int> dbm = CsqToDbm(s.csq))
                painter.drawEllipse(QPointF(x(s.msecs), y(*dbm)), 2.5, 2.5);
    }
    if (const std::optional<SignalStats> stats = StatsOf(samples_)) {
        painter.setPen(QPen(text, 1, Qt::DashLine));
        const double yy = y(stats->meanDbm);
        painter.drawLine(QPointF(area.left(), yy), QPointF(area.right(), yy));
    }
}
