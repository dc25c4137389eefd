// One port's tile on the station window, made to be read from two metres: the state in large
// text on its colour (grey waiting, blue at work with a progress bar and the restart countdown,
// green done, red failed), the unit's IMEI, what happened and at which stage, and what to do
// next. Sizes are in pixels: a 1366 x 768 screen with four tiles shows the state 44 px and the
// IMEI, the reason and the stage 24 px high or more.
#pragma once

#include "station/station_rules.h"

#include <QFrame>

class QLabel;
class QProgressBar;

class StationTile : public QFrame {
    Q_OBJECT
public:
    static constexpr int kTileHeight = 300;

    StationTile(const QString& port, QWidget* parent = nullptr);

    const QString& Port() const { return port_; }
    void Show(const TileView& view);
    const TileView& View() const { return view_; }
    // A red strip over whatever the tile shows next, until it is clicked away (empty: none).
    void ShowStrip(const QString& text);

    QLabel* LabelPort = nullptr;
    QLabel* LabelState = nullptr;
    QLabel* LabelCountdown = nullptr;
    QProgressBar* BarProgress = nullptr;
    QLabel* LabelImei = nullptr;
    QLabel* LabelDetail = nullptr;
    QLabel* LabelStage = nullptr;
    QLabel* LabelStrip = nullptr;
    QLabel* LabelNext = nullptr;
    QLabel* LabelRecord = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowPort();

    QString port_;
    TileView view_;
    bool shown_ = false;
};
