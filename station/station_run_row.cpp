// The station's run row: start and stop, the session's counters, the banner of records waiting
// on this computer, and the scan box of a line with barcode scanners.
#include "editor/pages/layout_kit.h"
#include "editor/widgets/prompter.h"
#include "link/text_codec.h"
#include "provision/values_file.h"
#include "station/station_texts.h"
#include "station/station_window.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QString Tr(const char* utf8) { return QString::fromUtf8(utf8); }

QLabel* CounterLabel(QWidget* parent, const char* name, const char* colour)
{
    auto* label = MakeLabel(parent, {}, name);
    QFont f = label->font();
    f.setPointSizeF(16);
    f.setBold(true);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(colour)));
    return label;
}

}  // namespace

QWidget* StationWindow::BuildRunRow()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    ButtonStart = MakeButton(row, "ButtonStart", Tr("开始"));
    ButtonStop = MakeButton(row, "ButtonStop", Tr("停止"));
    for (QPushButton* b : {ButtonStart, ButtonStop}) {
        QFont f = b->font();
        f.setPointSizeF(14);
        f.setBold(true);
        b->setFont(f);
        b->setMinimumSize(110, 40);
    }
    layout->addWidget(ButtonStart);
    layout->addWidget(ButtonStop);
    layout->addSpacing(18);
    LabelDone = CounterLabel(row, "LabelDone", "#2e7d32");
    LabelFailed = CounterLabel(row, "LabelFailed", "#c62828");
    LabelSkipped = CounterLabel(row, "LabelSkipped", "#546e7a");
    LabelRate = CounterLabel(row, "LabelRate", "#263238");
    for (QLabel* l : {LabelDone, LabelFailed, LabelSkipped, LabelRate}) {
        layout->addWidget(l);
        layout->addSpacing(14);
    }
    // A scanner types like a keyboard and ends with Enter.
    EditScan = MakeEdit(row, "EditScan");
    EditScan->setPlaceholderText(Tr("扫码：设备标签上的 IMEI 条码"));
    EditScan->setMinimumWidth(240);
    QFont big = EditScan->font();
    big.setPixelSize(20);
    EditScan->setFont(big);
    LabelScan = MakeLabel(row, {}, "LabelScan");
    layout->addWidget(EditScan);
    layout->addWidget(LabelScan);
    EditScan->hide();
    LabelScan->hide();
    connect(EditScan, &QLineEdit::returnPressed, this, [this] { Guarded([this] { EditScanReturn(); }); });
    LabelSpool = MakeLabel(row, {}, "LabelSpool");
    LabelSpool->setWordWrap(true);
    LabelSpool->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    LabelSpool->setStyleSheet(QStringLiteral("background: #fff3cd; color: #7a4f01; padding: 4px; border-radius: 4px;"));
    LabelSpool->hide();
    layout->addStretch(1);
    return row;
}

void StationWindow::SpoolChanged(std::size_t waiting)
{
    if (waiting == 0) {
        LabelSpool->hide();
    } else {
        const std::string refusal = session_.SpoolRefusal();
        const QString where = QDir::toNativeSeparators(FromUtf8(session_.SpoolPath()));
        if (refusal.empty())
            LabelSpool->setText(
                QStringLiteral("%1 台设备的记录暂存在本机（%2），数据库连不上；恢复后自动补传，不必重做设备")
                    .arg(waiting)
                    .arg(where));
        else
            LabelSpool->setText(QStringLiteral("%1 台设备的记录暂存在本机（%2）。%3，修好之前不会自动补传")
                                    .arg(waiting)
                                    .arg(where, ChineseText(refusal)));
        LabelSpool->setProperty("refused", !refusal.empty());
        LabelSpool->setStyleSheet(
            refusal.empty() ? QStringLiteral("background: #fff3cd; color: #7a4f01; padding: 4px; border-radius: 4px;")
                            : QStringLiteral("background: #fdecea; color: #b71c1c; padding: 4px; border-radius: 4px;"));
        LabelSpool->show();
    }
    recordsDue_.start();
}

void StationWindow::ShowCounters()
{
    LabelDone->setText(QStringLiteral("完成 %1").arg(counters_.Done()));
    LabelFailed->setText(QStringLiteral("失败 %1").arg(counters_.Failed()));
    LabelSkipped->setText(QStringLiteral("跳过 %1").arg(counters_.Skipped()));
    const auto rate = counters_.UnitsPerHour(SessionCounters::Clock::now());
    LabelRate->setText(Tr("每小时 ") + (rate ? QString::number(*rate) : Tr("—")) + Tr(" 台"));
}

void StationWindow::EditScanReturn()
{
    const QString scanned = EditScan->text().trimmed();
    EditScan->clear();
    if (scanned.isEmpty())
        return;
    if (!IsImei(ToUtf8(scanned))) {
        LabelScan->setText(Tr("扫到的不是 IMEI：") + scanned.left(40));
        LabelScan->setStyleSheet(QStringLiteral("color: #b71c1c; font-weight: bold;"));
        return;
    }
    session_.AddLabel(ToUtf8(scanned));
    LabelScan->setText(Tr("已扫标签 ") + scanned);
    LabelScan->setStyleSheet(QStringLiteral("color: #1565c0;"));
}
