// The overview's bars: units per hour as columns, failures as rows (the most frequent first).
// One painter for the window and the report's page.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <vector>

class QPainter;
class QRectF;

struct ChartBar {
    QString label;
    qint64 value = 0;
};

enum class ChartKind { Columns, Rows };

// Paints the bars into area with the painter's font; an empty list says "无".
void PaintChart(QPainter& painter, const QRectF& area, ChartKind kind, const std::vector<ChartBar>& bars,
                const QColor& colour);

class BarChart : public QWidget {
public:
    BarChart(ChartKind kind, QColor colour, QWidget* parent = nullptr);
    void SetBars(std::vector<ChartBar> bars);
    const std::vector<ChartBar>& Bars() const { return bars_; }
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ChartKind kind_;
    QColor colour_;
    std::vector<ChartBar> bars_;
};
