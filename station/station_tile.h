// One port's tile on the station window, made to be read from two metres: the state in large
// text on its colour (grey waiting, blue at work with a progress bar and the restart countdown,
// green done, red failed), the unit's IMEI, what happened, and what to do next.
#pragma once

#include "station/station_rules.h"

#include <QFrame>

class QLabel;
class QProgressBar;

class StationTile : public QFrame {
    Q_OBJECT
public:
    StationTile(const QString& port, QWidget* parent = nullptr);

    const QString& Port() const { return port_; }
    void Show(const TileView& view);
    const TileView& View() const { return view_; }

    QLabel* LabelPort = nullptr;
    QLabel* LabelState = nullptr;
    QLabel* LabelCountdown = nullptr;
    QProgressBar* BarProgress = nullptr;
    QLabel* LabelImei = nullptr;
    QLabel* LabelDetail = nullptr;
    QLabel* LabelNext = nullptr;
    QLabel* LabelRecord = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowPort();

    QString port_;
    TileView view_;
    bool shown_ = false;
};
