// The two drawings of the signal, painted with QPainter (no chart module: the Windows build has
// none): the bars of one reading, and the plot of the monitor's last ten minutes, dBm against
// time, with the mean as a dashed line.
#pragma once

#include "link/signal_history.h"

#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

// 0 to 5 bars in the colour of the reading; empty bars for none.
class SignalBarsView : public QWidget {
    Q_OBJECT
public:
    explicit SignalBarsView(QWidget* parent = nullptr);
    // nullopt: no reading.
    void SetCsq(std::optional<int> csq);
    std::optional<int> Csq() const { return csq_; }
    QSize sizeHint() const override { return {44, 20}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<int> csq_;
};

class SignalPlot : public QWidget {
    Q_OBJECT
public:
    // The scale: every CSQ from 0 (-113 dBm) to 31 (-51 dBm) fits.
    static constexpr int kTopDbm = -50;
    static constexpr int kBottomDbm = -115;

    explicit SignalPlot(QWidget* parent = nullptr);

    // The samples of the window that ends at nowMs. Two samples further apart than gapMs (a pause,
    // a poll without answer) are not joined, and neither is a sample of unknown signal.
    void SetSamples(std::vector<SignalSample> samples, std::int64_t nowMs, std::int64_t gapMs);
    const std::vector<SignalSample>& Samples() const { return samples_; }

    QSize sizeHint() const override { return {420, 220}; }
    QSize minimumSizeHint() const override { return {260, 160}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<SignalSample> samples_;
    std::int64_t nowMs_ = 0;
    std::int64_t gapMs_ = 0;
};
