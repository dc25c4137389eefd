/*
 * Builds one port's tile and fills it from a TileView. The constructor creates the labels and the
 * bar once and ends by showing an empty view; from then on Show replaces the texts and, when the
 * look has changed, the palette. paintEvent draws the rounded background from that palette, and
 * the child widgets take their colours from it. The red strip has its own path: ShowStrip sets it,
 * a click clears it, and Show leaves it alone.
 */
#include "station/station_tile.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Colour names as QColor reads them. The table below is indexed by the number of the TileLook, so
// a new look needs its row at the same position.
struct Colours {
    const char* background;
    const char* text;
};

// By TileLook.
constexpr Colours kColours[] = {
    {"#e4e8eb", "#455a64"},  // waiting: grey
    {"#1565c0", "#ffffff"},  // working: blue
    {"#2e7d32", "#ffffff"},  // done: green
    {"#c62828", "#ffffff"},  // failed: red
    {"#e65100", "#ffffff"},  // interrupted: orange
    {"#546e7a", "#ffffff"},  // the port does not open
};

// Sizes are set in pixels, not points, so the text keeps its height whatever the screen's DPI
// setting. The parent owns the label.
QLabel* TileLabel(QWidget* parent, const char* name, int pixels, bool bold)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont f = label->font();
    f.setPixelSize(pixels);
    f.setBold(bold);
    label->setFont(f);
    return label;
}

}  // namespace

StationTile::StationTile(const QString& port, QWidget* parent) : QFrame(parent), port_(port)
{
    setObjectName(QStringLiteral("StationTile"));
    // One height for every tile, so that a row of them lines up whatever each one says.
    setMinimumWidth(300);
    setFixedHeight(kTileHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 10);
    layout->setSpacing(4);

    auto* top = new QHBoxLayout;
    LabelStrip = TileLabel(this, "LabelStrip", 16, true);
    LabelStrip->setWordWrap(true);
    LabelStrip->setCursor(Qt::PointingHandCursor);
    LabelStrip->setToolTip(QString::fromUtf8("找到并重做那台设备后，点这里关掉"));
    LabelStrip->setStyleSheet(QStringLiteral(
        "background: #b71c1c; color: white; border: 2px solid white; border-radius: 4px; padding: 2px;"));
    // A QLabel has no clicked signal, so the tile watches the strip's mouse events itself. While
    // hidden, the strip takes no room in the layout.
    LabelStrip->installEventFilter(this);
    LabelStrip->hide();
    layout->addWidget(LabelStrip);

    LabelPort = TileLabel(this, "LabelPort", 16, true);
    // The full name stays within reach here, since ShowPort may shorten the visible one.
    LabelPort->setToolTip(port);
    LabelRecord = TileLabel(this, "LabelRecord", 14, false);
    LabelRecord->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelRecord->setWordWrap(true);
    // Port and note share the row one to one; ShowPort counts on this when it halves the width.
    top->addWidget(LabelPort, 1);
    top->addWidget(LabelRecord, 1);
    layout->addLayout(top);

    auto* state = new QHBoxLayout;
    LabelState = TileLabel(this, "LabelState", 44, true);
    LabelCountdown = TileLabel(this, "LabelCountdown", 44, true);
    LabelCountdown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    state->addWidget(LabelState, 1);
    state->addWidget(LabelCountdown);
    layout->addLayout(state);

    BarProgress = new QProgressBar(this);
    BarProgress->setObjectName(QStringLiteral("BarProgress"));
    BarProgress->setRange(0, 100);
    BarProgress->setTextVisible(false);
    BarProgress->setFixedHeight(12);
    layout->addWidget(BarProgress);

    LabelImei = TileLabel(this, "LabelImei", 24, false);
    LabelImei->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(LabelImei);
    LabelDetail = TileLabel(this, "LabelDetail", 24, false);
    LabelDetail->setWordWrap(true);
    LabelDetail->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // However long the reason, the stage and what to do next keep their lines.
    LabelDetail->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // The one stretch in this column: the detail gets the height that the other rows leave of the
    // fixed 300 px. A text too long for it is cut, and the tooltip set in Show holds it in full.
    layout->addWidget(LabelDetail, 1);
    LabelStage = TileLabel(this, "LabelStage", 24, true);
    layout->addWidget(LabelStage);
    LabelNext = TileLabel(this, "LabelNext", 24, true);
    layout->addWidget(LabelNext);

    // Sets colours and hidden parts before any state has come in; shown_ is still false, which
    // forces the palette to be set.
    Show(TileView{});
}

void StationTile::ShowStrip(const QString& text)
{
    LabelStrip->setText(text);
    LabelStrip->setVisible(!text.isEmpty());
}

bool StationTile::eventFilter(QObject* watched, QEvent* event)
{
    // The event is still passed on to the base class, so the label handles it as usual.
    if (watched == LabelStrip && event->type() == QEvent::MouseButtonRelease)
        ShowStrip({});
    return QFrame::eventFilter(watched, event);
}

// Fills the tile with the palette's Window colour that Show has set. The corners outside the
// rounding are left to what lies behind the tile.
void StationTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Window));
    painter.drawRoundedRect(rect(), 8, 8);
}

void StationTile::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    ShowPort();
}

// Shortens port_ in the middle to the room it has. At a width of 300 that is 276 px without a
// record note and 126 px with one, and not less than 40. It starts from port_ and not from the
// label's text, so a tile that grows gets the full name back.
void StationTile::ShowPort()
{
    // A long name (a demo: unit's options, a /dev/serial/by-id path) keeps its ends.
    const int room = width() / (LabelRecord->text().isEmpty() ? 1 : 2) - 24;
    LabelPort->setText(LabelPort->fontMetrics().elidedText(port_, Qt::ElideMiddle, std::max(room, 40)));
}

void StationTile::Show(const TileView& view)
{
    // Has to be worked out before view_ is overwritten below.
    const bool lookChanged = !shown_ || view.look != view_.look;
    shown_ = true;
    view_ = view;
    if (lookChanged) {
        // Colours through the palette: a style sheet per tile would cost the window its time
        // when many tiles change at once.
        const Colours& c = kColours[static_cast<int>(view.look)];
        const QColor text(QLatin1String(c.text));
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(QLatin1String(c.background)));
        p.setColor(QPalette::WindowText, text);
        p.setColor(QPalette::Text, text);
        p.setColor(QPalette::Highlight, text);
        // The bar's groove is the text colour made mostly transparent (70 of 255), so it suits
        // each background.
        QColor groove = text;
        groove.setAlpha(70);
        p.setColor(QPalette::Base, groove);
        setPalette(p);
        update();
    }
    LabelState->setText(view.state);
    LabelCountdown->setText(view.countdown);
    // A negative progress means no bar; otherwise it is a percentage, as the range is 0 to 100.
    BarProgress->setVisible(view.progress >= 0);
    if (view.progress >= 0)
        BarProgress->setValue(view.progress);
    LabelImei->setText(view.imei);
    LabelDetail->setText(view.detail);
    LabelDetail->setToolTip(view.reason.isEmpty() ? view.detail : view.reason);
    LabelStage->setText(view.stage);
    // A hidden stage gives its line to the detail. LabelNext is not hidden when empty and keeps
    // its place.
    LabelStage->setVisible(!view.stage.isEmpty());
    LabelNext->setText(view.next);
    LabelRecord->setText(view.recordNote);
    LabelRecord->setVisible(!view.recordNote.isEmpty());
    // Comes last, because the room for the port depends on whether the record note just set is
    // empty.
    ShowPort();
}
